// The short-circuiting study: which doors are paths, how far they open, how the
// monitored branches are graded, and that a run leaves the tables alone.
#include "calc/short_circuit.h"

#include "calc/solver.h"
#include "four_branches.h"
#include "generated_network.h"
#include "mirror_network.h"
#include "model/scheme_file.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

class ShortCircuitTest : public ::testing::Test
{
protected:
    ShortCircuitTest() { ClearAllItems(t); }

    void Branch(int b, int from, int to, double r, int type = 0, double h = 0)
    {
        for (int n : {from, to})
            if (!NodeExist(t, n))
                CreateNode(t, n);
        CreateBranch(t, b);
        t.BranchStartNode[b] = static_cast<std::int16_t>(from);
        t.BranchEndNode[b] = static_cast<std::int16_t>(to);
        t.BranchR[b] = r;
        t.BranchType[b] = static_cast<std::uint8_t>(type);
        t.BranchAuxDepression[b] = h;
        t.BranchLength[b] = 100;
        t.BranchArea[b] = 10;
    }
    // A fan 1→2 feeding a longwall 2→3 beside two equal doors 2→3, a
    // connection 3→4 and the way out 4→5 to the surface.
    void Mine()
    {
        Branch(1, 1, 2, 0.01, 0, 200);
        Branch(2, 2, 3, 0.05, sckLongwall);
        Branch(3, 2, 3, 5, sckDoor);
        Branch(4, 2, 3, 5, sckDoor);
        Branch(5, 3, 4, 0.02, sckConnection);
        Branch(6, 4, 5, 0.02);
        t.NodeIsSurface[1] = t.NodeIsSurface[5] = 1;
        ASSERT_EQ(CalcTablesAir(t), crSolved);
    }
    std::unique_ptr<TShortCircuitStudy> Study()
    {
        auto s = std::make_unique<TShortCircuitStudy>(t);
        s->SelectShortCircuitPaths();
        return s;
    }

    std::unique_ptr<TNetworkTables> holder = std::make_unique<TNetworkTables>();
    TNetworkTables &t = *holder;
};

} // namespace

TEST_F(ShortCircuitTest, OpenedResistanceFollowsTheGivenValueOrTheAirwaysOwn)
{
    struct Case { double r, given; int length; double area, expected; };
    const Case cases[] = {
        {2, 0, 100, 10, 0.00965 * 100 * std::sqrt(10.0) / 1000 + (2 - 0.00965 * 100 * std::sqrt(10.0) / 1000) / 100},
        {2, 999, 100, 10, 0.00965 * 100 * std::sqrt(10.0) / 1000 + (2 - 0.00965 * 100 * std::sqrt(10.0) / 1000) / 100},
        {0.5, 0, 100, 1, 0.005},   // the airway alone resists more than the door: R / 100
        {2, 5, 100, 10, 5},        // the user's own value
        {3, 0, 0, 10, 0.03},       // no length
        {3, 0, 100, 0, 0.03},      // no area
    };
    for (const Case &c : cases) {
        ClearAllItems(t);
        Branch(1, 1, 2, c.r, sckDoor);
        t.BranchLength[1] = static_cast<std::int16_t>(c.length);
        t.BranchArea[1] = c.area;
        t.BranchShortCircuitR[1] = c.given;
        TShortCircuitStudy s(t);
        EXPECT_NEAR(s.ShortCircuitResistance(1), c.expected, 1e-12) << c.r << " " << c.given;
    }
    EXPECT_NEAR(0.00965 * 100 * std::sqrt(10.0) / 1000 + (2 - 0.00965 * 100 * std::sqrt(10.0) / 1000) / 100, 0.0230,
                5e-5);
}

TEST_F(ShortCircuitTest, DoorsBelowTheLimitAreExcludedAndTheStartSaysSo)
{
    Branch(1, 1, 2, 0.005, sckDoor);
    Branch(2, 2, 3, 0.01, sckRegulator);
    Branch(3, 3, 4, 1, 0);
    auto s = Study();
    EXPECT_EQ(s->Selection.Paths, std::vector<int>{2});
    EXPECT_EQ(s->Selection.Excluded, 1);
    ASSERT_EQ(s->Rows[sctDoors].size(), 1u);
    EXPECT_EQ(s->Rows[sctDoors][0], (QStringList{" 2", GetBranchName(t, 2), "   0,01000", "   0,0"}));

    bool info = false, opens = false;
    EXPECT_EQ(s->StartMessage(info, opens),
              "В схеме : 2 ветвей\rс признаком путей закорачивания\r(внутренняя утечка дверь,регулятор)!\r\r"
              "1 - из них имеют величину сопротивления\rНЕ СОГЛАСУЮЩУЮСЯ с признаком Пути закорачивания\r\r"
              "Поэтому эти ветви \rкак пути закорачивания - НЕ РАССМАТРИВАЮТСЯ...");
    EXPECT_TRUE(info);
    EXPECT_TRUE(opens);

    s->Selection = {{2, 5}, 0};
    EXPECT_EQ(s->StartMessage(info, opens),
              "В схеме : 2 ветвей\rс признаком путей закорачивания\r(внутренняя утечка дверь,регулятор)!");
    EXPECT_TRUE(opens);
    s->Selection = {{}, 3};
    EXPECT_EQ(s->StartMessage(info, opens),
              "В схеме : 3 ветвей\rс признаком путей закорачивания\r(внутренняя утечка дверь,регулятор)!\r\r"
              "Все они имеют величину сопротивления,\rНЕ СОГЛАСУЮЩУЮСЯ с признаком Пути закорачивания\r\r"
              "Поэтому все ветви как пути закорачивания\rНЕ РАССМАТРИВАЮТСЯ и задание СНИМАЕТСЯ...");
    EXPECT_TRUE(info);
    EXPECT_FALSE(opens);
    s->Selection = {};
    EXPECT_EQ(s->StartMessage(info, opens),
              "В схеме отсутствуют ветви \rс признаком путей закорачивания\r(внутренняя утечка дверь,регулятор)!\r\r"
              "Поэтому задание СНИМАЕТСЯ...");
    EXPECT_FALSE(info);
    EXPECT_FALSE(opens);
}

TEST_F(ShortCircuitTest, GroupRowsGradeTheWorstOpening)
{
    Branch(1, 1, 2, 1, sckLongwall);
    Branch(2, 1, 2, 1, sckLongwall);
    Branch(3, 1, 2, 1, sckLongwall);
    Branch(4, 1, 2, 1, sckLongwall);  // nothing flows here normally
    Branch(5, 1, 2, 1, sckConnection);
    Branch(6, 1, 2, 1, sckFanSuction);
    Branch(7, 1, 2, 1, 0);
    // Connections drawn against their air, left with 4 and 7,29 daPa of it.
    Branch(8, 1, 2, 1, sckConnection);
    Branch(9, 1, 2, 1, sckConnection);
    TShortCircuitStudy s(t);
    const double normal[] = {0, 10, 10, 10, 0, 3, 10, -5, -3, -3};
    const double least[] = {0, 6, 4, -1, 0, 2, 8, 1, -2, -2.7};
    for (int c = 1; c <= 9; ++c) {
        s.QNormal[c] = normal[c];
        s.QMin[c] = least[c];
        s.MinCause[c] = static_cast<std::int16_t>(40 + c);
    }
    s.FillResults();
    const auto &walls = s.Rows[sctLongwalls];
    ASSERT_EQ(walls.size(), 4u);
    EXPECT_EQ(walls[0].mid(2), (QStringList{"  10,0", "   6,0", "  40,0", "Средняя", "   41"}));
    EXPECT_EQ(walls[1].mid(2), (QStringList{"  10,0", "   4,0", "  60,0", "Низкая", "   42"}));
    EXPECT_EQ(walls[2].mid(2), (QStringList{"  10,0", "  -1,0", "Опрокид.", "Низкая", "   43"}));
    EXPECT_EQ(walls[3][4], QString());  // no per cent of nothing
    EXPECT_EQ(walls[3][5], GradeNotStudied);
    // A connection left with 4 daPa is weak whatever its change, whichever
    // way it is drawn; 7,29 daPa of air against the drawing is medium.
    const auto &connections = s.Rows[sctConnections];
    ASSERT_EQ(connections.size(), 3u);
    EXPECT_EQ(connections[0].mid(2, 4), (QStringList{"   9,0", "   4,0", "  55,6", "Низкая"}));
    EXPECT_EQ(connections[1].mid(2, 4), (QStringList{"  -9,0", "  -4,0", "  55,6", "Низкая"}));
    EXPECT_EQ(connections[2].mid(2, 4), (QStringList{"  -9,0", "  -7,3", "  19,0", "Средняя"}));
    EXPECT_EQ(s.Rows[sctFanSuctions][0][5], "Средняя");
    EXPECT_TRUE(s.Rows[sctFreshening].empty());

    // The whole network: reversals listed, ungraded branches "Не иссл.", and
    // a branch flowing against its drawing is reversed when its air turns.
    const auto &net = s.Rows[sctNetwork];
    ASSERT_EQ(net.size(), 9u);
    EXPECT_EQ(net[2][4], GradeReversed);
    EXPECT_EQ(net[3][4], QString());
    EXPECT_EQ(net[6][4], GradeReversed);
    EXPECT_EQ(net[6][7], GradeNotStudied);
    EXPECT_EQ(net[7][4], "  33,3");
    EXPECT_EQ(s.ReversedItems(),
              (QStringList{QStringLiteral("3. ") + GetBranchName(t, 3), QStringLiteral("7. ") + GetBranchName(t, 7)}));
    EXPECT_EQ(s.StabilityGrade[1], "Средняя");

    QString v = "kept";
    EXPECT_TRUE(s.ReportValue(sctLongwalls, 2, "Путь", "Шахта", v));
    EXPECT_EQ(v, "    42");
    EXPECT_TRUE(s.ReportValue(sctLongwalls, 1, "НазвШахты", "Шахта", v));
    EXPECT_EQ(v, "Шахта");
    v = "kept";
    EXPECT_FALSE(s.ReportValue(sctConnections, 1, "РасходН", "Шахта", v));
    EXPECT_FALSE(s.ReportValue(sctLongwalls, 9, "Номер", "Шахта", v));
    EXPECT_EQ(v, "kept");
}

TEST_F(ShortCircuitTest, RunLeavesTheTablesAloneAndRepeats)
{
    Mine();
    const TTable<double> flows = t.BranchQ;
    const TTable<double> resistances = t.BranchR;
    auto s = Study();
    ASSERT_EQ(s->Selection.Paths, (std::vector<int>{3, 4}));
    EXPECT_EQ(s->CheckPathGeometry(), 0);
    int lastProgress = -1;
    ASSERT_EQ(s->ShortCircuitAll([&](int done) { lastProgress = done; }), 0);
    EXPECT_EQ(lastProgress, 2);
    s->FillResults();
    EXPECT_EQ(t.BranchQ, flows);
    EXPECT_EQ(t.BranchR, resistances);
    EXPECT_EQ(s->Copy->BranchR, resistances);

    // Opening a door robs the longwall; the fan only gains and names itself.
    EXPECT_LT(s->QMin[2], s->QNormal[2]);
    EXPECT_TRUE(s->MinCause[2] == 3 || s->MinCause[2] == 4);
    EXPECT_EQ(s->MinCause[1], 1);
    ASSERT_EQ(s->Rows[sctDoors][0].size(), 7);
    EXPECT_EQ(s->Rows[sctDoors][0][4], FormatWD(s->RShort[3], 10, 5));

    std::vector<QStringList> first[sctCount];
    for (int k = 0; k < sctCount; ++k)
        first[k] = s->Rows[k];
    ASSERT_EQ(s->ShortCircuitAll(), 0);
    s->FillResults();
    for (int k = 0; k < sctCount; ++k)
        EXPECT_EQ(s->Rows[k], first[k]) << k;

    // Doors that "open" to their own resistance change nothing: every flow
    // equals its normal one and the later door wins each tie.
    t.BranchShortCircuitR[3] = t.BranchShortCircuitR[4] = 5;
    auto same = Study();
    ASSERT_EQ(same->ShortCircuitAll(), 0);
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(same->QMin[c], same->QNormal[c]) << c;
        EXPECT_EQ(same->MinCause[c], 4) << c;
    }
}

// While the study's window is open the scheme redraws, computing the node
// pressures of whatever network it shows and solving the tables again (also
// from the run's progress, which processes events while the workers run).
TEST_F(ShortCircuitTest, NodePressuresOfAnotherNetworkDoNotReachTheStudy)
{
    Mine();
    auto undisturbed = Study();
    ASSERT_EQ(undisturbed->ShortCircuitAll(), 0);
    undisturbed->FillResults();

    auto other = std::make_unique<TNetworkTables>();
    MakeFourBranches(*other);
    ASSERT_EQ(CalcTablesAir(*other), crSolved);
    const auto redraw = [&] {
        std::vector<double> pressures;
        NodePressuresOfSolved(*other, pressures);
        ASSERT_EQ(CalcTablesAir(t), crSolved);
    };
    auto s = std::make_unique<TShortCircuitStudy>(t);
    redraw();
    s->SelectShortCircuitPaths();
    redraw();
    ASSERT_EQ(s->ShortCircuitAll([&](int) { redraw(); }), 0);
    redraw();
    s->FillResults();

    EXPECT_EQ(s->Selection.Paths, undisturbed->Selection.Paths);
    EXPECT_EQ(s->QNormal, undisturbed->QNormal);
    EXPECT_EQ(s->QMin, undisturbed->QMin);
    EXPECT_EQ(s->MinCause, undisturbed->MinCause);
    for (int k = 0; k < sctCount; ++k)
        EXPECT_EQ(s->Rows[k], undisturbed->Rows[k]) << k;
}

TEST_F(ShortCircuitTest, ThreadedRunEqualsOneAfterAnother)
{
    // Many doors in parallel with a longwall: the chunks merge like a
    // sequence, whichever way the longwall is drawn (its least air is its
    // smallest flow drawn along the air, its largest drawn against it).
    for (const int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        ClearAllItems(t);
        Branch(1, 1, 2, 0.01, 0, 200);
        if (sign > 0)
            Branch(2, 2, 3, 0.05, sckLongwall);
        else
            Branch(2, 3, 2, 0.05, sckLongwall);
        for (int b = 3; b <= 40; ++b)
            Branch(b, 2, 3, 2 + b % 5, sckDoor);
        Branch(41, 3, 4, 0.02);
        t.NodeIsSurface[1] = t.NodeIsSurface[4] = 1;
        ASSERT_EQ(CalcTablesAir(t), crSolved);
        ASSERT_GT(sign * t.BranchQ[2], 0);
        auto s = Study();
        ASSERT_EQ(s->ShortCircuitAll(), 0);

        double least = s->QNormal[2];
        int cause = 2;
        QString hits;
        for (int b : s->Selection.Paths) {
            TTable<double> r = t.BranchR;
            r[b] = s->RShort[b];
            TTable<double> q{};
            ASSERT_EQ(CalcAirDistribution(t, MaxBranchNo(t), MaxNodeNo(t), t.BranchNo, t.BranchStartNode,
                                          t.BranchEndNode, t.NodeIsSurface, r, t.BranchAuxDepression, q),
                      crSolved);
            if (sign * least >= sign * q[2]) {
                least = q[2];
                cause = b;
            }
            if ((s->QNormal[2] - q[2]) / s->QNormal[2] * 100 > 50)
                hits += QStringLiteral("%1; ").arg(b, 3);
        }
        EXPECT_EQ(s->QMin[2], least);
        EXPECT_EQ(s->MinCause[2], cause);
        EXPECT_EQ(s->PathHits[2], hits);
        EXPECT_NE(cause, 2);
    }
}

TEST_F(ShortCircuitTest, ADoorsDepressionAfterOpeningIsTheOneAcrossItWhenOpen)
{
    Mine();
    Branch(7, 4, 5, 0.005, sckDoor);  // too open to be a path
    ASSERT_EQ(CalcTablesAir(t), crSolved);
    auto s = Study();
    ASSERT_EQ(s->Selection.Paths, (std::vector<int>{3, 4}));
    ASSERT_EQ(s->ShortCircuitAll(), 0);
    s->FillResults();
    const auto &net = s->Rows[sctNetwork];
    ASSERT_EQ(net.size(), 7u);
    for (int door : {3, 4}) {
        // Its flow with itself open, in a solve of its own.
        TTable<double> r = t.BranchR;
        r[door] = s->RShort[door];
        TTable<double> q{};
        ASSERT_EQ(CalcAirDistribution(t, MaxBranchNo(t), MaxNodeNo(t), t.BranchNo, t.BranchStartNode,
                                      t.BranchEndNode, t.NodeIsSurface, r, t.BranchAuxDepression, q),
                  crSolved);
        // The other door's opening weakened it most, but that is not its depression.
        EXPECT_EQ(s->MinCause[door], 7 - door);
        EXPECT_EQ(net[static_cast<std::size_t>(door - 1)][6], FormatWD(std::fabs(q[door]) * q[door] * r[door], 6, 1))
            << door;
        EXPECT_NE(net[static_cast<std::size_t>(door - 1)][6],
                  FormatWD(std::fabs(s->QMin[door]) * s->QMin[door] * r[door], 6, 1));
    }
    EXPECT_EQ(net[6][6], QString());
    EXPECT_EQ(net[5][6], FormatWD(std::fabs(s->QMin[6]) * s->QMin[6] * t.BranchR[6], 6, 1));
}

// Fails the solve in which door 4 stands open.
static CalcResult FailWithDoorFourOpen(TNetworkTables &t, int branches, int nodes, const TTable<std::int16_t> &no,
                                       const TTable<std::int16_t> &from, const TTable<std::int16_t> &to,
                                       const TTable<std::uint8_t> &surface, const TTable<double> &r,
                                       const TTable<double> &h, TTable<double> &q, TSolveStats *stats)
{
    if (r[4] < 1)
        return crCalcFailed;
    return CalcAirDistribution(t, branches, nodes, no, from, to, surface, r, h, q, stats);
}

TEST_F(ShortCircuitTest, AnOpeningThatDoesNotSolveFillsNothing)
{
    Mine();
    auto s = Study();
    s->Solve = FailWithDoorFourOpen;
    EXPECT_EQ(s->ShortCircuitAll(), 4);
    EXPECT_EQ(s->Rows[sctDoors][0].size(), 4);
    EXPECT_EQ(s->Copy->BranchR[4], 5);
    EXPECT_EQ(TShortCircuitStudy::FailureMessage(4),
              "Сбой при расчете воздухораспределения\rв ходе закорачивания ветви 4 !\r\rЗадание Снимается... ");
}

namespace {

// The kinds of a generated mine's panels (16 branches each, the last 14 of
// them after the mains): a longwall, a regulator and three leaking stoppings
// as doors, the fan suction of the heading, a freshening airway and, in every
// other panel, a connection between districts.
void GiveMineKinds(TNetworkTables &t, int intakes, int fans)
{
    const int panels = (MaxBranchNo(t) - intakes - 2 * fans - 1) / 16;
    const int first = MaxBranchNo(t) - 14 * panels + 1;
    for (int i = 0; i < panels; ++i) {
        const int base = first + 14 * i;
        t.BranchType[base + 3] = sckFreshening;
        if (i % 2)
            t.BranchType[base + 4] = sckConnection;
        t.BranchType[base + 7] = sckLongwall;
        t.BranchType[base + 8] = sckRegulator;
        t.BranchType[base + 9] = sckFanSuction;
        for (int k = 11; k <= 13; ++k)
            t.BranchType[base + k] = sckDoor;
    }
}

// The study run whole on t, which the caller has solved.
std::unique_ptr<TShortCircuitStudy> RunStudy(const TNetworkTables &t)
{
    auto s = std::make_unique<TShortCircuitStudy>(t);
    s->SelectShortCircuitPaths();
    EXPECT_EQ(s->ShortCircuitAll(), 0);
    s->FillResults();
    return s;
}

// The flow of branch c in the study's network with path p open (c's normal
// flow when p is c itself, the cause of a branch no opening weakened).
double FlowWithOpen(const TShortCircuitStudy &s, int p, int c)
{
    if (p == c && !std::binary_search(s.Selection.Paths.begin(), s.Selection.Paths.end(), p))
        return s.QNormal[c];
    auto tables = std::make_unique<TNetworkTables>(s.Tables);
    auto r = std::make_unique<TTable<double>>(s.Copy->BranchR);
    auto q = std::make_unique<TTable<double>>();
    (*r)[p] = s.RShort[p];
    EXPECT_EQ(CalcAirDistribution(*tables, MaxBranchNo(*tables), MaxNodeNo(*tables), s.Copy->BranchNo,
                                  s.Copy->BranchStartNode, s.Copy->BranchEndNode, s.Copy->NodeIsSurface, *r,
                                  s.Copy->BranchAuxDepression, *q),
              crSolved);
    return (*q)[c];
}

// Two flows of the same air solved on differently drawn networks agree to
// the solver's tolerance, not to the last bit.
bool Close(double x, double y)
{
    return std::fabs(x - y) <= 1e-2 + 1e-3 * std::max(std::fabs(x), std::fabs(y));
}

// A cell's number, NaN for a text.
double CellNumber(const QString &cell)
{
    bool ok = false;
    const double x = QString(cell).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? x : std::nan("");
}

} // namespace

// Every verdict of the study is the same on a network with a third of its
// branches drawn against the air and on its mirror: the grades, the reversal
// marks and list, the causing openings, the openings that hit each branch,
// and each table's rows up to the sign of the columns that follow the drawing.
TEST(ShortCircuitMirror, VerdictsDoNotDependOnTheDrawing)
{
    struct Mine
    {
        const char *Name;
        std::function<void(TNetworkTables &)> Make;
    };
    const Mine mines[] = {
        {"sample", [](TNetworkTables &t) {
             TSchemeDocument doc;
             ReadMineFile(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine"), t, doc);
         }},
        {"mine 1", [](TNetworkTables &t) {
             MakeMineNetwork(t, 10, 4, 2, 2);
             GiveMineKinds(t, 2, 2);
         }},
        {"mine 2", [](TNetworkTables &t) {
             MakeMineNetwork(t, 14, 9, 3, 2);
             GiveMineKinds(t, 2, 3);
         }},
    };
    for (const Mine &mine : mines) {
        SCOPED_TRACE(mine.Name);
        auto t = std::make_unique<TNetworkTables>();
        mine.Make(*t);
        MirrorBranches(*t, EveryNthBranch(*t, 3));
        ASSERT_EQ(CalcTablesAir(*t), crSolved);
        auto mirror = std::make_unique<TNetworkTables>(*t);
        MirrorBranches(*mirror);
        ASSERT_EQ(CalcTablesAir(*mirror), crSolved);

        const auto a = RunStudy(*t);
        const auto b = RunStudy(*mirror);
        ASSERT_GT(a->Selection.Paths.size(), 3u);
        EXPECT_EQ(a->Selection.Paths, b->Selection.Paths);
        EXPECT_FALSE(a->Rows[sctLongwalls].empty());

        // Where the two disagree the answer must be a tie within the solver's
        // tolerance: two openings leaving the same air, a change on a grade's edge.
        int against = 0, graded = 0, ties = 0;
        for (int c = 1; c <= MaxBranchNo(*t); ++c) {
            if (!BranchExist(*t, c))
                continue;
            const double qn = a->QNormal[c];
            const double air = qn < 0 ? -a->QMin[c] : a->QMin[c];
            against += qn < 0;
            graded += a->StabilityGrade[c] != GradeNotStudied;
            EXPECT_TRUE(Close(a->QMin[c], -b->QMin[c])) << "branch " << c << ": " << a->QMin[c] << " " << b->QMin[c];
            if (a->MinCause[c] != b->MinCause[c]) {
                ++ties;
                const double other = FlowWithOpen(*a, b->MinCause[c], c);
                EXPECT_TRUE(Close(air, qn < 0 ? -other : other))
                    << "branch " << c << ": causes " << a->MinCause[c] << " and " << b->MinCause[c];
            }
            if (a->StabilityGrade[c] != b->StabilityGrade[c]) {
                ++ties;
                const bool connection = t->BranchType[c] == sckConnection;
                const double x = connection ? std::fabs(air) * air * a->Copy->BranchR[c] : (qn - a->QMin[c]) / qn * 100;
                const double edges[] = {5, 10, 20, 30, 50};
                EXPECT_TRUE(std::any_of(std::begin(edges), std::end(edges),
                                        [x](double e) { return std::fabs(x - e) < 0.05; }))
                    << "branch " << c << ": " << a->StabilityGrade[c].toStdString() << " and "
                    << b->StabilityGrade[c].toStdString() << " at " << x;
            }
            EXPECT_EQ(a->PathHits[c], b->PathHits[c]) << "branch " << c;
        }
        EXPECT_GT(against, 0);
        EXPECT_GT(graded, 3);
        EXPECT_LE(ties, 2);
        EXPECT_EQ(a->Reversed, b->Reversed);
        EXPECT_EQ(a->ReversedItems(), b->ReversedItems());

        // The rows: texts alike, numbers alike to their last digit, the
        // columns that follow the drawing as magnitudes; grades and causes
        // were compared above.
        const struct
        {
            TShortCircuitTab Tab;
            std::vector<int> Signed, Verdicts;
        } tabs[] = {{sctDoors, {3, 5}, {}},
                    {sctNetwork, {2, 3, 5, 6}, {7, 8}},
                    {sctLongwalls, {2, 3}, {5, 6}},
                    {sctFanSuctions, {2, 3}, {5, 6}},
                    {sctFreshening, {2, 3}, {5, 6}},
                    {sctConnections, {2, 3}, {5, 6}}};
        for (const auto &tab : tabs) {
            ASSERT_EQ(a->Rows[tab.Tab].size(), b->Rows[tab.Tab].size()) << tab.Tab;
            for (std::size_t r = 0; r < a->Rows[tab.Tab].size(); ++r) {
                const QStringList &x = a->Rows[tab.Tab][r], &y = b->Rows[tab.Tab][r];
                ASSERT_EQ(x.size(), y.size());
                for (int k = 0; k < x.size(); ++k) {
                    if (std::find(tab.Verdicts.begin(), tab.Verdicts.end(), k) != tab.Verdicts.end())
                        continue;
                    const double u = CellNumber(x[k]), v = CellNumber(y[k]);
                    const bool drawn = std::find(tab.Signed.begin(), tab.Signed.end(), k) != tab.Signed.end();
                    if (std::isnan(u) || std::isnan(v))
                        EXPECT_EQ(x[k], y[k]) << "tab " << tab.Tab << ", row " << r << ", column " << k;
                    else
                        EXPECT_NEAR(drawn ? std::fabs(u) : u, drawn ? std::fabs(v) : v, 0.1 + 1e-9)
                            << "tab " << tab.Tab << ", row " << r << ", column " << k;
                }
            }
        }
    }
}
