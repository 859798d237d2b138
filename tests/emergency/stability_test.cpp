// The stability studies: which workings they judge, what they tell the user,
// the verdicts and reversal places on the sample mine, the table of results
// and the values that the stability reports print.
#include "emergency/stability.h"
#include "emergency/stability_report.h"
#include "model/branch_values.h"
#include "platform/prompt.h"
#include "mirror_network.h"
#include "sample_mine.h"
#include "small_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// A progress window whose "Отмена" is pressed after a number of steps.
class TCancelAfter : public TStudyProgress
{
public:
    // m_left counts the steps still allowed before "Отмена". The default of −1 is never
    // decremented, so Cancelled stays false for the whole run. With 1, the first Step brings it to
    // 0 and every later Cancelled call is true. With 0, the study sees "Отмена" before its first
    // step.
    explicit TCancelAfter(int steps = -1) : m_left(steps) {}
    void SetMax(int max) override { Max = max; }
    // Steps counts every call, even after cancelling, so tests can compare it with Max. m_left
    // only decreases while positive, so it stops at zero and the window stays cancelled.
    void Step() override
    {
        ++Steps;
        if (m_left > 0)
            --m_left;
    }
    // True exactly when the countdown has reached zero; a negative start never gets there.
    bool Cancelled() const override { return m_left == 0; }
    // Max keeps the last SetMax value: the number of steps the study announced, e.g. 5 for the
    // five workings of the sample mine's descending study.
    int Max = 0;
    int Steps = 0;

private:
    int m_left;
};

// One working between two nodes. The fields fill its table entries, and the last two give the
// ClassifyStabilityBranch result expected for each direction.
struct TSelectionCase
{
    const char *What;
    double ZStart, ZEnd, Q;
    int Length;
    double Area, Angle;
    int Type;
    bool ReversalZone;
    int Descending, Ascending; // 1 listed, 0 skipped, −1 lacking data
};

} // namespace

// Each row changes one thing from the plain descending working (100 m to 90 m, 10 m³/s, 100 m
// long, 10 m²). Type 10 or 8, the reversal-zone flag, or under half a metre of height are skipped
// in both directions. A tiny area or no length give −1 only in the direction the air actually
// goes.
TEST(StabilitySelection, RulesOfBothDirections)
{
    // A negative Q sends the air from node 2 to node 1. So "the same against the slope" (100→90, Q
    // −10) rises from 90 m to 100 m and is ascending. The length-50 cases drop 60 m: with no
    // slope, or a slope of 2, that length is not accepted (−1); slopes of 45 and 90.5 are.
    const TSelectionCase cases[] = {
        {"descending", 100, 90, 10, 100, 10, AngleNotGiven, 0, false, 1, 0},
        {"the same against the slope", 100, 90, -10, 100, 10, AngleNotGiven, 0, false, 0, 1},
        {"ascending", 90, 100, 10, 100, 10, AngleNotGiven, 0, false, 0, 1},
        {"development face", 100, 90, 10, 100, 10, AngleNotGiven, 10, false, 0, 0},
        {"local fan", 90, 100, 10, 100, 10, AngleNotGiven, 8, false, 0, 0},
        {"reversal zone", 100, 90, 10, 100, 10, AngleNotGiven, 0, true, 0, 0},
        {"area too small", 100, 90, 10, 100, 0.0005, AngleNotGiven, 0, false, -1, 0},
        {"area too small ascending", 90, 100, 10, 100, 0.0005, AngleNotGiven, 0, false, 0, -1},
        {"0.4 m rounds to level", 100.4, 100, 10, 100, 10, AngleNotGiven, 0, false, 0, 0},
        {"no length", 100, 90, 10, 0, 10, AngleNotGiven, 0, false, -1, 0},
        {"shorter than its drop, no slope", 160, 100, 10, 50, 10, AngleNotGiven, 0, false, -1, 0},
        {"shorter than its drop, slope 45", 160, 100, 10, 50, 10, 45, 0, false, 1, 0},
        {"shorter than its drop, slope 2", 160, 100, 10, 50, 10, 2, 0, false, -1, 0},
        {"shorter than its rise, slope 90.5", 100, 160, 10, 50, 10, 90.5, 0, false, 0, 1},
        {"too gentle for a ventilation type", 100, 99, 10, 100, 10, AngleNotGiven, 0, false, 0, 0},
    };
    // A fresh network per case, so flags, types and angles set for one row cannot leak into the
    // next.
    for (const TSelectionCase &c : cases) {
        TSmallNetwork net;
        // Only the altitudes vary here; node 1 holds the working's start altitude and node 2 its
        // end.
        net.Node(1, true, c.ZStart);
        net.Node(2, false, c.ZEnd);
        // The branch number, its start and end nodes, and its flow; the sign of the flow fixes
        // which end the air enters.
        net.Branch(1, 1, 2, c.Q);
        TNetworkTables &t = net.t;
        // Lengths are stored as 16-bit whole metres, so the case's int is narrowed on the way in.
        t.BranchLength[1] = static_cast<std::int16_t>(c.Length);
        t.BranchArea[1] = c.Area;
        t.BranchAngle[1] = c.Angle;
        t.BranchType[1] = static_cast<std::uint8_t>(c.Type);
        if (c.ReversalZone)
            t.BranchFlags[1] |= bfReversalZone;
        // Both directions are asked for every row: a working may be listed (1) or lack data (−1)
        // in at most one direction. What names the failing row.
        EXPECT_EQ(ClassifyStabilityBranch(t, 1, vtDescending), c.Descending) << c.What;
        EXPECT_EQ(ClassifyStabilityBranch(t, 1, vtAscending), c.Ascending) << c.What;
    }
}

// The cases pair each direction with each drawing. With the air, the start temperature counts;
// against it, the end does. −40.5 and −45 count as not given, while −39.9 is accepted, so the
// cut-off lies between −40 and −39.9.
TEST(StabilitySelection, AWorkingWithoutTheTemperatureOfItsAirLacksData)
{
    // The air runs from node 1 to node 2, down or up; the working is drawn
    // with it or against it. Only the temperature at the end where the air
    // enters counts, and −40 °C or below means it was not given.
    const struct
    {
        // vtDescending or vtAscending; it sets the node altitudes and is passed straight to the
        // classifier.
        int Direction;
        bool Against;
        double StartTemp, EndTemp;
        int Expected;
    } cases[] = {
        {vtDescending, false, 20, TempNotGiven, 1},
        {vtDescending, false, TempNotGiven, 20, -1},
        {vtDescending, false, -45, 20, -1},
        {vtDescending, true, TempNotGiven, 20, 1},
        {vtDescending, true, 20, -45, -1},
        {vtAscending, false, 20, -60, 1},
        {vtAscending, false, -40.5, 20, -1},
        {vtAscending, true, -60, 20, 1},
        {vtAscending, true, 20, TempNotGiven, -1},
        {vtAscending, true, 20, -39.9, 1},
    };
    for (const auto &c : cases) {
        TSmallNetwork net;
        // For descending, node 1 is higher (100 m over 90 m); for ascending it is lower, so the
        // air from node 1 to node 2 always goes the way Direction names.
        net.Node(1, true, c.Direction == vtDescending ? 100 : 90);
        net.Node(2, false, c.Direction == vtDescending ? 90 : 100);
        // Drawn 2→1 with flow −10, the air still goes from node 1 to node 2. It enters at the
        // branch's end, so the end temperature is the one that counts.
        if (c.Against)
            net.Branch(1, 2, 1, -10);
        else
            net.Branch(1, 1, 2, 10);
        net.t.BranchStartTemp[1] = c.StartTemp;
        net.t.BranchEndTemp[1] = c.EndTemp;
        // Built only for the failure message, so a failing row shows its direction, drawing and
        // both temperatures.
        const std::string what = std::to_string(c.Direction) + (c.Against ? " against " : " with ")
                                 + std::to_string(c.StartTemp) + " " + std::to_string(c.EndTemp);
        EXPECT_EQ(ClassifyStabilityBranch(net.t, 1, c.Direction), c.Expected) << what;
        // The negated direction value asks for the other kind of working. Whatever the
        // temperatures, this working is never that kind, so it must come back 0.
        EXPECT_EQ(ClassifyStabilityBranch(net.t, 1, -c.Direction), 0) << what;
    }
}

// Branch 1 and branch 3 are each drawn from their lower node, so the air solved from the surface
// runs against both drawings. Start temperatures of 20 sit at the air's leaving end; the entering
// ends have TempNotGiven.
TEST(StabilityStudies, AWorkingWithoutTheTemperatureOfItsAirIsNotComputed)
{
    // A shaft down 1→2, a level working 2→3, a shaft up 3→4 and the fan:
    // both shafts drawn against their air, neither temperature of the air
    // entering them given (the leaving air's is).
    TSmallNetwork net;
    TNetworkTables &t = net.t;
    net.Node(1, true, 0);
    net.Node(2, false, -140);
    net.Node(3, false, -140);
    net.Node(4, true, 0);
    net.Branch(1, 2, 1, 0, 0.02);
    net.Branch(2, 2, 3, 0, 0.05);
    net.Branch(3, 4, 3, 0, 0.02);
    // The fan branch closes the loop 4→1; its sixth argument appears only on fan branches in this
    // file. Marking it btMainFan at the next line is what identifies the fan.
    net.Branch(4, 4, 1, 0, 0.001, 150);
    t.BranchType[4] = btMainFan;
    for (const int b : {1, 3}) {
        t.BranchLength[b] = 140;
        t.BranchStartTemp[b] = 20;
        t.BranchEndTemp[b] = TempNotGiven;
    }
    t.BranchLength[2] = 500;
    // The studies judge solved flows, so the network is solved first. ASSERT stops the test if the
    // solve fails.
    ASSERT_EQ(CalcTablesAir(t), crSolved);
    ASSERT_LT(t.BranchQ[1], 0);
    ASSERT_LT(t.BranchQ[3], 0);
    TScriptedPrompt prompt;
    // One No for each study's question about workings lacking data, in the order the studies run:
    // descending, then ascending.
    prompt.Answer(idNo);
    prompt.Answer(idNo);
    // Default countdown: never cancelled, so both studies run to their end.
    TCancelAfter progress;
    TDescendingStability down;
    ASSERT_EQ(ComputeDescendingStability(t, down, {}, progress), crSolved);
    TAscendingStability up;
    ComputeAscendingStability(t, up, DefaultFireTime, progress);
    EXPECT_TRUE(down.Items.empty());
    EXPECT_TRUE(up.Items.empty());
    // Unjudged workings keep a zero maximum thermal depression rather than a partial value.
    EXPECT_EQ(down.MaxThermalDepression[1], 0);
    EXPECT_EQ(up.MaxThermalDepression[3], 0);
    ASSERT_EQ(prompt.Asked.size(), 2u);
    // Each question opens with the numbers of the workings lacking data and the direction, so it
    // can be matched to its study.
    EXPECT_TRUE(prompt.Asked[0].Text.startsWith(QStringLiteral("Ветви 1 - с нисходящим"))) << prompt.Asked[0].Text.toStdString();
    EXPECT_TRUE(prompt.Asked[1].Text.startsWith(QStringLiteral("Ветви 3 - с восходящим"))) << prompt.Asked[1].Text.toStdString();

    // Given, both are judged.
    for (const int b : {1, 3})
        t.BranchEndTemp[b] = 8;
    ASSERT_EQ(ComputeDescendingStability(t, down, {}, progress), crSolved);
    ComputeAscendingStability(t, up, DefaultFireTime, progress);
    // Recomputing replaces the earlier empty lists rather than appending to them.
    EXPECT_EQ(down.Items, std::vector<int>{1});
    EXPECT_EQ(up.Items, std::vector<int>{3});
    EXPECT_EQ(prompt.Asked.size(), 2u);
}

// AskAboutLackingData returns 1 when the study should go on without the lacking workings. It
// returns 0 when it stops or the branch table was edited. The edit callback gets the lacking
// numbers as a range text, e.g. "7, 9".
TEST(StabilitySelection, MessagesAndTheBranchTable)
{
    // Listed working 4, lacking 7 and 9.
    TStabilitySelection some{{4}, {QStringLiteral("7"), QStringLiteral("9")}};
    // Nothing listed, only working 7 lacking.
    TStabilitySelection lackingOnly{{}, {QStringLiteral("7")}};
    TStabilitySelection none;
    // Collects each range the table was opened with, to check how many times and with what text it
    // was opened.
    QStringList edited;
    // Returning true stands for the branch table closed with OK.
    const TEditBranchRange edit = [&edited](const QString &range) {
        edited << range;
        return true;
    };
    TScriptedPrompt prompt;
    prompt.Answer(idNo);
    // No keeps the listed workings and goes on without 7 and 9.
    EXPECT_EQ(AskAboutLackingData(vtDescending, some, edit), 1);
    prompt.Answer(idYes);
    EXPECT_EQ(AskAboutLackingData(vtAscending, some, edit), 0); // the table closed with OK
    // No answer is queued, so the scripted prompt takes the first button, Yes. With an empty
    // callback no table can open, so the result is that of No and edited gets nothing.
    EXPECT_EQ(AskAboutLackingData(vtAscending, some, {}), 1);   // no table yet: as No
    prompt.Answer(idYes);
    EXPECT_EQ(AskAboutLackingData(vtDescending, lackingOnly, edit), 0);
    EXPECT_EQ(AskAboutLackingData(vtAscending, lackingOnly, edit), 0); // Yes, the first button
    // With nothing listed and nothing lacking, only a message is shown, and 0 ends the study.
    EXPECT_EQ(AskAboutLackingData(vtDescending, none, edit), 0);
    EXPECT_EQ(AskAboutLackingData(vtAscending, none, edit), 0);
    EXPECT_EQ(edited, (QStringList{QStringLiteral("7, 9"), QStringLiteral("7"), QStringLiteral("7")}));

    // Shared middle of the "some listed" messages. The descending text drops the leading space via
    // mid(1), while the ascending text keeps it and adds a space before "\r"; the comparison is
    // exact.
    const QString gap = QStringLiteral(" но для расчета по ним не хватает информации и они не будут включены в таблицу.");
    // One expected question per AskAboutLackingData call, in call order. A caption of ВНИМАНИЕ
    // when some workings remain, and ОШИБКА when none do.
    const struct
    {
        QString Text, Caption;
        int Buttons;
    } expected[] = {
        {QStringLiteral("Ветви 7, 9 - с нисходящим проветриванием,\r") + gap.mid(1) + QStringLiteral("\rПерейти к корректировке?"),
         QStringLiteral("ВНИМАНИЕ"), mb::YesNo},
        {QStringLiteral("Ветви 7, 9 - с восходящим проветриванием,\r") + gap + QStringLiteral(" \rПерейти к корректировке?"),
         QStringLiteral("ВНИМАНИЕ"), mb::YesNo},
        {QStringLiteral("Ветви 7, 9 - с восходящим проветриванием,\r") + gap + QStringLiteral(" \rПерейти к корректировке?"),
         QStringLiteral("ВНИМАНИЕ"), mb::YesNo},
        {QStringLiteral("Ветви 7 - с нисходящим проветриванием, но для расчета не хватает информации.\rПерейти к корректировке?"),
         QStringLiteral("ОШИБКА"), mb::YesNo},
        {QStringLiteral("Ветви 7 - с восходящим проветриванием, но для расчета не хватает информации.\rПерейти к корректировке?"),
         QStringLiteral("ОШИБКА"), mb::YesNo},
        {QStringLiteral("Не найдены ветви с нисходящим проветриванием. Проверьте высотные отметки."),
         QStringLiteral("ОШИБКА"), mb::Ok},
        {QStringLiteral("Не найдены ветви с восходящим проветриванием.Проверьте высотные отметки."),
         QStringLiteral("ОШИБКА"), mb::Ok},
    };
    ASSERT_EQ(prompt.Asked.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(prompt.Asked[i].Text, expected[i].Text) << i;
        EXPECT_EQ(prompt.Asked[i].Caption, expected[i].Caption) << i;
        // Only the button bits are compared; ButtonsMask strips any other flags the message
        // carries.
        EXPECT_EQ(prompt.Asked[i].Flags & mb::ButtonsMask, expected[i].Buttons) << i;
    }
}

namespace {

// Loads the sample mine and copies R, the additional depressions and the solved flows. Each test
// can then show that a study left the network as it found it.
class SampleStability : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadSampleMine(t);
        // LoadSampleMine reports failure through gtest assertions, so a fatal one there must stop
        // SetUp before copying empty tables.
        ASSERT_FALSE(HasFatalFailure());
        // Copies are taken after loading, so they hold the mine's own values that the studies must
        // restore.
        r = std::make_unique<TTable<double>>(t.BranchR);
        h = std::make_unique<TTable<double>>(t.BranchAuxDepression);
        q = std::make_unique<TTable<double>>(t.BranchQ);
    }
    // R and the additional depressions byte for byte, the flows of the normal solve.
    void ExpectTablesAsBefore()
    {
        // memcmp over the whole table compares bit patterns, so even a value restored by
        // arithmetic to an equal but not identical double would fail. The flows use ==.
        EXPECT_EQ(std::memcmp(t.BranchR.data(), r->data(), sizeof(*r)), 0);
        EXPECT_EQ(std::memcmp(t.BranchAuxDepression.data(), h->data(), sizeof(*h)), 0);
        EXPECT_EQ(t.BranchQ, *q);
    }

    // tables is declared before t, so the reference binds to a constructed object. Swapping the
    // two declarations would bind t to a null pointer's target.
    std::unique_ptr<TNetworkTables> tables = std::make_unique<TNetworkTables>();
    TNetworkTables &t = *tables;
    std::unique_ptr<TTable<double>> r, h, q;
    // The scripted prompt lives as long as the fixture, so answers queued in a test are taken by
    // the study it calls.
    TScriptedPrompt prompt;
};

} // namespace

// On the sample mine all five descending workings have the data they need, so no question is
// asked, and the progress window is set to 5 and stepped once per working.
TEST_F(SampleStability, DescendingVerdicts)
{
    TDescendingStability study;
    TCancelAfter progress;
    ASSERT_EQ(ComputeDescendingStability(t, study, {}, progress), crSolved);
    EXPECT_TRUE(prompt.Asked.empty());
    EXPECT_EQ(study.Items, (std::vector<int>{1, 2, 35, 42, 49}));
    EXPECT_EQ(progress.Max, 5);
    EXPECT_EQ(progress.Steps, 5);
    for (const int b : study.Items) {
        // The shafts (1, 2) reverse; the bremsbergs hold.
        EXPECT_EQ(study.Verdict[b], b <= 2 ? UnstableText : StableText) << b;
        EXPECT_GT(study.MaxThermalDepression[b], 0) << b;
        // A reversal minute is recorded exactly for the unstable verdicts; stable ones keep 0.
        EXPECT_EQ(study.ReversalMinute[b] != 0, study.Verdict[b] == UnstableText) << b;
    }
    // The study perturbs R, depressions and flows while judging, and must put every one back.
    ExpectTablesAsBefore();

    // "Отмена" before the second working: nothing to show.
    TCancelAfter cancel(1);
    // Cancelling still returns crSolved, but the study ends with no rows rather than the one
    // working judged.
    ASSERT_EQ(ComputeDescendingStability(t, study, {}, cancel), crSolved);
    EXPECT_EQ(study.Count(), 0);
    ExpectTablesAsBefore();
}

// Five sample workings lack data for the ascending study. With No the others are judged, and each
// row gets its own list of reversal places.
TEST_F(SampleStability, AscendingReversalPlaces)
{
    TAscendingStability study;
    prompt.Answer(idNo);
    TCancelAfter progress;
    ComputeAscendingStability(t, study, DefaultFireTime, progress);
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Caption, QStringLiteral("ВНИМАНИЕ"));
    EXPECT_TRUE(prompt.Asked[0].Text.startsWith(QStringLiteral("Ветви 13, 31, 32, 33, 34 - с восходящим")));
    ASSERT_GT(study.Count(), 0);
    // ReversalPlaces is a list parallel to Items: row r's places belong to Items[r].
    ASSERT_EQ(study.ReversalPlaces.size(), study.Items.size());
    for (std::size_t r = 0; r < study.Items.size(); ++r) {
        const int b = study.Items[r];
        // A maximum thermal depression is produced exactly for the workings with a length.
        EXPECT_EQ(study.MaxThermalDepression[b] > 0, t.BranchLength[b] > 0) << b;
        // The places of each row are kept in ascending branch-number order.
        EXPECT_TRUE(std::is_sorted(study.ReversalPlaces[r].begin(), study.ReversalPlaces[r].end()));
    }
    ExpectTablesAsBefore();

    // "Отмена" during the selection and during the loop: no rows, the network as it was.
    for (const int steps : {3, MaxBranchNo(t) + 2}) {
        prompt.Answer(idNo);
        TCancelAfter cancel(steps);
        ComputeAscendingStability(t, study, DefaultFireTime, cancel);
        EXPECT_EQ(study.Count(), 0) << steps;
        ExpectTablesAsBefore();
    }
}

// Node 2 is 100 m down. Branch 2 rises straight to node 3 (R 0.01); branch 3 runs level to node 4
// (R 0.5), then branch 4 rises to node 3 (R 5). So little air takes the second path.
TEST(AscendingStability, ReversalPlacesOfASmallNetwork)
{
    // Two parallel paths from the surface node 1 to the fan's node 3: a fire
    // rising in either path drives it and reverses the air of the other.
    TSmallNetwork net;
    net.Node(1, true, 0);
    net.Node(2, false, -100);
    net.Node(3, true, 0);
    net.Node(4, false, -100);
    net.Branch(1, 1, 2, 0, 0.01);
    net.Branch(2, 2, 3, 0, 0.01);     // rises 100 m
    net.Branch(3, 2, 4, 0, 0.5);
    net.Branch(4, 4, 3, 0, 5);        // rises too, with little air
    net.Branch(5, 3, 1, 0, 0.001, 60); // the fan
    TNetworkTables &t = net.t;
    t.BranchType[5] = btMainFan;
    // The study needs solved flows, and the additional depressions are copied only after the
    // solve.
    ASSERT_EQ(CalcTablesAir(t), crSolved);
    const TTable<double> before = t.BranchAuxDepression;

    TAscendingStability study;
    TCancelAfter progress;
    TScriptedPrompt prompt;
    ComputeAscendingStability(t, study, DefaultFireTime, progress);
    // The fire depressions the study adds while judging must not remain in the network.
    EXPECT_EQ(t.BranchAuxDepression, before);
    ASSERT_FALSE(study.Items.empty());

    // Either fire drives its own path against the other's.
    EXPECT_EQ(study.Items, (std::vector<int>{2, 4}));
    // A fire in branch 2 reverses both branches of the other path (3 and 4); a fire in branch 4
    // reverses only branch 2.
    EXPECT_EQ(study.ReversalPlaces, (std::vector<std::vector<int>>{{3, 4}, {2}}));
    // The third argument is the computation time the report prints under ВремяРасч, as the 90 case
    // in StabilityReport.DescendingValues shows.
    TStabilityReport report(t, study, 45);
    // The report's data set is walked like the print engine would, one row per listed working.
    for (report.udStability.First(); !report.udStability.Eof(); report.udStability.Next()) {
        // Row is 1-based, while ReversalPlaces is indexed from 0.
        const auto &places = study.ReversalPlaces[static_cast<std::size_t>(report.Row - 1)];
        QString verdict, numbers, nodes;
        report.UserFunction(QStringLiteral("Закл"), verdict);
        report.UserFunction(QStringLiteral("МестаОпрНомВет"), numbers);
        report.UserFunction(QStringLiteral("МестаОпрНУзКУз"), nodes);
        if (places.empty()) {
            EXPECT_EQ(verdict, QStringLiteral(" Устойчиво"));
            EXPECT_TRUE(numbers.isEmpty());
            EXPECT_TRUE(nodes.isEmpty());
        } else {
            EXPECT_EQ(verdict, QStringLiteral(" Не устойчиво"));
            QStringList expectNumbers, expectNodes;
            for (const int k : places) {
                expectNumbers << QString::number(k);
                // Nodes print as "start-end" of the branch as drawn, e.g. "2-4" for branch 3.
                expectNodes << QStringLiteral("%1-%2").arg(t.BranchStartNode[k]).arg(t.BranchEndNode[k]);
            }
            EXPECT_EQ(numbers, expectNumbers.join(QStringLiteral(", ")));
            EXPECT_EQ(nodes, expectNodes.join(QStringLiteral(", ")));
        }
    }
}

// Each drawing in drawings mirrors some branches; the study must see the same air and so give the
// same rows, places and depressions as the plain drawing.
TEST(AscendingStability, WorkingsDrawnAgainstTheirAir)
{
    // The air comes down the shaft 1→2 and rises to node 3 by the working
    // 2→3 and by the path 2→4→3, then leaves by the fan 3→5. Whichever way
    // the rising workings (and the rest) are drawn, a fire in them drives
    // their air upward: the same places reverse.
    const auto mine = [](const std::vector<int> &mirrored) {
        // Built on the heap and returned by pointer, so each case gets its own network.
        auto net = std::make_unique<TSmallNetwork>();
        net->Node(1, true, 0);
        net->Node(2, false, -100);
        net->Node(3, false, 0);
        net->Node(4, false, -100);
        net->Node(5, true, 0);
        net->Branch(1, 1, 2, 0, 0.01);
        net->Branch(2, 2, 3, 0, 0.01);
        net->Branch(3, 2, 4, 0, 0.5);
        net->Branch(4, 4, 3, 0, 5);
        net->Branch(5, 3, 5, 0, 0.001, 60);
        net->t.BranchType[5] = btMainFan;
        // Only branch 2 leaves warmer, so mirroring it also tests that its temperatures follow the
        // air rather than the drawing.
        net->t.BranchEndTemp[2] = 30; // the air leaves warmer than it came
        // An empty list draws the network as given; the plain run is the reference.
        MirrorBranches(net->t, mirrored);
        return net;
    };
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only return from functions
    // returning void and this lambda returns the study.
    const auto study = [](TNetworkTables &t) {
        EXPECT_EQ(CalcTablesAir(t), crSolved);
        const TTable<double> before = t.BranchAuxDepression;
        TAscendingStability s;
        TCancelAfter progress;
        TScriptedPrompt prompt;
        ComputeAscendingStability(t, s, DefaultFireTime, progress);
        EXPECT_EQ(t.BranchAuxDepression, before);
        return s;
    };
    auto drawn = mine({});
    const TAscendingStability expected = study(drawn->t);
    ASSERT_EQ(expected.Items, (std::vector<int>{2, 4}));
    // At least one row must have places, so matching places proves something beyond two empty
    // lists.
    ASSERT_FALSE(expected.ReversalPlaces[0].empty() && expected.ReversalPlaces[1].empty());
    // One rising working alone, then the other, then both, then every branch including the fan.
    const std::vector<std::vector<int>> drawings = {{2}, {4}, {2, 4}, {1, 2, 3, 4, 5}};
    for (const auto &mirrored : drawings) {
        auto net = mine(mirrored);
        const TAscendingStability s = study(net->t);
        EXPECT_EQ(s.Items, expected.Items) << mirrored.size();
        EXPECT_EQ(s.ReversalPlaces, expected.ReversalPlaces) << mirrored.size();
        for (const int b : s.Items)
            EXPECT_NEAR(s.MaxThermalDepression[b], expected.MaxThermalDepression[b], 1e-3) << mirrored.size();
    }
}

// Whole-metre lengths against fractional drops: 140.3 and 140.999 m over 140 m are judged as
// vertical; 141 m is not. 140.0 is the exact case.
TEST(StabilityStudies, ShaftsDroppingALittleMoreThanTheirLength)
{
    // Two shafts 140 m long (lengths are whole metres, altitudes are not)
    // joined by a level working; the air goes down the first and up the
    // second. A drop up to a metre beyond the length is a vertical shaft,
    // judged at 90°; a metre more cannot be a shaft of that length.
    const struct {
        double Drop;
        bool Judged;
    } cases[] = {{140.3, true}, {140.999, true}, {140.0, true}, {141.0, false}};
    for (const auto &c : cases) {
        TSmallNetwork net;
        TNetworkTables &t = net.t;
        net.Node(1, true, 0);
        // Both shaft bottoms share the drop, so the level working between them has no slope.
        net.Node(2, false, -c.Drop);
        net.Node(3, false, -c.Drop);
        net.Node(4, true, 0);
        net.Branch(1, 1, 2, 0, 0.02);
        net.Branch(2, 2, 3, 0, 0.05);
        // Unlike the earlier network, branch 3 is drawn with its air (3→4).
        net.Branch(3, 3, 4, 0, 0.02);
        net.Branch(4, 4, 1, 0, 0.001, 150);
        t.BranchType[4] = btMainFan;
        for (const int b : {1, 3})
            t.BranchLength[b] = 140;
        t.BranchLength[2] = 500;
        ASSERT_EQ(CalcTablesAir(t), crSolved);
        TScriptedPrompt prompt;
        TCancelAfter progress;

        TDescendingStability down;
        ASSERT_EQ(ComputeDescendingStability(t, down, {}, progress), crSolved);
        TAscendingStability up;
        ComputeAscendingStability(t, up, DefaultFireTime, progress);
        // When not judged, both shafts are reported as lacking data, and the slope text is empty
        // because no slope exists.
        if (!c.Judged) {
            EXPECT_TRUE(down.Items.empty()) << c.Drop;
            EXPECT_TRUE(up.Items.empty()) << c.Drop;
            // Nothing is queued, so each question takes the prompt's first button.
            ASSERT_EQ(prompt.Asked.size(), 2u) << c.Drop;
            EXPECT_TRUE(prompt.Asked[0].Text.startsWith(QStringLiteral("Ветви 1 - с нисходящим"))) << c.Drop;
            EXPECT_TRUE(prompt.Asked[1].Text.startsWith(QStringLiteral("Ветви 3 - с восходящим"))) << c.Drop;
            EXPECT_EQ(StabilitySlopeText(t, 1), QString());
            continue;
        }
        ASSERT_EQ(down.Items, std::vector<int>{1}) << c.Drop;
        ASSERT_EQ(up.Items, std::vector<int>{3}) << c.Drop;
        for (const int b : {1, 3}) {
            // Slopes print with a decimal comma and two places.
            EXPECT_EQ(StabilitySlopeText(t, b), QStringLiteral("90,00")) << c.Drop;
            TFireSeries vertical;
            // A reference series for a vertical shaft 140 m long at the branch's own flow. Its
            // last value must equal the study's maximum exactly, not just nearly.
            FireDepression(vertical, 140, 10, 90, t.BranchQ[b], 20);
            const double hmax = b == 1 ? down.MaxThermalDepression[b] : up.MaxThermalDepression[b];
            EXPECT_DOUBLE_EQ(hmax, vertical.Last()) << c.Drop << " " << b;
        }
        // At 90° the downcast shaft's fire overcomes the fan; at 1° it would not.
        EXPECT_EQ(down.Verdict[1], UnstableText) << c.Drop;
    }
}

// StabilityCellText renders row r (1-based), column c of a study from the network and study
// values. StoreStabilityCell parses edits back into the study and sets Edited only on success.
TEST(StabilityTable, CellsEditsAndDeletion)
{
    TSmallNetwork net;
    net.Node(1, true, 100);
    net.Node(2, false, 90);
    // Branch 7 carries −2, so its air goes from node 2 to node 1.
    net.Branch(7, 1, 2, -2);
    net.Branch(8, 2, 1, 5);
    TNetworkTables &t = net.t;
    SetBranchName(t, 7, QStringLiteral("Уклон"));
    // Branch 8 gets no length and no area, so its derived cells come out empty.
    t.BranchLength[8] = 0;
    t.BranchArea[8] = 0;
    TDescendingStability study;
    study.Items = {7, 8};
    study.MaxThermalDepression[7] = 12.5;
    study.Verdict[7] = StableText;

    // Headers are built from column and header-line index, e.g. column 3's third line is " м".
    EXPECT_EQ(StabilityHeaderText(3, 2), QStringLiteral(" м"));
    EXPECT_EQ(StabilityHeaderText(7, 0), QStringLiteral("ТЕМП.В "));
    EXPECT_EQ(StabilityHeaderText(11, 1), QStringLiteral("ПО УСТОЙЧИ-"));
    const QStringList row1 = [&] {
        QStringList cells;
        for (int c = 0; c < StabilityColumns; ++c)
            cells << StabilityCellText(t, study, 1, c);
        return cells;
    }();
    // Length 100, area 10 and a 10 m drop give slope asin(10/100) = 5.74° and velocity −2 / 10 =
    // −0.20. The parallel temperature and two depressions are unset and shown blank; 12.5 shows as
    // "12,50".
    EXPECT_EQ(row1, (QStringList{"1", "Уклон (7)", "1 - 2", "100", "5,74", "10,00", "-0,20", "", "12,50", "", "",
                                 "Устойчиво"}));
    EXPECT_EQ(StabilityCellText(t, study, 2, 3), QString());  // no length
    EXPECT_EQ(StabilityCellText(t, study, 2, 5), QString());  // no area
    EXPECT_EQ(StabilityCellText(t, study, 2, 6), QString());
    // An unset verdict cell shows two spaces, not an empty string.
    EXPECT_EQ(StabilityCellText(t, study, 2, 11), QStringLiteral("  "));
    study.MaxThermalDepression[8] = 1234567;
    // A value too wide for the fixed form switches to exponent notation.
    EXPECT_TRUE(StabilityCellText(t, study, 2, 8).contains(u'E'));

    TScriptedPrompt prompt;
    // Column 10 takes a number; "abc" is refused with an error and changes nothing, so Edited
    // stays false.
    EXPECT_FALSE(StoreStabilityCell(study, 1, 10, QStringLiteral("abc")));
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Недопустимое значение"));
    EXPECT_EQ(prompt.Asked[0].Caption, QStringLiteral("ОШИБКА"));
    EXPECT_FALSE(study.Edited);
    // Comma decimals are accepted: "18,5" becomes 18.5 for branch 7's parallel temperature.
    EXPECT_TRUE(StoreStabilityCell(study, 1, 7, QStringLiteral("18,5")));
    EXPECT_TRUE(StoreStabilityCell(study, 1, 10, QString()));  // empty keeps the number
    EXPECT_TRUE(StoreStabilityCell(study, 2, 11, QString()));  // the verdict may be emptied
    EXPECT_TRUE(study.Edited);
    EXPECT_EQ(study.ParallelTemperature[7], 18.5);
    // The raised critical depression was never set, and the empty edit left it at 0.
    EXPECT_EQ(study.RaisedCriticalDepression[7], 0);
    EXPECT_EQ(study.Verdict[8], QString());
    EXPECT_EQ(StabilityCellText(t, study, 1, 7), QStringLiteral("18,50"));

    EXPECT_EQ(DeleteStabilityQuestion(7), QStringLiteral("Удалить ветвь 7?"));
    // Rows are positions: removing row 1 makes branch 8 row 1, and the number column is recomputed
    // from the position.
    DeleteStabilityItem(study, 1);
    EXPECT_EQ(study.Items, std::vector<int>{8});
    EXPECT_EQ(StabilityCellText(t, study, 1, 0), QStringLiteral("1"));
}

// A kept study follows its workings through the network's held places:
// renumbers (a chain through a freed number among them) carry each row's
// results and typed values to the working's number now, in number order; a
// working deleted leaves the study, said by the text its row read as, and a
// new working at its number is none of it; a table's "Отмена" (the tables
// put back whole) brings the row back.
TEST(StabilityTable, RowsFollowTheirWorkingsWithTheirResults)
{
    // Gives each working distinct values (b, 10b, 100b, b + 0.5, "вывод b", 1000b) so any mix-up
    // between rows shows in the text.
    const auto study = [](TNetworkTables &t) {
        TDescendingStability s;
        s.Items = {7, 8, 9};
        for (const int b : s.Items) {
            SetBranchName(t, b, QStringLiteral("Уклон %1").arg(b));
            s.MaxThermalDepression[b] = b;
            s.CriticalDepression[b] = 10 * b;
            s.RaisedCriticalDepression[b] = 100 * b;
            s.ParallelTemperature[b] = b + 0.5;
            s.Verdict[b] = QStringLiteral("вывод %1").arg(b);
            s.ReversalMinute[b] = 1000 * b;
        }
        s.Edited = true;
        // Marks the study's workings in the network, so later renumbers and deletions can be
        // traced back to the rows.
        HoldStudyPlaces(t, s);
        return s;
    };
    // Each row as "number: name, results".
    const auto rows = [](const TNetworkTables &t, const TDescendingStability &s) {
        QStringList seen;
        for (const int b : s.Items)
            seen << QStringLiteral("%1: %2 %3 %4 %5 %6 %7 %8")
                        .arg(b)
                        .arg(GetBranchName(t, b))
                        .arg(s.MaxThermalDepression[b])
                        .arg(s.CriticalDepression[b])
                        .arg(s.RaisedCriticalDepression[b])
                        .arg(s.ParallelTemperature[b])
                        .arg(s.Verdict[b])
                        .arg(s.ReversalMinute[b]);
        return seen;
    };
    const auto make = [] {
        auto net = std::make_unique<TSmallNetwork>();
        // Only branches are created; the nodes come from the branch ends.
        net->Branch(7, 1, 2);
        net->Branch(8, 2, 3);
        net->Branch(9, 3, 4);
        return net;
    };
    const struct
    {
        const char *Name;
        std::function<void(TNetworkTables &)> Edit;
        QStringList Rows;
        QStringList Lost;
    } cases[] = {
        {"nothing changed", [](TNetworkTables &) {},
         {"7: Уклон 7 7 70 700 7.5 вывод 7 7000", "8: Уклон 8 8 80 800 8.5 вывод 8 8000",
          "9: Уклон 9 9 90 900 9.5 вывод 9 9000"},
         {}},
        {"a chain through a freed number",
         [](TNetworkTables &t) {
             // 7 moves to the free 20 first, then 9 takes the freed 7. The rows end up 7 (was 9),
             // 8, 20 (was 7), sorted by number.
             MoveBranchEntry(t, 7, 20);
             MoveBranchEntry(t, 9, 7);
         },
         {"7: Уклон 9 9 90 900 9.5 вывод 9 9000", "8: Уклон 8 8 80 800 8.5 вывод 8 8000",
          "20: Уклон 7 7 70 700 7.5 вывод 7 7000"},
         {}},
        {"deleted, its number given to a new working",
         [](TNetworkTables &t) {
             // The new working at 8 gets the same ends, but is not the held one, so its row is
             // dropped.
             DestroyBranch(t, 8);
             CreateBranch(t, 8);
             t.BranchStartNode[8] = 2;
             t.BranchEndNode[8] = 3;
         },
         {"7: Уклон 7 7 70 700 7.5 вывод 7 7000", "9: Уклон 9 9 90 900 9.5 вывод 9 9000"},
         {"Уклон 8 (8)"}},
        {"deleted in a table left with Отмена",
         [](TNetworkTables &t) {
             // A full copy of the tables, held on the heap; assigning it back restores the held
             // places too, so nothing counts as lost.
             const auto backup = std::make_unique<TNetworkTables>(t);
             DestroyBranch(t, 8);
             t = *backup;
         },
         {"7: Уклон 7 7 70 700 7.5 вывод 7 7000", "8: Уклон 8 8 80 800 8.5 вывод 8 8000",
          "9: Уклон 9 9 90 900 9.5 вывод 9 9000"},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto net = make();
        TNetworkTables &t = net->t;
        TDescendingStability s = study(t);
        c.Edit(t);
        // FollowStudyPlaces returns the lost rows by the text their name cell read as, e.g. "Уклон
        // 8 (8)".
        EXPECT_EQ(FollowStudyPlaces(t, s), c.Lost);
        EXPECT_EQ(rows(t, s), c.Rows);
        // Following keeps the edited flag as it was.
        EXPECT_TRUE(s.Edited);
        // Followed again, nothing moves; released, no working keeps a place.
        EXPECT_EQ(FollowStudyPlaces(t, s), QStringList());
        EXPECT_EQ(rows(t, s), c.Rows);
        ReleaseStudyPlaces(t);
        // After releasing, every entry of HeldStudyPlace must be 0.
        EXPECT_TRUE(std::all_of(t.HeldStudyPlace.begin(), t.HeldStudyPlace.end(), [](int p) { return p == 0; }));
    }
}

// GetValue fills the print engine's named values for the current row, and leaves the Variant
// untouched for names it does not serve. The preset "как было" detects that.
TEST(StabilityReport, DescendingValues)
{
    TSmallNetwork net;
    net.Node(1, true, 0);
    net.Node(2, false, 0);
    net.Branch(3, 1, 2, 4);
    TNetworkTables &t = net.t;
    // No area and no length leave the velocity and the slope without values.
    t.BranchArea[3] = 0;
    t.BranchLength[3] = 0; // no slope from the altitudes either
    TDescendingStability study;
    study.Items = {3};
    study.ParallelTemperature[3] = 21;
    study.CriticalDepression[3] = 7.5;
    study.ReversalMinute[3] = 12;
    study.Verdict[3] = UnstableText;
    TStabilityReport report(t, study);
    // The report must still give its one row after the study's list is emptied.
    study.Items.clear(); // rows deleted later are still in an open chooser
    report.udStability.First();
    ASSERT_FALSE(report.udStability.Eof());

    const auto value = [&report](const char *name) {
        Variant v = QStringLiteral("как было");
        report.GetValue(QString::fromUtf8(name), v);
        return v;
    };
    EXPECT_EQ(value("Нпп"), Variant(1));
    EXPECT_EQ(value("НомерВетви"), Variant(3));
    EXPECT_EQ(value("Закл"), Variant(UnstableText));
    // The parallel temperature is given as formatted text, while the critical depression and the
    // minute stay numbers.
    EXPECT_EQ(value("ТемпПарал"), Variant(QStringLiteral("21,00")));
    EXPECT_EQ(value("КритДепрБМер"), Variant(7.5));
    EXPECT_EQ(value("ВремяОпр"), Variant(12));
    // A descending report has no computation time, so the value is empty text.
    EXPECT_EQ(value("ВремяРасч"), Variant(QString()));
    EXPECT_EQ(value("УгНакл"), Variant(QString()));   // stored 361, level ends
    EXPECT_EQ(value("СкорВозд"), Variant(QString())); // no area
    // Reversal places belong to the ascending report; the descending one leaves this name alone.
    EXPECT_EQ(value("МестаОпрНомВет"), Variant(QStringLiteral("как было")));

    QString unknown = QStringLiteral("как было");
    // On a descending report an unknown user function leaves its result as it was.
    report.UserFunction(QStringLiteral("Нечто"), unknown);
    EXPECT_EQ(unknown, QStringLiteral("как было"));
    TAscendingStability ascending;
    ascending.Items = {3};
    ascending.ReversalPlaces = {{}};
    TStabilityReport up(t, ascending, 90);
    up.udStability.First();
    // The ascending report clears the result of an unknown function to empty text instead.
    up.UserFunction(QStringLiteral("Нечто"), unknown);
    EXPECT_EQ(unknown, QString());
    // A working without reversal places.
    QString verdict, places = QStringLiteral("как было");
    // Ascending verdicts come from the places list: an empty list reads " Устойчиво" with a
    // leading space.
    up.UserFunction(QStringLiteral("Закл"), verdict);
    up.UserFunction(QStringLiteral("МестаОпрНазвВет"), places);
    EXPECT_EQ(verdict, QStringLiteral(" Устойчиво"));
    EXPECT_EQ(places, QString());
    Variant minutes;
    up.GetValue(QStringLiteral("ВремяРасч"), minutes);
    EXPECT_EQ(minutes, Variant(90));
    // One listed working, one row: the next step ends the data set.
    up.udStability.Next();
    EXPECT_TRUE(up.udStability.Eof());
}
