#include "calc/fixed_depression.h"
#include "calc/solver.h"
#include "platform/prompt.h"

#include "solver_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Installs hooks that record what they were asked to open, and removes them.
class CalcErrors : public SolverFixture
{
protected:
    CalcErrors()
    {
        CalcErrorHooks.ShowTopologyReport = [this](QObject *) { opened << QStringLiteral("topology"); };
        CalcErrorHooks.ShowZeroResistanceBranches = [this](QObject *) { opened << QStringLiteral("zero R"); };
        CalcErrorHooks.ShowBranchRange = [this](QObject *, const QString &range) {
            opened << range;
            return opened.size() < rangesBeforeCancel;
        };
    }
    ~CalcErrors() override { CalcErrorHooks = {}; }

    TScriptedPrompt prompt;
    QStringList opened;
    int rangesBeforeCancel = 100;
};

} // namespace

TEST_F(CalcErrors, EachCodeShowsItsMessage)
{
    const std::vector<std::pair<int, QString>> cases = {
        {1, QStringLiteral("Расчет невозможен. Число ветвей в шахте 0.")},
        {2, QStringLiteral("Расчет невозможен. Недостаточно связи с поверхностью.")},
        {4, QStringLiteral("Расчет невозможен. Сопротивления всех ветвей 0.")},
        {5, QStringLiteral("Расчет невозможен. В сети отсутствует источник тяги.")},
        {6, QStringLiteral("Расчет невозможен. В ряде ветвей не заданы сопротивления.")},
    };
    for (const auto &[code, text] : cases) {
        prompt.Asked.clear();
        ShowCalcError(nullptr, code, t);
        ASSERT_EQ(prompt.Asked.size(), 1u) << code;
        EXPECT_EQ(prompt.Asked[0].Text, text);
        EXPECT_EQ(prompt.Asked[0].Caption, QStringLiteral("ОШИБКА"));
        EXPECT_EQ(prompt.Asked[0].Flags & mb::IconMask, mb::IconError);
    }
    EXPECT_EQ(opened, QStringList{QStringLiteral("zero R")});  // after the code-6 box

    prompt.Asked.clear();
    ShowCalcError(nullptr, 3, t);
    ShowCalcError(nullptr, 0, t);
    ShowCalcError(nullptr, 7, t);
    EXPECT_TRUE(prompt.Asked.empty());
    EXPECT_EQ(opened.last(), QStringLiteral("topology"));
}

// Until the topology report exists, the box names the dead ends.
TEST_F(CalcErrors, DeadEndsAreNamedWithoutTheReport)
{
    CalcErrorHooks.ShowTopologyReport = nullptr;
    Node(1, true);
    Node(2, true);
    Node(3);
    Node(4);
    Node(7);
    Branch(1, 1, 3, 0.1, 100);
    Branch(2, 3, 2, 0.1);
    Branch(3, 3, 4, 0.1);
    Branch(4, 3, 7, 0.1);
    EXPECT_FALSE(CalcAir(nullptr, t));
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Расчет невозможен. Нарушение связности в узлах: 4, 7."));
}

TEST_F(CalcErrors, CalcAirSolvesTheTablesOrShowsWhyNot)
{
    EXPECT_FALSE(CalcAir(nullptr, t));
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Расчет невозможен. Число ветвей в шахте 0."));

    Node(1, true);
    Node(2, true);
    Branch(1, 1, 2, 0.25, 100);
    EXPECT_TRUE(CalcAir(nullptr, t));
    EXPECT_NEAR(t.BranchQ[1], 20, 0.01);
    EXPECT_EQ(prompt.Asked.size(), 1u);
}

TEST_F(CalcErrors, FixedDepressionMessages)
{
    ShowFixedDepressionError(nullptr, 8, {}, t);
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Расчет невозможен. Не заданы фиксированные депрессии."));
    EXPECT_EQ(prompt.Asked[0].Caption, QStringLiteral("ОШИБКА"));

    ShowFixedDepressionError(nullptr, 2, {}, t);
    EXPECT_EQ(prompt.Asked.back().Text, QStringLiteral("Расчет невозможен. Недостаточно связи с поверхностью."));

    // Each mesh in the text, then in the branch table until the user cancels one.
    rangesBeforeCancel = 2;
    prompt.Asked.clear();
    ShowFixedDepressionError(nullptr, 7, {QStringLiteral("3, 4"), QStringLiteral("8, 9, 10"), QStringLiteral("12")}, t);
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text,
              QStringLiteral("Расчет невозможен. Рекомендуется упростить сеть,\r задайте сопротивление минимум в "
                             "одной ветви контура: 3, 4\r8, 9, 10\r12\r\r"));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("3, 4"), QStringLiteral("8, 9, 10")}));
}

// A solve that fails after it began to write flows (a chord without
// resistance, a fan that overflows them, a mesh of fixed branches only, a
// fixed branch without air) leaves the flows of the last solve that
// succeeded: the window the failure opens shows them, an edit made there
// stays, and nothing else of the network changes.
TEST_F(CalcErrors, AFailedSolveLeavesTheFlowsForTheWindowItOpens)
{
    struct TCase
    {
        const char *Name;
        std::function<void()> Spoil;
        bool Fixed;  // the solve with fixed depressions
        const char *Opens;
    };
    const std::vector<TCase> cases{
        {"a chord without resistance", [this] { t.BranchR[4] = 0; }, false, "zero R"},
        {"an overflowing fan", [this] { t.BranchAuxDepression[5] = 1e300; }, false, "zero R"},
        {"a mesh of fixed branches only", [this] { t.BranchFixedDepression[4] = 30; }, true, "4, 5"},
        {"a fixed branch without air",
         [this] {
             Node(6);
             Node(7);
             Branch(6, 6, 7, 0.5);
             Branch(7, 7, 6, 0.5);
             t.BranchFixedDepression[7] = 20;
         },
         true, "zero R"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        // A fan from surface node 1 to node 3, the chords 4 and 5 in parallel
        // from 3 to 4, the return from 4 to surface node 2.
        Node(1, true);
        Node(2, true);
        Node(3);
        Node(4);
        Branch(1, 1, 3, 0.01, 200);
        Branch(2, 4, 2, 0.01);
        Branch(4, 3, 4, 0.1);
        Branch(5, 3, 4, 0.3);
        t.BranchFixedDepression[5] = 50;
        ASSERT_EQ(Solve(), crSolved);
        c.Spoil();
        const auto before = std::make_unique<TNetworkTables>(t);
        opened.clear();
        bool sawFlows = false;
        const auto edit = [&] {
            sawFlows = t.BranchQ == before->BranchQ;
            t.BranchR[2] = 0.02;
        };
        CalcErrorHooks.ShowZeroResistanceBranches = [&](QObject *) {
            opened << QStringLiteral("zero R");
            edit();
        };
        CalcErrorHooks.ShowBranchRange = [&](QObject *, const QString &range) {
            opened << range;
            edit();
            return true;
        };
        EXPECT_FALSE(c.Fixed ? RunFixedDepressionAir(nullptr, t) : CalcAir(nullptr, t));
        EXPECT_EQ(opened, QStringList{QString::fromUtf8(c.Opens)});
        EXPECT_TRUE(sawFlows);
        EXPECT_EQ(t.BranchQ, before->BranchQ);
        EXPECT_EQ(t.BranchR[2], 0.02);
        t.BranchR[2] = before->BranchR[2];
        EXPECT_EQ(t.BranchR, before->BranchR);
        EXPECT_EQ(t.BranchAuxDepression, before->BranchAuxDepression);
    }
}
