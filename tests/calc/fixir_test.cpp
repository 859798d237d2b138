#include "calc/fixir.h"

#include "calc/vent_boost.h"
#include "four_branches.h"
#include "mirror_network.h"
#include "model/scheme_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class Fixir : public ::testing::Test
{
protected:
    void SetUp() override { MakeFourBranches(t); }
    // Opens the study on the network's own resistance and fixed-value tables.
    TFixirStudy &Open()
    {
        study = std::make_unique<TFixirStudy>(t);
        study->Open(t.BranchR, t.BranchRequiredFlow, t.BranchFixedDepression);
        study->FixirCount();
        return *study;
    }
    std::unique_ptr<TNetworkTables> holder = std::make_unique<TNetworkTables>();
    TNetworkTables &t = *holder;
    std::unique_ptr<TFixirStudy> study;
};

TEST_F(Fixir, Classification)
{
    struct Case
    {
        double R, Qf, Hf, H;
        double Rc, Hadd;
        bool FixedFlow, FixedDepression, NoInformation, ToCompute;
    };
    const Case cases[] = {
        {0, 2, 0, 5, 9005.0 / 4, 9005, true, false, false, true},
        {0, 0.5, 0, 0, 1000 / 0.25, 1000, true, false, false, true},
        {0, 6, 0, 0, 200000.0 / 36, 200000, true, false, false, true},
        {0, 10, 20, 0, 0.2, 0, true, false, false, true},
        {0, 10, 20, 5, 0.2, 5, true, false, false, true},  // a fan keeps its own depression
        {0, 0.001, 50, 0, 999, 0, true, false, false, true},
        {0, 0, 30, 12, 0.00001, -18, false, true, false, true},
        {0.3, 10, 20, 0, 0.2, 0, true, false, false, false},  // R > 0 is never computed
        {0, 0, 0, 0, 0, 0, false, false, true, false},
        // The unset markers are no data, not a required flow of 1e-7.
        {0, ValueNotGiven, ValueNotGiven, 0, 0, 0, false, false, true, false},
    };
    for (const Case &c : cases) {
        t.BranchR[3] = c.R;
        t.BranchRequiredFlow[3] = c.Qf;
        t.BranchFixedDepression[3] = c.Hf;
        t.BranchAuxDepression[3] = c.H;
        const FixirStudyTables &s = Open().Tables;
        SCOPED_TRACE(testing::Message() << "R " << c.R << " Qf " << c.Qf << " Hf " << c.Hf);
        EXPECT_DOUBLE_EQ(s.Rc[3], c.Rc);
        EXPECT_DOUBLE_EQ(s.Hadd[3], c.Hadd);
        EXPECT_EQ(s.FixedFlow[3] != 0, c.FixedFlow);
        EXPECT_EQ(s.FixedDepression[3] != 0, c.FixedDepression);
        EXPECT_EQ(s.NoInformation[3] != 0, c.NoInformation);
        EXPECT_EQ(s.ToCompute[3] != 0, c.ToCompute);
    }
}

TEST_F(Fixir, DerivesTheResistanceOfARequiredFlowOrDepression)
{
    t.BranchR[3] = 0;
    t.BranchRequiredFlow[3] = 30;
    TFixirStudy &s = Open();
    TFixirOutcome out = s.Start();
    EXPECT_TRUE(out.Computed);
    EXPECT_TRUE(out.Warning.isEmpty());
    EXPECT_NEAR(s.Tables.R[3], 0.0744, 0.0001);
    EXPECT_NEAR(s.Tables.Qc[3], 30.0, 0.05);
    EXPECT_EQ(s.Tables.DiscrepantCount, 0);
    EXPECT_TRUE(s.Row(3)[fcQc].startsWith(QStringLiteral("30,0")));
    // The derived resistance is no longer 0.
    out = s.Start();
    EXPECT_FALSE(out.Computed);
    EXPECT_TRUE(out.Warning.startsWith(QStringLiteral("Все значения сопротивлений заданы!\rРасчет НЕ ПРОИЗВОДИТСЯ!")));
    // Nothing reached the network before write-back.
    EXPECT_EQ(t.BranchR[3], 0);

    t.BranchRequiredFlow[3] = 0;
    t.BranchFixedDepression[3] = 40;
    TFixirStudy &d = Open();
    EXPECT_TRUE(d.Start().Computed);
    EXPECT_NEAR(d.Tables.R[3], 0.0200, 0.0001);
    EXPECT_NEAR(d.Row(3)[fcHc].replace(u',', u'.').toDouble(), 40, 0.1);
    TTable<double> r{}, qf{}, hf{};
    d.WriteBack(r, qf, hf);
    EXPECT_EQ(r[3], d.Tables.R[3]);
    EXPECT_EQ(hf[3], 40);
    EXPECT_EQ(r[1], 0.01);
}

// A branch with a depression of its own (the fan of 200, the network's only
// one) keeps it in both solves, whatever is given of it: its resistance is
// the one that, with that depression, meets what was given. A fixed
// depression is met across its resistance; its row shows what the branch
// drops in the network, that less the fan's 200.
TEST_F(Fixir, AFanKeepsItsOwnDepressionInTheStudy)
{
    struct Case
    {
        double Qf, Hf;
        double R, Qc, Hc;
    };
    const Case cases[] = {
        // 200 / 60² less the 0.0225 of the rest of the line; the first
        // solve's large head gives 59.99 rather than 60 exactly.
        {60, 0, 200.0 / 3600 - 0.0225, 60, 60 * 60 * (200.0 / 3600 - 0.0225) - 200},
        // 150 across the resistance at the flow that the fan's other 50
        // drive through the rest of the line (0.0225) and the first solve's
        // provisional 0.00001.
        {0, 150, 150 / (50 / 0.02251), std::sqrt(200 / (0.0225 + 150 / (50 / 0.02251))), -50},
        // Both, at what the network has now: its own 0.02 and its own air.
        {68.6, 94.12, 0.02, 68.6, 94.12 - 200},
    };
    const auto number = [](const QString &text) { return text.trimmed().replace(u',', u'.').toDouble(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "Qf " << c.Qf << " Hf " << c.Hf);
        t.BranchR[4] = 0;
        t.BranchRequiredFlow[4] = c.Qf;
        t.BranchFixedDepression[4] = c.Hf;
        TFixirStudy &s = Open();
        const TFixirOutcome out = s.Start();
        EXPECT_TRUE(out.Computed);
        EXPECT_TRUE(out.Warning.isEmpty()) << out.Warning.toStdString();
        EXPECT_NEAR(s.Tables.R[4], c.R, 5e-5);
        EXPECT_NEAR(s.Tables.Qc[4], c.Qc, 0.05);
        EXPECT_NEAR(number(s.Row(4)[fcHc]), c.Hc, 0.1);
        EXPECT_EQ(s.Row(4)[fcError], QString());
        EXPECT_EQ(s.Tables.H[4], 200);
    }
}

TEST_F(Fixir, ImpossibleCalculationsRestoreTheWorkingTables)
{
    // A zero-resistance branch without data.
    t.BranchR[3] = 0;
    TFixirStudy &s = Open();
    TFixirOutcome out = s.Start();
    EXPECT_EQ(out.Warning,
              QStringLiteral("Расчет НЕВОЗМОЖЕН!\rИмеются ветви без информации для расчета!..."));
    EXPECT_EQ(out.List, flNoInformation);
    EXPECT_EQ(s.Rows(flNoInformation), std::vector<int>{3});

    // A required flow in a branch that no air reaches: no resistance gives
    // it one, and no division by its zero flow.
    for (int n : {5, 6})
        CreateNode(t, n);
    const auto island = [&](int b, int from, int to, double r) {
        CreateBranch(t, b);
        t.BranchStartNode[b] = static_cast<std::int16_t>(from);
        t.BranchEndNode[b] = static_cast<std::int16_t>(to);
        t.BranchR[b] = r;
    };
    island(5, 5, 6, 0);
    island(6, 6, 5, 0.1);
    t.BranchR[3] = 0.05;
    t.BranchRequiredFlow[5] = 3;
    TFixirStudy &z = Open();
    out = z.Start();
    EXPECT_FALSE(out.Computed);
    EXPECT_EQ(out.List, flNegative);
    EXPECT_TRUE(out.Warning.startsWith(QStringLiteral("В данной сети обеспечить заданные\r")));
    EXPECT_EQ(z.Rows(flNegative), std::vector<int>{5});
    EXPECT_EQ(z.Tables.R[5], 0);
    EXPECT_EQ(z.Tables.H, z.Tables.HOpen);
}

// A branch drawn against its air gets the resistance, the flow and the
// verdicts that it gets drawn along it, its flow and depression shown with
// the drawing's signs; the tables' flows, solved or all 0, do not matter.
TEST_F(Fixir, ABranchDrawnEitherWayGetsTheSameResistance)
{
    struct Case
    {
        int Branch;
        double Qf, Hf;
        bool Computed;
    };
    const Case cases[] = {
        {3, 30, 0, true},    // a required flow
        {3, 0, 40, true},    // a fixed depression
        {3, 10, 20, true},   // both
        {3, 0.5, 0, true},   // a flow below 1, a small head
        {4, 60, 0, true},    // the fan's branch: its own depression turns with it
        {4, 0, 150, true},
        {1, 200, 0, false},  // more than the fan gives: impossible either way
    };
    const auto number = [](const QString &text) { return text.trimmed().replace(u',', u'.').toDouble(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "branch " << c.Branch << " Qf " << c.Qf << " Hf " << c.Hf);
        struct TSeen
        {
            TFixirOutcome Out;
            double R = 0;
            QStringList Row;
        };
        const auto run = [&](bool mirrored, bool solved) {
            MakeFourBranches(t);
            if (mirrored)
                MirrorBranches(t, {c.Branch});
            t.BranchR[c.Branch] = 0;
            t.BranchRequiredFlow[c.Branch] = c.Qf;
            t.BranchFixedDepression[c.Branch] = c.Hf;
            if (solved)
                SolveOwnTables(t);
            TFixirStudy &s = Open();
            TSeen seen{s.Start(), s.Tables.R[c.Branch], s.Row(c.Branch)};
            return seen;
        };
        const TSeen drawn = run(false, true);
        for (const bool solved : {false, true}) {
            SCOPED_TRACE(solved ? "solved" : "flows all 0");
            EXPECT_EQ(run(false, solved).Row, drawn.Row);
            const TSeen turned = run(true, solved);
            EXPECT_EQ(turned.Out.Computed, drawn.Out.Computed);
            EXPECT_EQ(turned.Out.Warning, drawn.Out.Warning);
            EXPECT_EQ(turned.Out.List, drawn.Out.List);
            EXPECT_NEAR(turned.R, drawn.R, 1e-9 * std::max(1.0, drawn.R));
            EXPECT_EQ(turned.Row[fcR], drawn.Row[fcR]);
            EXPECT_EQ(turned.Row[fcError], drawn.Row[fcError]);
            for (int column : {fcQc, fcHc})
                EXPECT_NEAR(number(turned.Row[column]), -number(drawn.Row[column]), 0.011) << column;
        }
        EXPECT_EQ(drawn.Out.Computed, c.Computed) << drawn.Out.Warning.toStdString();
    }
}

// Branches of the sample sized together, each at R 0 with the flow it
// carries ("Qф") or the depression across it ("Hф"), as typed into the
// study's table: each set gets the resistances the study has always given it
// on the sample as drawn, and the same with its branches drawn the other way
// and from flows all 0; a set that no resistances satisfy is refused on each.
// A main airway sized with a door beside it is no longer nearly closed while
// the door's air is found: its air is the air of the mine.
TEST(FixirSample, BranchesSizedTogetherGetTheSameResistancesOnEitherDrawing)
{
    struct TSized
    {
        int Branch;
        double Qf, Hf, R;
    };
    struct Case
    {
        const char *Name;
        std::vector<TSized> Set;
        std::vector<int> Negative;  // the list of a refused set
    };
    const Case cases[] = {
        {"the main crosscut and the doors of crosscut 2",
         {{8, 90, 0, 0.0041345991857551908}, {32, 1.25, 0, 29.871844309662166}}, {}},
        {"an airway and a door", {{3, 95.99, 0, 0.0030031931335873169}, {10, 3.93, 0, 5.9357189400672379}}, {}},
        {"an airway and a regulator", {{14, 73.11, 0, 0.0030006225709983719}, {41, 14.71, 0, 0.12004960302202985}}, {}},
        {"another airway and regulator",
         {{30, 79.66, 0, 0.0034929586784468417}, {55, 20.43, 0, 0.020043241372708336}}, {}},
        {"three branches",
         {{10, 3.63, 0, 8.0880379081749005}, {3, 100.37, 0, 0.00047920313749031382}, {47, 13.2, 0, 0.0971221925596851}},
         {}},
        {"three branches and a door",
         {{22, 20.46, 0, 0.010156439991729388}, {34, 1.18, 0, 43.651956542467161}, {63, 11.69, 0, 0.28061002040274585}},
         {}},
        {"two fixed depressions", {{30, 0, 25.47, 0.0041246786919723593}, {56, 0, 28.12, 12.876670589235253}}, {}},
        {"a flow and a depression", {{8, 90, 0, 0.0061061231063814468}, {33, 0, 3, 0.0066685504665084574}}, {}},
        {"more than the mine gives", {{26, 33.25, 0, 0}, {3, 113.18, 0, 0}}, {3}},
        {"three flows that do not go together", {{16, 63.26, 0, 0}, {27, 52.69, 0, 0}, {34, 1.21, 0, 0}}, {16}},
    };
    auto sample = std::make_unique<TNetworkTables>();
    TSchemeDocument doc;
    ReadMineFile(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine"), *sample, doc);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int> set;
        for (const TSized &s : c.Set)
            set.push_back(s.Branch);
        for (const bool turned : {false, true}) {
            for (const bool solved : {true, false}) {
                SCOPED_TRACE(std::string(turned ? "turned" : "as drawn") + (solved ? ", solved" : ", flows all 0"));
                auto t = std::make_unique<TNetworkTables>(*sample);
                if (turned)
                    MirrorBranches(*t, set);
                if (!solved)
                    t->BranchQ.fill(0);
                TFixirStudy study(*t);
                study.Open(t->BranchR, t->BranchRequiredFlow, t->BranchFixedDepression);
                study.FixirCount();
                for (const TSized &s : c.Set) {
                    study.SetCell(s.Branch, fcR, 0);
                    study.SetCell(s.Branch, fcQf, s.Qf);
                    study.SetCell(s.Branch, fcHf, s.Hf);
                }
                const TFixirOutcome out = study.Start();
                EXPECT_EQ(out.Computed, c.Negative.empty()) << out.Warning.toStdString();
                if (!c.Negative.empty()) {
                    EXPECT_EQ(out.List, flNegative);
                    EXPECT_EQ(study.Rows(flNegative), c.Negative);
                }
                for (const TSized &s : c.Set) {
                    // The solves of a drawing and of its mirror agree within
                    // the solver's tolerance.
                    const double tolerance = turned ? 1e-9 * s.R : 0;
                    EXPECT_NEAR(study.Tables.R[s.Branch], s.R, tolerance) << s.Branch;
                }
            }
        }
    }
}

// A fan sized alone: its own depression stays in the second solve, and R
// about 0.004 gives it its 100 m³/s, drawn either way.
TEST(FixirSample, AFanGetsTheResistanceOfItsRequiredFlowOnEitherDrawing)
{
    auto sample = std::make_unique<TNetworkTables>();
    TSchemeDocument doc;
    ReadMineFile(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine"), *sample, doc);
    const int fan = 4;
    ASSERT_GT(sample->BranchAuxDepression[fan], 0);
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "as drawn");
        auto t = std::make_unique<TNetworkTables>(*sample);
        if (turned)
            MirrorBranches(*t, {fan});
        TFixirStudy study(*t);
        study.Open(t->BranchR, t->BranchRequiredFlow, t->BranchFixedDepression);
        study.FixirCount();
        study.SetCell(fan, fcR, 0);
        study.SetCell(fan, fcQf, 100);
        const TFixirOutcome out = study.Start();
        EXPECT_TRUE(out.Computed) << out.Warning.toStdString();
        EXPECT_EQ(study.Row(fan)[fcR], QStringLiteral("0,00420"));
        EXPECT_NEAR(std::fabs(study.Tables.Qc[fan]), 100, 0.05);
    }
}

// Whatever is given of a branch, with a depression of its own (the main fan
// 4, the local fans 59 and 65) or without (the airway 3, the door 32), and
// on either drawing: typed at what the mine has now, it gets its own
// resistance back and no warning. Each fan given its depression, sized
// together with the airway, leaves the mine around them as it is.
TEST(FixirSample, GivenTheMinesOwnValuesEachBranchGetsItsOwnResistance)
{
    struct TBranchNow
    {
        int Branch;
        double Qf, Hf;  // its flow and the depression across its resistance, as typed
        double R;
        bool Own;  // a depression of its own
    };
    const TBranchNow branches[] = {
        {4, 108.12, 9.35, 0.0008, true},  {59, 5.63, 19.02, 0.6, true}, {65, 5.42, 17.6, 0.6, true},
        {3, 95.99, 27.64, 0.003, false}, {32, 1.25, 47.19, 30, false},
    };
    enum TGiven { gFlow, gBoth, gDepression };
    auto sample = std::make_unique<TNetworkTables>();
    TSchemeDocument doc;
    ReadMineFile(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine"), *sample, doc);
    const auto run = [&](const std::vector<std::pair<TBranchNow, TGiven>> &set, bool turned) {
        std::vector<int> numbers;
        for (const auto &[b, given] : set)
            numbers.push_back(b.Branch);
        auto t = std::make_unique<TNetworkTables>(*sample);
        if (turned)
            MirrorBranches(*t, numbers);
        TFixirStudy study(*t);
        study.Open(t->BranchR, t->BranchRequiredFlow, t->BranchFixedDepression);
        study.FixirCount();
        for (const auto &[b, given] : set) {
            study.SetCell(b.Branch, fcR, 0);
            study.SetCell(b.Branch, fcQf, given == gDepression ? 0 : b.Qf);
            study.SetCell(b.Branch, fcHf, given == gFlow ? 0 : b.Hf);
        }
        const TFixirOutcome out = study.Start();
        EXPECT_TRUE(out.Computed);
        EXPECT_TRUE(out.Warning.isEmpty()) << out.Warning.toStdString();
        for (const auto &[b, given] : set) {
            EXPECT_NEAR(study.Tables.R[b.Branch], b.R, 0.03 * b.R) << b.Branch;
            EXPECT_EQ(study.Row(b.Branch)[fcError], QString()) << b.Branch;
        }
    };
    for (const TBranchNow &b : branches) {
        ASSERT_EQ(sample->BranchAuxDepression[b.Branch] != 0, b.Own) << b.Branch;
        for (const TGiven given : {gFlow, gBoth, gDepression})
            for (const bool turned : {false, true}) {
                SCOPED_TRACE(testing::Message() << "branch " << b.Branch << " given " << int(given)
                                                << (turned ? " turned" : " as drawn"));
                run({{b, given}}, turned);
                if (b.Own && given != gFlow)
                    run({{b, given}, {branches[3], gFlow}}, turned);
            }
    }
}

TEST_F(Fixir, PreliminaryCheck)
{
    EXPECT_TRUE(Open().ContrInform());
    t.BranchAuxDepression[4] = 0.9;  // too little draught
    EXPECT_FALSE(Open().ContrInform());
    t.BranchAuxDepression[4] = 200;
    t.BranchEndNode[2] = 2;  // a loop
    EXPECT_FALSE(Open().ContrInform());
    t.BranchEndNode[2] = 0;  // a missing end
    EXPECT_FALSE(Open().ContrInform());
    ClearAllItems(t);
    EXPECT_FALSE(Open().ContrInform());
    EXPECT_EQ(FixirTopologyWarning(),
              QStringLiteral("В схема ОШИБКИ топологии или \rотсутствуют источники тяги !\rЗадание СНИМАЕТСЯ!..."));
}

TEST(FixirCell, Validation)
{
    const QString range = QStringLiteral("Число вне допустимого диапазона: \r от 0 до ");
    const QString notNumber = QStringLiteral("Число набрано неверно!\r(Пользуйтесь цифровыми клавишами,\r"
                                             "дробная часть отделяется от целой - запятой !)");
    struct Case
    {
        int Column;
        const char *Text;
        TFixirCellCheck Check;
        double Value;
        QString Message;
    };
    const Case cases[] = {
        {fcQf, "", fcValid, 0, {}},
        {fcQf, "      ", fcValid, 0, {}},
        {fcQf, "1,5", fcValid, 1.5, {}},
        {fcHf, "800", fcValid, 800, {}},
        {fcR, "9999", fcValid, 9999, {}},
        {fcQf, "-1", fcOutOfRange, 0, range + QStringLiteral("800,00 !")},
        {fcR, "10000", fcOutOfRange, 0, range + QStringLiteral("9999,00000 !")},
        {fcHf, "abc", fcNotANumber, 0, notNumber},
        {fcHf, "       ", fcNotANumber, 0, notNumber},
    };
    for (const Case &c : cases) {
        const TFixirCell cell = CheckFixirCell(c.Column, QString::fromUtf8(c.Text));
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(cell.Check, c.Check);
        EXPECT_EQ(cell.Value, c.Value);
        EXPECT_EQ(cell.Message, c.Message);
    }
}

// A flow's discrepancy is taken of the computed flow, a depression's of the
// given one; exactly ten per cent is still met.
TEST(FixirCell, Discrepancies)
{
    EXPECT_DOUBLE_EQ(FixirFlowDiscrepancy(11, 10), 10);
    EXPECT_FALSE(FixirFlowDiscrepancy(11, 10) > FixirTolerance);
    EXPECT_TRUE(FixirFlowDiscrepancy(11.01, 10) > FixirTolerance);
    EXPECT_DOUBLE_EQ(FixirDepressionDiscrepancy(10, 11), 10);
    EXPECT_FALSE(FixirDepressionDiscrepancy(10, 11) > FixirTolerance);
    EXPECT_TRUE(FixirDepressionDiscrepancy(10, 11.01) > FixirTolerance);
    EXPECT_DOUBLE_EQ(FixirDepressionDiscrepancy(50, -100), 300);
    EXPECT_DOUBLE_EQ(FixirFlowDiscrepancy(50, -100), 150);
}

} // namespace
