// The fire modelling window's rules without the window: the sample mine's
// fires, the input checks, the lists, texts and colours of the pages, the
// zone rectangle, the save exchange and the fire zone report's data.
#include "emergency/fire_model.h"
#include "emergency/fire_zone_report.h"
#include "platform/float_format.h"
#include "platform/prompt.h"
#include "mirror_network.h"
#include "sample_mine.h"
#include "small_network.h"
#include "../model/scheme_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>
#include <tuple>

namespace {

class FireModelOnSample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadSampleMine(t);
        ASSERT_FALSE(HasFatalFailure());
        model = std::make_unique<TFireModel>(t);
    }

    // The branch as the first page shows it, then the computation.
    bool ComputeAt(int b, bool thermal = true)
    {
        model->UseThermal = thermal;
        model->ShowFireBranch(b);
        return model->Compute(QString::number(b));
    }

    std::unique_ptr<TNetworkTables> tables = std::make_unique<TNetworkTables>();
    TNetworkTables &t = *tables;
    std::unique_ptr<TFireModel> model;
    TScriptedPrompt prompt;
};

bool Contains(const std::vector<int> &list, int b) { return std::find(list.begin(), list.end(), b) != list.end(); }

// A small mine for a working that rises from node 2 (300 m deep) to node 3
// (200 m deep): the surface nodes 1 and 4 and the intake 1→2. The caller
// joins 2 and 3 and adds the return to node 4.
void RisingMineIntake(TSmallNetwork &net)
{
    net.Node(1, true, 0);
    net.Node(2, false, -300);
    net.Node(3, false, -200);
    net.Node(4, true, 0);
    net.Branch(1, 1, 2, 0, 0.01);
}

} // namespace

TEST(FireBranchNumber, TypingIsFiltered)
{
    const struct {
        const char *typed, *left;
    } cases[] = {{"12a", "12"}, {"5001", "501"}, {"5000", "5000"}, {"a", ""}, {"-3", "-3"}, {"1-", "1"}, {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(FilterBranchNumberText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.left)) << c.typed;
}

TEST_F(FireModelOnSample, InputChecksNameWhatIsMissing)
{
    EXPECT_EQ(model->CheckInput(QStringLiteral("x")), fiNotNumber);
    EXPECT_TRUE(prompt.Asked.empty());

    EXPECT_EQ(model->CheckInput(QStringLiteral("999")), fiNoBranch);
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked.back().Text, QStringLiteral(" Ветвь 999 отсутсвует в сети выработок"));
    EXPECT_EQ(prompt.Asked.back().Flags & mb::IconMask, mb::IconError);

    const int b = 8;
    t.BranchAngle[b] = AngleNotGiven;
    t.BranchArea[b] = 0.05;
    EXPECT_FALSE(model->Compute(QStringLiteral("8")));
    EXPECT_EQ(prompt.Asked.back().Text, QStringLiteral("Недостаточно информации для решения задачи. Задайте  "
                                                       "площадь сечения, угол наклона в пожарной ветви."));
    EXPECT_FALSE(model->Computed());
    EXPECT_EQ(model->FireBranch(), 0);
}

TEST(FireModelInput, TheTemperatureOfTheAirEnteringTheWorkingMustBeGiven)
{
    // Intake 1→2, the rising working between 2 and 3 drawn with or against
    // its air, the return 3→4 with the main fan. −40 °C or below is "not
    // given"; only the end where the air enters counts.
    const QString start = QStringLiteral(" температуру начала");
    const QString end = QStringLiteral(" температуру конца");
    const struct
    {
        bool Against;
        double StartTemp, EndTemp;
        QString Missing;
    } cases[] = {
        {false, 20, TempNotGiven, {}},
        {false, TempNotGiven, 20, start},
        {false, -45, 20, start},
        {false, -60, -60, start},
        {true, TempNotGiven, 20, {}},
        {true, 20, TempNotGiven, end},
        {true, 20, -45, end},
        {true, -39.5, -60, end},
    };
    for (const auto &c : cases) {
        TSmallNetwork net;
        RisingMineIntake(net);
        if (c.Against)
            net.Branch(2, 3, 2, 0, 0.05);
        else
            net.Branch(2, 2, 3, 0, 0.05);
        net.Branch(3, 3, 4, 0, 0.01, 100);
        TNetworkTables &t = net.t;
        t.BranchType[3] = btMainFan;
        t.BranchLength[2] = 200;
        t.BranchAngle[2] = 30;
        t.BranchStartTemp[2] = c.StartTemp;
        t.BranchEndTemp[2] = c.EndTemp;
        ASSERT_TRUE(CalcAir(nullptr, t));
        ASSERT_EQ(t.BranchQ[2] < 0, c.Against);
        TScriptedPrompt prompt;
        TFireModel model(t);
        model.ShowFireBranch(2);
        const std::string what = (c.Against ? "against " : "with ") + std::to_string(c.StartTemp) + " "
                                 + std::to_string(c.EndTemp);
        TFireInputCheck check = fiOk;
        const bool computed = model.Compute(QStringLiteral("2"), &check);
        EXPECT_EQ(model.DescribeFireBranch(2).Angle, QStringLiteral("30,00")) << what;
        if (c.Missing.isEmpty()) {
            EXPECT_TRUE(computed) << what;
            EXPECT_TRUE(prompt.Asked.empty()) << what;
            EXPECT_GT(model.ThermalDepression, 0) << what;
            continue;
        }
        EXPECT_FALSE(computed) << what;
        EXPECT_EQ(check, fiIncomplete) << what;
        EXPECT_FALSE(model.Computed()) << what;
        ASSERT_EQ(prompt.Asked.size(), 1u) << what;
        EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Недостаточно информации для решения задачи. Задайте ")
                                            + c.Missing + QStringLiteral(" в пожарной ветви."))
            << what;
        EXPECT_EQ(prompt.Asked[0].Flags & mb::IconMask, mb::IconError) << what;
    }
}

TEST_F(FireModelOnSample, FireInTheMainCrosscut)
{
    ASSERT_EQ(t.BranchName[8], QStringLiteral("Главный квершлаг"));
    const auto normalQ = std::make_unique<TTable<double>>(t.BranchQ);
    ASSERT_TRUE(ComputeAt(8));
    EXPECT_EQ(model->FireBranch(), 8);
    ASSERT_FALSE(model->Zone1().empty());
    EXPECT_EQ(model->Zone1().front(), 8);

    // Zone 1 is listed under the normal flows, the emergency air under the fire's.
    model->FillZone1();
    EXPECT_EQ(t.BranchQ, *normalQ);
    EXPECT_EQ(model->Items().size(), model->Zone1().size());
    const std::vector<int> items = model->Items();
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
    model->FillEmergencyAir();
    EXPECT_EQ(t.BranchQ, model->EmergencyQ);
    EXPECT_EQ(int(model->Items().size()), BranchCount(t));

    // Ordered by the end nodes when the reports are.
    model->ReportStyle = 1;
    model->FillZone1();
    for (std::size_t k = 1; k < model->Items().size(); ++k) {
        const int a = model->Items()[k - 1], b = model->Items()[k];
        EXPECT_LE(t.BranchStartNode[a] * 5000 + t.BranchEndNode[a], t.BranchStartNode[b] * 5000 + t.BranchEndNode[b]);
    }

    // The rectangle holds every bend point of the zone.
    const TRect r = model->ZoneBounds();
    for (const int b : model->Zone1())
        for (const TTurn &p : *t.BranchTurns[b])
            EXPECT_TRUE(p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom) << b;
}

TEST_F(FireModelOnSample, DescendingSkipShaftReverses)
{
    ASSERT_TRUE(ComputeAt(1));
    EXPECT_EQ(model->VentKind, vtDescending);
    EXPECT_EQ(model->UpsetMinute, 4);
    EXPECT_NE(model->UpsetDepression, 0);
    ASSERT_FALSE(prompt.Asked.empty());
    EXPECT_TRUE(prompt.Asked.back().Text.startsWith(
        QStringLiteral("Внимание! При возникновении пожара в этой выработке, возможно через4 мин.")));
    EXPECT_TRUE(model->Zone2Visible());
    EXPECT_TRUE(model->UpsetLabel().startsWith(QStringLiteral("Возможно через 4 мин.")));
    EXPECT_TRUE(model->Zone2Message().startsWith(QStringLiteral("  Данная зона загазирования возможна")));
    EXPECT_TRUE(model->Zone2Message().contains(u'\n'));

    // The reversal places are exactly the branches whose flow changed sign.
    EXPECT_TRUE(model->FillReversals());
    EXPECT_TRUE(Contains(model->Items(), 1));
    for (int b = 1; b <= MaxBranchNo(t); ++b)
        if (BranchExist(t, b))
            EXPECT_EQ(Contains(model->Items(), b), FlowSign(model->NormalQ[b]) != FlowSign(model->EmergencyQ[b])) << b;

    // Row colours: the fire branch red, zone 1 yellow, zone 2 alone aqua, others none.
    EXPECT_EQ(model->RowColor(1), TColor(0x0000FF));
    for (const int b : model->Zone1())
        if (b != 1)
            EXPECT_EQ(model->RowColor(b), TColor(0x00FFFF)) << b;
    for (const int b : model->Zone2())
        if (!model->InZone1(b))
            EXPECT_EQ(model->RowColor(b), TColor(0xFFFF00)) << b;
    for (int b = 1; b <= MaxBranchNo(t); ++b)
        if (!model->InZone1(b) && !model->InZone2(b))
            EXPECT_FALSE(model->RowColor(b).has_value()) << b;

    // The smoke of the routes: zone 1, then what only zone 2 adds, unless zone 1 is shown.
    EXPECT_EQ(model->SmokeZone(fpZone1), model->Zone1());
    const TGasZoneList smoke = model->SmokeZone(fpZone2);
    for (const int b : model->Zone2())
        EXPECT_TRUE(Contains(smoke, b)) << b;
}

TEST_F(FireModelOnSample, SteadyBranchAndUnweightedAscent)
{
    ASSERT_TRUE(ComputeAt(35));
    EXPECT_FALSE(model->FillReversals());
    EXPECT_EQ(model->ReversalsLabel(), QStringLiteral("Сохраняется устойчивое проветривание"));
    EXPECT_TRUE(model->UpsetLabel().isEmpty());

    // An ascending branch without the thermal depression: zone 2 is zone 1.
    int ascending = 0;
    for (int b = 1; b <= MaxBranchNo(t) && !ascending; ++b) {
        model->ShowFireBranch(b);
        if (BranchExist(t, b) && model->VentKind == vtAscending && t.BranchAngle[b] >= 0 && t.BranchAngle[b] <= 90
            && t.BranchArea[b] >= 0.1)
            ascending = b;
    }
    ASSERT_NE(ascending, 0);
    ASSERT_TRUE(ComputeAt(ascending, false));
    EXPECT_FALSE(model->Zone2Visible());
    EXPECT_EQ(model->Zone2(), model->Zone1());
    EXPECT_EQ(model->EmergencyQ, model->NormalQ);
}

TEST_F(FireModelOnSample, EmergencyPageNamesOnlyTheFiresDepression)
{
    const QString base = QStringLiteral("Возможное аварийное воздухораспределение");
    // The main fan's channel: no thermal depression, whatever the fan's pressure.
    ASSERT_EQ(t.BranchName[4], QStringLiteral("Канал главного вентилятора"));
    ASSERT_NE(t.BranchAuxDepression[4], 0);
    ASSERT_TRUE(ComputeAt(4));
    EXPECT_EQ(model->ThermalDepression, 0);
    EXPECT_EQ(model->EmergencyAirLabel(), base);
    EXPECT_EQ(model->EmergencyH[4], model->NormalH[4]);

    // The skip shaft's fire names its own depression.
    ASSERT_TRUE(ComputeAt(1));
    ASSERT_GT(model->ThermalDepression, 0);
    const QString thermal = FloatToStrF(model->ThermalDepression, ffFixed, 9, 2);
    EXPECT_EQ(model->EmergencyAirLabel(),
              base + QStringLiteral(" при максимальной тепловой депрессии пожара ") + thermal + QStringLiteral(" даПа"));
    EXPECT_TRUE(model->Zone2Message().contains(QStringLiteral("депрессии пожара ") + thermal + QStringLiteral(" даПа.")));
}

TEST(FireModelBooster, FireAddsToTheBoosterOfItsWorking)
{
    // Intake 1→2, the rising working 2→3 with a booster beside a parallel
    // 2→3, the return 3→4 with the main fan.
    TSmallNetwork net;
    RisingMineIntake(net);
    net.Branch(2, 2, 3, 0, 0.05, 37.2);
    net.Branch(3, 2, 3, 0, 0.5);
    net.Branch(4, 3, 4, 0, 0.01, 100);
    TNetworkTables &t = net.t;
    t.BranchType[4] = btMainFan;
    t.BranchLength[2] = 200;
    t.BranchAngle[2] = 30;
    ASSERT_TRUE(CalcAir(nullptr, t));
    TScriptedPrompt prompt;
    TFireModel model(t);
    model.ShowFireBranch(2);
    ASSERT_TRUE(model.Compute(QStringLiteral("2")));
    ASSERT_EQ(model.VentKind, vtAscending);
    ASSERT_GT(model.ThermalDepression, 0);
    EXPECT_NEAR(model.EmergencyH[2], 37.2 + model.ThermalDepression, 1e-9);
    EXPECT_GT(model.EmergencyQ[2], model.NormalQ[2]);
    EXPECT_EQ(model.EmergencyAirLabel(), QStringLiteral("Возможное аварийное воздухораспределение при максимальной "
                                                        "тепловой депрессии пожара ")
                                             + FloatToStrF(model.ThermalDepression, ffFixed, 9, 2)
                                             + QStringLiteral(" даПа"));
}

// An ascending fire in a wide working drives more air up it than the fan
// sends: the rest comes round down the parallel branch, which reverses.
TEST(FireModelReversals, AscendingFireNamesTheBranchesItTurns)
{
    TSmallNetwork n;
    RisingMineIntake(n);
    n.Branch(2, 2, 3, 0, 0.005);
    n.Branch(3, 2, 3, 0, 0.01);
    n.Branch(4, 3, 4, 0, 0.01, 100);
    n.t.BranchLength[2] = 200;
    n.t.BranchAngle[2] = 30;
    TScriptedPrompt prompt;
    ASSERT_TRUE(CalcAir(nullptr, n.t));
    TFireModel model(n.t);
    model.ShowFireBranch(2);
    ASSERT_EQ(model.VentKind, vtAscending);
    ASSERT_TRUE(model.Compute(QStringLiteral("2"))) << (prompt.Asked.empty() ? "" : prompt.Asked.back().Text.toStdString());
    ASSERT_TRUE(model.FillReversals());
    EXPECT_EQ(model.Items(), std::vector<int>{3});
    EXPECT_EQ(model.ReversalsLabel(),
              QStringLiteral("Возможно нарушение устойчивости вентиляционных струй в других выработках"));
    ASSERT_FALSE(prompt.Asked.empty());
    EXPECT_EQ(prompt.Asked.back().Text, QStringLiteral("Внимание! При возникновении пожара в этой выработке, возможно "
                                                       "нарушение устойчивости вентиляционных струй в других выработках."));
}

TEST_F(FireModelOnSample, SaveExchangeAndEndPutTheNormalSetBack)
{
    const auto normalH = std::make_unique<TTable<double>>(t.BranchAuxDepression);
    const auto normalQ = std::make_unique<TTable<double>>(t.BranchQ);
    ASSERT_TRUE(ComputeAt(1));
    model->FillZone2();
    ASSERT_NE(t.BranchQ, *normalQ);
    model->SwapNormal();
    EXPECT_EQ(t.BranchQ, *normalQ);
    EXPECT_EQ(t.BranchAuxDepression, *normalH);
    model->SwapNormal();
    EXPECT_EQ(t.BranchQ, model->EmergencyQ);
    model.reset();
    EXPECT_EQ(t.BranchQ, *normalQ);
    EXPECT_EQ(t.BranchAuxDepression, *normalH);
}

// An additional depression changed while the model lives is the network's:
// whatever the model does next, it puts back only its own values.
TEST_F(FireModelOnSample, ADepressionChangedMeanwhileIsKept)
{
    const auto normalH = std::make_unique<TTable<double>>(t.BranchAuxDepression);
    const auto normalQ = std::make_unique<TTable<double>>(t.BranchQ);
    const struct
    {
        const char *Name;
        std::function<void(TFireModel &)> Then;
    } cases[] = {
        {"emergency page", [](TFireModel &m) { m.FillZone2(); }},
        {"normal page", [](TFireModel &m) { m.FillZone1(); }},
        {"first page", [](TFireModel &m) { m.ShowFireBranch(1); }},
        {"computed again", [](TFireModel &m) { ASSERT_TRUE(m.Compute(QStringLiteral("1"))); }},
        {"save exchange",
         [&](TFireModel &m) {
             m.SwapNormal();
             EXPECT_EQ(t.BranchAuxDepression[7], 50);
             EXPECT_EQ(t.BranchQ, *normalQ);
             m.SwapNormal();
         }},
        {"the end", [](TFireModel &) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        t.BranchAuxDepression = *normalH;
        t.BranchQ = *normalQ;
        model.reset(); // one model at a time holds the tables
        model = std::make_unique<TFireModel>(t);
        ASSERT_TRUE(ComputeAt(1));
        ASSERT_NE(t.BranchAuxDepression, *normalH);
        t.BranchAuxDepression[7] = 50;
        NoteUserEdit(t, 7, ueAuxDepression);
        c.Then(*model);
        EXPECT_EQ(t.BranchAuxDepression[7], 50);
        model.reset();
        EXPECT_EQ(t.BranchAuxDepression[7], 50);
        // A computation solves the normal distribution again, with the 50.
        if (c.Name == std::string_view("computed again")) {
            const auto solved = std::make_unique<TTable<double>>(t.BranchQ);
            ASSERT_TRUE(CalcAir(nullptr, t));
            EXPECT_EQ(t.BranchQ, *solved);
        } else {
            EXPECT_EQ(t.BranchQ, *normalQ);
        }
        t.BranchAuxDepression[7] = (*normalH)[7];
        EXPECT_EQ(t.BranchAuxDepression, *normalH);
    }
}

namespace {

// What "Развернуть" confirmed does to the tables.
void Turn(TNetworkTables &t, int b)
{
    std::swap(t.BranchStartNode[b], t.BranchEndNode[b]);
    t.BranchQ[b] = -t.BranchQ[b];
    NoteUserEdit(t, b, 0, true);
}

// A flow typed in the branch dialog.
void TypeFlow(TNetworkTables &t, int b, double q)
{
    t.BranchQ[b] = q;
    NoteUserEdit(t, b, ueFlow);
}

} // namespace

// The model's copies follow the branch: after a renumber, a delete or a new
// branch made while the fire lives, the end of the model leaves the tables as
// the same step leaves them without a fire. The fire's own depression never
// becomes a working's value.
TEST_F(FireModelOnSample, ItsCopiesFollowEachBranch)
{
    model.reset();
    const int fire = 35;
    const int other = 7;
    const int free = MaxBranchNo(t) + 1;
    const auto normal = std::make_unique<TNetworkTables>(t);
    const struct
    {
        const char *Name;
        std::function<void(TNetworkTables &)> Step;
    } cases[] = {
        {"the burning working renumbered", [=](TNetworkTables &t) { MoveBranchEntry(t, fire, free); }},
        {"another renumbered", [=](TNetworkTables &t) { MoveBranchEntry(t, other, free); }},
        {"deleted", [=](TNetworkTables &t) { DestroyBranch(t, other); }},
        {"the burning working deleted, its number used again",
         [=](TNetworkTables &t) {
             const int s = t.BranchStartNode[fire], e = t.BranchEndNode[fire];
             DestroyBranch(t, fire);
             CreateBranch(t, fire);
             t.BranchStartNode[fire] = static_cast<std::int16_t>(s);
             t.BranchEndNode[fire] = static_cast<std::int16_t>(e);
         }},
        {"renumbered in a chain", [=](TNetworkTables &t) {
             MoveBranchEntry(t, fire, free);
             MoveBranchEntry(t, other, fire);
         }},
        // A flow the user types or turns with the branch ("Развернуть" swaps
        // the ends and negates the flow as stored) is the user's.
        {"a flow typed", [=](TNetworkTables &t) { TypeFlow(t, other, 60); }},
        {"turned", [=](TNetworkTables &t) { Turn(t, other); }},
        {"the burning working turned", [=](TNetworkTables &t) { Turn(t, fire); }},
        {"turned twice", [=](TNetworkTables &t) {
             Turn(t, other);
             Turn(t, other);
         }},
        {"turned, its flow typed", [=](TNetworkTables &t) {
             Turn(t, other);
             TypeFlow(t, other, 25);
         }},
        {"its flow typed, then turned", [=](TNetworkTables &t) {
             TypeFlow(t, other, 25);
             Turn(t, other);
         }},
        // The node columns of the table change the ends and nothing else: no turn.
        {"the ends swapped in the node columns", [=](TNetworkTables &t) {
             std::swap(t.BranchStartNode[other], t.BranchEndNode[other]);
         }},
        {"renumbered, then turned", [=](TNetworkTables &t) {
             MoveBranchEntry(t, other, free);
             Turn(t, free);
         }},
        // What the user changed goes with the branch to its new number.
        {"turned, its flow typed, then renumbered", [=](TNetworkTables &t) {
             Turn(t, other);
             TypeFlow(t, fire, 25);
             MoveBranchEntry(t, other, free);
             MoveBranchEntry(t, fire, other);
         }},
        {"a node renumbered, then a branch of it turned", [=](TNetworkTables &t) {
             const int node = t.BranchStartNode[other];
             ASSERT_TRUE(RenumberNode(t, MaxNodeNo(t) + 1, node));
             Turn(t, other);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        t = *normal;
        auto expected = std::make_unique<TNetworkTables>(t);
        c.Step(*expected);
        model.reset(); // one model at a time holds the tables
        model = std::make_unique<TFireModel>(t);
        ASSERT_TRUE(ComputeAt(fire));
        ASSERT_NE(t.BranchAuxDepression[fire], 0);
        c.Step(t);
        // What a save writes while the model lives: the normal set.
        model->SwapNormal();
        EXPECT_EQ(t.BranchAuxDepression, expected->BranchAuxDepression);
        EXPECT_EQ(t.BranchQ, expected->BranchQ);
        model->SwapNormal();
        model.reset();
        // The notes are the model's: none stays after it.
        expected->HeldUserEdits.fill(0);
        EXPECT_EQ(TablesDiffer(t, *expected), "");
    }
}

// The program's own solve while the model lives (the pressure labels, the
// node dialog) hands back the flows of the distribution on show, solved from
// its depressions as the tables stand, and leaves every set of flows as it
// was, as the same solve leaves the network's without the model: only a
// solve the user asks for changes them.
TEST_F(FireModelOnSample, AQuietSolveLeavesEverySetOfFlowsAlone)
{
    const auto original = std::make_unique<TNetworkTables>(t);
    for (const bool emergencyShown : {true, false}) {
        SCOPED_TRACE(emergencyShown);
        ASSERT_TRUE(ComputeAt(35));
        if (emergencyShown)
            model->FillZone2();
        else
            model->FillZone1();
        t.BranchR[9] = 0.6;
        // The network as a save writes it, and the tables as shown.
        model->SwapNormal();
        const auto saved = std::make_unique<TNetworkTables>(t);
        model->SwapNormal();
        const auto shown = std::make_unique<TNetworkTables>(t);
        const auto solvedShown = std::make_unique<TNetworkTables>(t);
        ASSERT_EQ(CalcTablesAir(*solvedShown), crSolved);
        ASSERT_NE(solvedShown->BranchQ, shown->BranchQ);

        const auto q = std::make_unique<TTable<double>>();
        ASSERT_EQ(model->QuietSolve(*q), crSolved);
        EXPECT_EQ(*q, solvedShown->BranchQ);
        EXPECT_EQ(t.BranchQ, shown->BranchQ);
        // Pages shown and a save afterwards hold the flows they held.
        model->FillZone2();
        model->FillZone1();
        model->SwapNormal();
        EXPECT_EQ(t.BranchQ, saved->BranchQ);
        EXPECT_EQ(t.BranchAuxDepression, saved->BranchAuxDepression);
        model->SwapNormal();
        model.reset();
        EXPECT_EQ(t.BranchQ, saved->BranchQ);
        t = *original;
        model = std::make_unique<TFireModel>(t);
    }
}

// "Развернуть" of the burning working turns the fire's own depression with
// it: the fire goes on acting on the same air, and the additional depression
// of the working stays as it is, whichever set the tables show meanwhile and
// whichever way the working was drawn.
TEST_F(FireModelOnSample, TheBurningWorkingTurnsWithItsFire)
{
    const int fire = 35;
    const auto original = std::make_unique<TNetworkTables>(t);
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        model.reset(); // one model at a time holds the tables
        t = *original;
        if (mirrored)
            MirrorBranches(t, {fire});
        model = std::make_unique<TFireModel>(t);
        ASSERT_TRUE(ComputeAt(fire));
        model->FillZone2();
        const double normal = model->NormalH[fire];
        const double own = model->EmergencyH[fire] - normal;
        ASSERT_NE(own, 0);
        const auto before = std::make_unique<TTable<double>>();
        ASSERT_EQ(model->QuietSolve(*before), crSolved);
        for (const bool shownNormal : {false, true}) {
            SCOPED_TRACE(shownNormal);
            if (shownNormal)
                model->FillZone1();
            Turn(t, fire);
            model->FillZone2();
            EXPECT_EQ(t.BranchAuxDepression[fire], normal - own);
            const auto after = std::make_unique<TTable<double>>();
            ASSERT_EQ(model->QuietSolve(*after), crSolved);
            for (int b = 1; b <= MaxBranchNo(t); ++b)
                EXPECT_NEAR((*after)[b], b == fire ? -(*before)[b] : (*before)[b], 1e-6) << b;
            model->FillZone1();
            EXPECT_EQ(t.BranchAuxDepression[fire], normal);
            // Turned back, the fire is as it was.
            Turn(t, fire);
            model->FillZone2();
            EXPECT_DOUBLE_EQ(t.BranchAuxDepression[fire], normal + own);
        }
    }
}

// The burning working, the zones and the page's list follow their branches
// through renumbers and a table's "Отмена"; a branch deleted leaves them, and
// the burning working deleted leaves the fire without a branch, which a new
// branch at the freed number never becomes.
TEST_F(FireModelOnSample, ItsFireAndZonesFollowEachBranch)
{
    const int fire = 35;
    ASSERT_TRUE(ComputeAt(fire));
    const TGasZoneList zone1 = model->Zone1(), zone2 = model->Zone2();
    ASSERT_GT(zone1.size(), 2u);
    ASSERT_EQ(zone1.front(), fire);
    const int working = zone1[1];
    const int free = MaxBranchNo(t) + 1;
    const auto renamed = [](TGasZoneList zone, int from, int to) {
        std::replace(zone.begin(), zone.end(), from, to);
        return zone;
    };
    const auto backup = std::make_unique<TNetworkTables>(t);

    MoveBranchEntry(t, working, free);
    EXPECT_EQ(model->Zone1(), renamed(zone1, working, free));
    EXPECT_EQ(model->Zone2(), renamed(zone2, working, free));
    EXPECT_TRUE(model->InZone1(free));
    EXPECT_FALSE(model->InZone1(working));
    EXPECT_EQ(model->SmokeZone(fpZone1), renamed(zone1, working, free));
    model->FillZone1();
    const std::vector<int> items = model->Items();
    EXPECT_TRUE(std::find(items.begin(), items.end(), free) != items.end());
    MoveBranchEntry(t, fire, free + 1);
    EXPECT_EQ(model->FireBranch(), free + 1);
    EXPECT_EQ(model->Zone1().front(), free + 1);
    EXPECT_EQ(model->RowColor(free + 1), TColor(0x0000FF));
    EXPECT_FALSE(model->FireLost());
    // The list the page showed follows too, in its order.
    std::vector<int> followed = items;
    std::replace(followed.begin(), followed.end(), fire, free + 1);
    EXPECT_EQ(model->Items(), followed);

    // A table's "Отмена" puts everything back, the model's places with it.
    t = *backup;
    EXPECT_EQ(model->FireBranch(), fire);
    EXPECT_EQ(model->Zone1(), zone1);

    DestroyBranch(t, working);
    EXPECT_FALSE(model->InZone1(working));
    EXPECT_EQ(model->Zone1().size(), zone1.size() - 1);
    DestroyBranch(t, fire);
    CreateBranch(t, fire);
    EXPECT_EQ(model->FireBranch(), 0);
    EXPECT_TRUE(model->FireLost());
    EXPECT_TRUE(model->SmokeZone(fpZone2).empty());
    EXPECT_FALSE(model->RowColor(fire).has_value());
    model->FillZone2();
    EXPECT_TRUE(model->Items().empty());
    TBranchColors colors{};
    TSchemeColors palette;
    palette.fill(0x123456);
    model->ShowZones(colors, palette, fpZone2);
    EXPECT_EQ(colors, TBranchColors{});
    // Set again (on the network as it was), the fire is whole.
    t = *backup;
    ASSERT_TRUE(ComputeAt(1));
    EXPECT_FALSE(model->FireLost());
    EXPECT_EQ(model->FireBranch(), 1);
}

// "На схему" again after an edit describes the network as it now stands:
// every page and warning reads as when the edit was made before the fire.
TEST_F(FireModelOnSample, AComputationAfterAnEditReadsAsTheEditMadeBefore)
{
    model.reset();
    const int fire = 35;
    struct TPages
    {
        QString Flow, VentType;
        std::vector<int> Reversed, Zone1, Zone2;
        QStringList Said;
        bool operator==(const TPages &) const = default;
    };
    const auto pages = [&] {
        TPages p;
        p.Said = [&] {
            QStringList said;
            for (const auto &asked : prompt.Asked)
                said << asked.Text;
            return said;
        }();
        const TFireBranchInfo info = model->DescribeFireBranch(fire);
        p.Flow = info.Flow;
        p.VentType = info.VentTypeText;
        model->FillReversals();
        p.Reversed = model->Items();
        p.Zone1 = model->Zone1();
        p.Zone2 = model->Zone2();
        return p;
    };
    const auto normal = std::make_unique<TNetworkTables>(t);

    t.BranchAuxDepression[7] = 150;
    ASSERT_TRUE(CalcAir(nullptr, t));
    model.reset(); // one model at a time holds the tables
    model = std::make_unique<TFireModel>(t);
    prompt.Asked.clear();
    ASSERT_TRUE(ComputeAt(fire));
    const TPages before = pages();
    model.reset();
    const auto expected = std::make_unique<TNetworkTables>(t);

    t = *normal;
    model.reset(); // one model at a time holds the tables
    model = std::make_unique<TFireModel>(t);
    ASSERT_TRUE(ComputeAt(fire));
    const TPages unedited = pages();
    t.BranchAuxDepression[7] = 150;
    NoteUserEdit(t, 7, ueAuxDepression);
    prompt.Asked.clear();
    ASSERT_TRUE(model->Compute(QString::number(fire)));
    EXPECT_TRUE(pages() == before);
    EXPECT_FALSE(unedited == before);
    model.reset();
    EXPECT_EQ(TablesDiffer(t, *expected), "");
}

TEST_F(FireModelOnSample, ZoneReportRowsAndTotals)
{
    ASSERT_TRUE(ComputeAt(1));
    const int b = model->Zone1().back();
    for (const int page : {fpZone1, fpZone2}) {
        if (page == fpZone1)
            model->FillZone1();
        else
            model->FillZone2();
        TFireZoneReport report(*model, FirePageCaption(page), QStringLiteral("Демо"));
        Variant v;
        ASSERT_TRUE(report.GetValue(QStringLiteral("Заголовок"), v));
        EXPECT_EQ(v.ToString(), FirePageCaption(page) + QStringLiteral(". Пожар в ветви: ") + t.BranchName[1]);
        EXPECT_FALSE(report.GetValue(QStringLiteral("Нет такой"), v));

        double sum = 0;
        int rows = 0;
        bool eof = false;
        report.frBranches.OnFirst(&report.frBranches);
        for (report.frBranches.OnCheckEOF(&report.frBranches, eof); !eof;
             report.frBranches.OnCheckEOF(&report.frBranches, eof)) {
            ASSERT_TRUE(report.GetValue(QStringLiteral("РасходВСек"), v));
            sum += v.ToDouble();
            const int row = model->Items()[report.ReportRow];
            if (row == b) {
                const auto &q = page == fpZone1 ? model->NormalQ : model->EmergencyQ;
                EXPECT_DOUBLE_EQ(v.ToDouble(), q[b]);
            }
            report.frBranches.OnNext(&report.frBranches);
            ++rows;
        }
        EXPECT_EQ(rows, int(model->Items().size()));
        ASSERT_TRUE(report.GetValue(QStringLiteral("ВСек"), v));
        EXPECT_DOUBLE_EQ(v.ToDouble(), sum);
        ASSERT_TRUE(report.GetValue(QStringLiteral("ВМин"), v));
        EXPECT_NEAR(v.ToDouble(), sum * 60, 1e-9);
    }
}

TEST(FireModelGrid, RowsAndBoundsOnASmallNetwork)
{
    TSmallNetwork n;
    n.Node(1, true);
    n.Branch(1, 1, 2, 12.346, 0.0123456, -5.5);
    n.t.BranchName[1] = QStringLiteral("Штрек");
    TFireModel model(n.t);
    EXPECT_EQ(model.GridRow(1), (QStringList{QStringLiteral("1. Штрек"), QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral("12,35"), QStringLiteral("740,8"), QStringLiteral("0,01235"),
                                             QStringLiteral("7,4"), QStringLiteral("-5,50")}));
    // The depression cell is the pressure difference across the branch,
    // whichever way it is drawn and whichever way its depression acts.
    const struct { double q, h; const char *cell; } cases[] = {
        {12.346, -5.5, "7,4"},   // the depression against the flow adds to the drop
        {-12.346, 5.5, "7,4"},   // the same drawn the other way
        {12.346, 5.5, "3,6"},    // with the flow it covers part of the drop
        {-12.346, -5.5, "3,6"},
        {10, 0.5, "0,7"},        // a branch with R·Q² = 1,23 ...
        {10, 4.0, "2,8"},        // ... and a booster that overpowers it
        {0, -2.0, "2,0"},
    };
    for (const auto &c : cases) {
        n.t.BranchQ[1] = c.q;
        n.t.BranchAuxDepression[1] = c.h;
        EXPECT_EQ(model.GridRow(1)[6], QString::fromUtf8(c.cell)) << c.q << " " << c.h;
    }
    EXPECT_EQ(TFireModel::GridHeader(0).size(), 8);
    EXPECT_EQ(TFireModel::GridHeader(1)[3], QStringLiteral("М3/СЕК."));
    // Nothing computed: no zone to fit, a small square instead.
    EXPECT_EQ(model.ZoneBounds(), (TRect{0, 0, 400, 400}));
}

TEST(FireLoadTable, DifferenceCellsLeftEmptyWhereUndefined)
{
    TFireSeries a, b;
    a.Append(0);
    a.Append(10);
    for (const double v : {1.0, 5.0, 3.0})
        b.Append(v);
    const auto rows = FireLoadTableRows(a, b);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Minute, QStringLiteral("  1"));
    EXPECT_TRUE(rows[0].Difference.isEmpty()); // A is 0
    EXPECT_EQ(rows[1].Difference, QStringLiteral("50,0"));
    EXPECT_TRUE(rows[2].Difference.isEmpty()); // past A's count
}

// A slope angle not given is no angle: the first page shows none, and the
// input check names it.
TEST_F(FireModelOnSample, AnAngleNotGivenIsShownAsNone)
{
    model.reset(); // one model at a time holds the tables
    t.BranchAngle[35] = AngleNotGiven;
    model = std::make_unique<TFireModel>(t);
    EXPECT_EQ(model->DescribeFireBranch(35).Angle, QString());
    TFireInputCheck check = fiOk;
    EXPECT_FALSE(model->Compute(QStringLiteral("35"), &check));
    EXPECT_EQ(check, fiIncomplete);
    ASSERT_FALSE(prompt.Asked.empty());
    EXPECT_TRUE(prompt.Asked.back().Text.contains(QStringLiteral(" угол наклона")));
}

// A fire in a working that the air descends, 2→3, with a booster of 150:
// the working's resistance is 0, as a new working's is before it is typed,
// so it is a chord that only a booster above 50 starts. Its fire's thermal
// depression of some 83 works against the booster: the booster typed down to
// 120 leaves the emergency air unsolvable, down to 40 even the normal air.
// Either failure is shown, its branch table opens over the normal set as the
// tables hold it, and the last fire, its zones and the emergency set stay as
// they were, with every edit of the user taken into both sets.
TEST(FireModelFailures, ASolveThatFailsLeavesTheLastFireAndTheEmergencySet)
{
    const int fire = 2;
    const struct
    {
        const char *Name;
        double Booster;  // typed while the emergency set is shown
        bool NormalSolves;
    } cases[] = {{"the emergency air", 120, true}, {"the normal air", 40, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TSmallNetwork net;
        net.Node(1, true, 0);
        net.Node(2, false, -200);
        net.Node(3, false, -300);
        net.Node(4, true, 0);
        net.Branch(1, 1, 2, 0, 0.01);
        net.Branch(fire, 2, 3, 0, 0, 150);
        net.Branch(3, 2, 3, 0, 0.5);
        net.Branch(4, 3, 4, 0, 0.01, 100);
        TNetworkTables &t = net.t;
        t.BranchAngle[fire] = 45;
        ASSERT_TRUE(CalcAir(nullptr, t));
        TScriptedPrompt prompt;
        TFireModel model(t);
        model.ShowFireBranch(fire);
        ASSERT_TRUE(model.Compute(QString::number(fire)));
        ASSERT_EQ(model.VentKind, vtDescending);
        ASSERT_GT(model.ThermalDepression, 120 - 50);
        const auto sets = std::make_unique<TNetworkTables>(t);
        const std::vector<int> zone1 = model.Zone1(), zone2 = model.Zone2();
        const auto series = std::tuple(model.SeriesCount, model.UpsetMinute, model.UpsetDepression, model.ThermalDepression);

        t.BranchAuxDepression[fire] = c.Booster;
        NoteUserEdit(t, fire, ueAuxDepression);
        auto normal = std::make_unique<TNetworkTables>(t);
        normal->BranchAuxDepression = sets->HeldNormalH;
        normal->BranchAuxDepression[fire] = c.Booster;
        ASSERT_EQ(CalcTablesAir(*normal) == crSolved, c.NormalSolves);
        bool opened = false, showsTheNormalSet = false;
        CalcErrorHooks.ShowZeroResistanceBranches = [&](QObject *) {
            opened = true;
            showsTheNormalSet = t.BranchQ == model.NormalQ && t.BranchAuxDepression == model.NormalH;
            t.BranchAuxDepression[4] = 110;
            NoteUserEdit(t, 4, ueAuxDepression);
        };
        prompt.Asked.clear();
        EXPECT_FALSE(model.Compute(QString::number(fire)));
        CalcErrorHooks = {};
        ASSERT_EQ(prompt.Asked.size(), 1u);
        EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Расчет невозможен. В ряде ветвей не заданы сопротивления."));
        EXPECT_TRUE(opened);
        EXPECT_TRUE(showsTheNormalSet);

        // The normal flows are those of the last normal solve that succeeded.
        EXPECT_EQ(model.NormalQ, c.NormalSolves ? normal->BranchQ : sets->HeldNormalQ);
        EXPECT_EQ(model.EmergencyQ, sets->HeldEmergencyQ);
        auto emergencyH = sets->HeldEmergencyH, normalH = sets->HeldNormalH;
        for (auto *h : {&emergencyH, &normalH}) {
            (*h)[4] = 110;
            (*h)[fire] = c.Booster;
        }
        EXPECT_EQ(model.EmergencyH, emergencyH);
        EXPECT_EQ(model.NormalH, normalH);
        EXPECT_EQ(model.FireBranch(), fire);
        EXPECT_EQ(model.Zone1(), zone1);
        EXPECT_EQ(model.Zone2(), zone2);
        EXPECT_EQ(std::tuple(model.SeriesCount, model.UpsetMinute, model.UpsetDepression, model.ThermalDepression),
                  series);
        // The tables show the normal set.
        EXPECT_EQ(t.BranchQ, model.NormalQ);
        EXPECT_EQ(t.BranchAuxDepression, model.NormalH);
    }
}
