// Node pressures from the surface along the flows, their cross-table texts,
// and the report manager's sources and values over the network.
#include "calc/node_pressures.h"
#include "calc/report_manager.h"
#include "four_branches.h"
#include "generated_network.h"
#include "mirror_network.h"
#include "model/scheme_file.h"
#include "platform/prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

std::unique_ptr<TNetworkTables> FourBranches()
{
    auto t = std::make_unique<TNetworkTables>();
    MakeFourBranches(*t);
    return t;
}

} // namespace

TEST(NodePressures, FollowTheFlowsFromTheSurface)
{
    auto t = FourBranches();
    std::vector<double> p(TableSize, -7.0);
    ASSERT_TRUE(ComputeNodePressures(*t, p));
    EXPECT_NEAR(p[2], -47.06, 0.01);
    EXPECT_NEAR(p[3], -105.88, 0.01);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(p[4], 0.0);
    EXPECT_EQ(p[5], 0.0); // above the highest node
}

TEST(NodePressures, AFailedSolveLeavesTheCallersArray)
{
    TScriptedPrompt prompt;
    auto t = FourBranches();
    // A dead end does not solve.
    CreateNode(*t, 5);
    CreateBranch(*t, 5);
    t->BranchStartNode[5] = 2;
    t->BranchEndNode[5] = 5;
    t->BranchR[5] = 0.1;
    std::vector<double> p(TableSize, -7.0);
    EXPECT_FALSE(ComputeNodePressures(*t, p));
    EXPECT_FALSE(prompt.Asked.empty());
    EXPECT_EQ(p[2], -7.0);
    EXPECT_EQ(p.size(), std::size_t(TableSize));
}

namespace {

// Bit for bit, NaN (no pressure) included.
bool SameBits(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// What the views computed before they solved apart: the tables solved in
// place, then walked.
CalcResult InPlacePressures(const TNetworkTables &t, std::vector<double> &p)
{
    auto copy = std::make_unique<TNetworkTables>(t);
    const CalcResult code = CalcTablesAir(*copy);
    if (code == crSolved)
        NodePressuresOfSolved(*copy, p);
    return code;
}

// The networks of the comparison: generated ones of every kind, the sample
// mine, each also mirrored, and each also made unsolvable.
std::vector<std::pair<std::string, std::function<void(TNetworkTables &)>>> PressureCorpus()
{
    std::vector<std::pair<std::string, std::function<void(TNetworkTables &)>>> corpus;
    corpus.emplace_back("four branches", [](TNetworkTables &t) { MakeFourBranches(t); });
    corpus.emplace_back("sample", [](TNetworkTables &t) {
        TSchemeDocument doc;
        ReadMineFile(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine"), t, doc);
    });
    for (unsigned seed = 1; seed <= 12; ++seed)
        corpus.emplace_back("random " + std::to_string(seed), [seed](TNetworkTables &t) {
            MakeRandomNetwork(t, 8 + 3 * seed, 16 + 8 * seed, seed);
        });
    for (unsigned seed = 1; seed <= 4; ++seed)
        corpus.emplace_back("mine " + std::to_string(seed),
                            [seed](TNetworkTables &t) { MakeMineNetwork(t, 4 + 2 * seed, seed, 1 + seed % 3); });
    corpus.emplace_back("grid", [](TNetworkTables &t) { MakeGridNetwork(t, 400); });
    return corpus;
}

} // namespace

// The pressures that the labels, the node dialog, the node pressure window
// and the report managers show come out bit for bit as when those solved the
// network in place, and the network's flows stay as they were, whatever they
// were (here: stale ones). A network that does not solve gives the same
// failure, and its flows stay too, where the solve in place zeroed them.
TEST(NodePressures, SolvedApartTheyAreThoseOfTheSolveInPlaceAndTheFlowsStay)
{
    int compared = 0, failed = 0;
    for (const auto &[name, make] : PressureCorpus())
        for (const bool mirrored : {false, true})
            for (const char *spoil : {"", "R 0 on the busiest", "dead end"}) {
                SCOPED_TRACE(name + (mirrored ? " mirrored " : " ") + spoil);
                auto t = std::make_unique<TNetworkTables>();
                make(*t);
                ASSERT_GT(MaxBranchNo(*t), 0);
                if (mirrored)
                    MirrorBranches(*t);
                for (int b = 1; b <= MaxBranchNo(*t); ++b)
                    t->BranchQ[b] = 0.5 * (b % 7) - 1;
                if (std::string(spoil) == "dead end") {
                    const int n = GetNewNodeNo(*t, false), b = GetNewBranchNo(*t, false);
                    CreateNode(*t, n);
                    CreateBranch(*t, b);
                    t->BranchStartNode[b] = t->BranchEndNode[1];
                    t->BranchEndNode[b] = static_cast<std::int16_t>(n);
                    t->BranchR[b] = 0.1;
                } else if (*spoil) {
                    auto solved = std::make_unique<TNetworkTables>(*t);
                    ASSERT_EQ(CalcTablesAir(*solved), crSolved);
                    for (const int b : BusiestBranches(*solved, 4))
                        t->BranchR[b] = 0;
                }
                const auto before = std::make_unique<TNetworkTables>(*t);
                std::vector<double> expected(TableSize, -7.0), apart(TableSize, -7.0);
                const CalcResult code = InPlacePressures(*t, expected);
                ASSERT_EQ(NodePressuresApart(*t, apart), code);
                EXPECT_TRUE(SameBits(apart, expected));
                EXPECT_EQ(t->BranchQ, before->BranchQ);
                EXPECT_EQ(t->BranchR, before->BranchR);
                ++(code == crSolved ? compared : failed);
            }
    EXPECT_GT(compared, 30);
    EXPECT_GT(failed, 30);
}

// Redraws of a network that has not changed take the pressures kept; any
// change of what they depend on, by whichever writer, solves again, and a
// failure is kept like a result. Flows written (a plug-in, a table) are no
// change: the solve does not start from them.
TEST(NodePressures, TheMemoSolvesAgainOnlyWhenTheNetworkChanged)
{
    auto t = FourBranches();
    TNodePressureMemo memo;
    std::vector<double> p, fresh;
    ASSERT_EQ(memo.Compute(*t, p), crSolved);
    ASSERT_EQ(memo.Compute(*t, p), crSolved);
    EXPECT_EQ(memo.Solves(), 1);
    t->BranchQ[2] = 99;
    ASSERT_EQ(memo.Compute(*t, p), crSolved);
    EXPECT_EQ(memo.Solves(), 1);
    EXPECT_EQ(t->BranchQ[2], 99);

    const struct
    {
        const char *Change;
        std::function<void(TNetworkTables &)> Do;
    } changes[] = {
        {"a resistance", [](TNetworkTables &n) { n.BranchR[2] = 0.07; }},
        {"a fan's depression", [](TNetworkTables &n) { n.BranchAuxDepression[4] = 250; }},
        {"the resistance back", [](TNetworkTables &n) { n.BranchR[2] = 0.05; }},
        {"a depression of -0", [](TNetworkTables &n) { n.BranchAuxDepression[1] = -0.0; }},
        {"a branch turned", [](TNetworkTables &n) { std::swap(n.BranchStartNode[3], n.BranchEndNode[3]); }},
        {"a node on the surface", [](TNetworkTables &n) { n.NodeIsSurface[2] = 1; }},
        {"the node back underground", [](TNetworkTables &n) { n.NodeIsSurface[2] = 0; }},
        {"a node added", [](TNetworkTables &n) { CreateNode(n, 9); }},
        {"a branch deleted", [](TNetworkTables &n) { DestroyBranch(n, 3); }},
        {"a branch renumbered", [](TNetworkTables &n) { MoveBranchEntry(n, 2, 7); }},
        {"a dead end", [](TNetworkTables &n) {
             CreateBranch(n, 8);
             n.BranchStartNode[8] = 2;
             n.BranchEndNode[8] = 9;
             n.BranchR[8] = 0.1;
         }},
        {"the dead end gone", [](TNetworkTables &n) { DestroyBranch(n, 8); }},
    };
    int solves = memo.Solves();
    for (const auto &c : changes) {
        SCOPED_TRACE(c.Change);
        c.Do(*t);
        p.assign(TableSize, -7.0);
        fresh.assign(TableSize, -7.0);
        const CalcResult code = NodePressuresApart(*t, fresh);
        EXPECT_EQ(memo.Compute(*t, p), code);
        EXPECT_EQ(memo.Solves(), ++solves);
        EXPECT_TRUE(SameBits(p, fresh));
        // Unchanged since: kept, the failure too.
        EXPECT_EQ(memo.Compute(*t, p), code);
        EXPECT_EQ(memo.Solves(), solves);
        EXPECT_TRUE(SameBits(p, fresh));
    }
}

TEST(NodePressures, UnreachedAndDetachedNodesAndAnIntakeFan)
{
    auto t = FourBranches();
    ASSERT_EQ(CalcTablesAir(*t), crSolved);
    // Air from node 5 to node 6 that nothing brings to node 5; node 7 has no branch.
    for (int n : {5, 6, 7})
        CreateNode(*t, n);
    CreateBranch(*t, 5);
    t->BranchStartNode[5] = 5;
    t->BranchEndNode[5] = 6;
    t->BranchR[5] = 0.1;
    t->BranchQ[5] = 3;
    std::vector<double> p;
    NodePressuresOfSolved(*t, p);
    EXPECT_EQ(p[5], 0.0);
    EXPECT_EQ(p[6], 0.0);
    EXPECT_FALSE(HasNodePressure(p[7])) << "a node without branches has no pressure";
}

TEST(NodePressures, AFanCountsWithTheDirectionTheAirPassesIt)
{
    // A fan in the intake 1→2, drawn either way: one that drives the air
    // into the mine raises node 2 by its depression; one that the main fan
    // pushes the air through against its drive lowers it.
    struct Case
    {
        bool DrawnTowardsTheSurface;
        double H;           // as drawn
        double Added;       // what the fan adds to node 2
    };
    for (const Case c : {Case{false, 80, 80}, Case{true, -80, 80}, Case{false, -50, -50}, Case{true, 50, -50}}) {
        SCOPED_TRACE(c.H);
        auto f = FourBranches();
        if (c.DrawnTowardsTheSurface)
            std::swap(f->BranchStartNode[1], f->BranchEndNode[1]);
        f->BranchAuxDepression[1] = c.H;
        ASSERT_EQ(CalcTablesAir(*f), crSolved);
        const double q = f->BranchQ[1];
        ASSERT_EQ(q < 0, c.DrawnTowardsTheSurface) << "the air still enters at node 1";
        std::vector<double> p;
        NodePressuresOfSolved(*f, p);
        EXPECT_NEAR(p[2], c.Added - 0.01 * q * q, 1e-9);
    }
}

TEST(NodePressures, EachSurfaceNodeIsQueuedOnce)
{
    // A surface node with far more branch ends than the queue has places.
    auto t = std::make_unique<TNetworkTables>();
    ClearAllItems(*t);
    CreateNode(*t, 1);
    CreateNode(*t, 2);
    t->NodeIsSurface[1] = t->NodeIsSurface[2] = 1;
    for (int b = 1; b <= MaxItems; ++b) {
        CreateBranch(*t, b);
        t->BranchStartNode[b] = 1;
        t->BranchEndNode[b] = 2;
        t->BranchQ[b] = 1;
    }
    auto work = std::make_unique<TTraversalWorkArrays>();
    TTraversalWorkArrays &w = *work;
    w.TakeSnapshot(*t);
    w.BuildAdjacency();
    BuildFlowLayers(w);
    EXPECT_EQ(w.QueueCount, 2);
    EXPECT_EQ(w.LayerCount, 1);
    w.ReleaseAdjacency();
}

TEST(NodeCrossTexts, PressuresAndAltitudes)
{
    auto t = FourBranches();
    CreateNode(*t, 12); // no branch: no pressure text
    ASSERT_EQ(CalcTablesAir(*t), crSolved);
    auto work = std::make_unique<TTraversalWorkArrays>();
    TTraversalWorkArrays &w = *work;
    w.TakeSnapshot(*t);
    w.BuildAdjacency();
    BuildFlowLayers(w);
    PropagatePressures(w);
    const std::vector<QString> p = PressureCellTexts(w);
    w.ReleaseAdjacency();
    EXPECT_EQ(p[1], QStringLiteral("0.0"));
    EXPECT_EQ(p[2], QStringLiteral("-47,1"));
    EXPECT_EQ(p[12], QString());

    t->NodeAltitude[2] = 10000;
    t->NodeAltitude[3] = -312.75;
    DestroyNode(*t, 4);
    const std::vector<QString> a = AltitudeCellTexts(*t);
    EXPECT_EQ(a[2], QStringLiteral(" ?"));
    EXPECT_EQ(a[3], QStringLiteral("-312,8"));
    EXPECT_EQ(a[4], QString());
}

TEST(ReportManagerData, BranchListCategoriesAndValues)
{
    auto t = FourBranches();
    t->BranchType[2] = 7;  // longwall
    t->BranchType[3] = 3;  // an internal leak
    t->BranchQ[3] = 5;
    t->BranchStartNode[4] = 12;
    CreateNode(*t, 12);
    CreateNode(*t, 40);
    t->BranchEndNode[4] = 40;
    TReportManagerData d(*t);
    EXPECT_EQ(d.Sources.Branches, (std::vector<int>{1, 2, 3, 4}));

    // A category source gives one record listing its branches, then leaves the list empty.
    TfrDataset &leaks = d.CategorySources[5].Dataset;
    ASSERT_EQ(leaks.Name, QStringLiteral("udVnutrUt"));
    int records = 0;
    for (leaks.First(); !leaks.Eof(); leaks.Next()) {
        ++records;
        EXPECT_EQ(d.Sources.Branches, std::vector<int>{3});
    }
    EXPECT_EQ(records, 1);
    EXPECT_TRUE(d.Sources.Branches.empty());
    EXPECT_EQ(d.SelectReportCategory(7), 1);

    QString text;
    d.Sources.CurrentBranch = 4;
    Variant v;
    ASSERT_TRUE(d.GetValue(QStringLiteral("КодВетви"), v));
    EXPECT_EQ(v.ToString(), QStringLiteral("12-40"));
    ASSERT_TRUE(d.UserFunction(QStringLiteral("QВнутрУт"), text));
    EXPECT_EQ(text, QStringLiteral("5,00"));

    t->BranchR[4] = 0;
    ASSERT_TRUE(d.UserFunction(QStringLiteral("РезервВетви"), text));
    EXPECT_EQ(text, QString());
    t->BranchR[4] = 0.01;
    t->BranchQ[4] = 10;
    t->BranchAuxDepression[4] = 0;
    ASSERT_TRUE(d.UserFunction(QStringLiteral("РезервВетви"), text));
    EXPECT_EQ(text, QStringLiteral("4,14")); // sqrt((1 + 1) / 0.01) - 10

    v = 17;
    EXPECT_FALSE(d.GetValue(QStringLiteral("НетТакого"), v));
    EXPECT_EQ(v.ToString(), QStringLiteral("17"));
    text = QStringLiteral("x");
    EXPECT_FALSE(d.UserFunction(QStringLiteral("НетТакой"), text));
    EXPECT_EQ(text, QStringLiteral("x"));
}

TEST(ReportManagerData, SumsAddTheAirOfEachBranchAndANodeWithoutBranchesHasNoPressure)
{
    // Two internal leaks carrying 4.56 and 3.73 m³/s the same way, the second
    // drawn backwards; an intake shaft drawn against its 20 m³/s, whose norm is 20.
    auto t = FourBranches();
    t->BranchType[1] = 15;
    t->BranchType[2] = 1;
    t->BranchType[3] = 20;
    t->BranchType[4] = 2;
    std::swap(t->BranchStartNode[1], t->BranchEndNode[1]);
    std::swap(t->BranchStartNode[3], t->BranchEndNode[3]);
    t->BranchQ[1] = -20;
    t->BranchQ[2] = 4.56;
    t->BranchQ[3] = -3.73;
    t->BranchQ[4] = 20;
    t->BranchNormativeFlow[1] = 20;
    t->BranchNormativeFlow[4] = 20;
    CreateNode(*t, 12);
    TReportManagerData d(*t);
    EXPECT_DOUBLE_EQ(d.QSupplyShafts, 20);
    EXPECT_DOUBLE_EQ(d.QMainFans, 20);
    QString text;
    ASSERT_TRUE(d.UserFunction(QStringLiteral("QВнутрУт"), text));
    EXPECT_EQ(text, QStringLiteral("8,29"));
    d.Sources.CurrentBranch = 1;
    ASSERT_TRUE(d.UserFunction(QStringLiteral("DQ"), text));
    EXPECT_EQ(text, QStringLiteral("0,00"));

    NodePressuresOfSolved(*t, d.Sources.NodePressures);
    Variant v;
    d.Sources.CurrentNode = 12;
    ASSERT_TRUE(d.GetValue(QStringLiteral("ДавленУзл"), v));
    EXPECT_EQ(v.ToString(), QString());
    d.Sources.CurrentNode = 2;
    ASSERT_TRUE(d.GetValue(QStringLiteral("ДавленУзл"), v));
    EXPECT_FALSE(v.ToString().isEmpty());
}
