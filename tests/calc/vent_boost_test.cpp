#include "calc/vent_boost.h"

#include "four_branches.h"
#include "generated_network.h"
#include "mirror_network.h"
#include "model/scheme_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace {

bool SameBytes(const TTable<double> &a, const TTable<double> &b)
{
    return std::memcmp(a.data(), b.data(), sizeof(a)) == 0;
}

class VentBoost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeFourBranches(t);
        ASSERT_EQ(SolveOwnTables(t), crSolved);
    }
    std::unique_ptr<TNetworkTables> holder = std::make_unique<TNetworkTables>();
    TNetworkTables &t = *holder;
};

TEST_F(VentBoost, FindsTheTwoPlacesAndLeavesTheNetworkAsItWas)
{
    const TTable<double> r = t.BranchR, q = t.BranchQ;
    for (int threads : {1, 3}) {
        std::vector<int> seen;
        TBoostState s;
        ASSERT_EQ(RunBoostSearch(
                      t, 2, s,
                      [&](const TBoostState &, const TBoostTrial &trial) {
                          seen.push_back(trial.Branch);
                          return true;
                      },
                      SolveOwnTables, threads),
                  crSolved);
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(FormatBoostTargetFlow(s.Q0), QStringLiteral("34,30 м3/с"));
        EXPECT_EQ(s.BestBranch, 3);
        EXPECT_EQ(FormatBoostFlow(s.Best, s.Q0), QStringLiteral("45,90  м3/с (+11,60 м3/с = +33,8%)"));
        EXPECT_EQ(s.SecondBranch, 2);
        EXPECT_EQ(FormatBoostFlow(s.Second, s.Q0), QStringLiteral("10,26  м3/с (-24,03 м3/с = -70,1%)"));
        EXPECT_EQ(s.Tried, 4);
        EXPECT_FALSE(s.Stopped);
        EXPECT_TRUE(SameBytes(t.BranchR, r));
        EXPECT_TRUE(SameBytes(t.BranchQ, q));
    }
}

TEST_F(VentBoost, OnlyOrdinaryWorkingsAreTried)
{
    // Branch 5 alone qualifies: there is no second place to name.
    for (int b = 1; b <= 4; ++b)
        t.BranchType[b] = 3;
    CreateNode(t, 5);
    CreateBranch(t, 5);
    t.BranchStartNode[5] = 2;
    t.BranchEndNode[5] = 5;
    t.BranchR[5] = 0.1;
    CreateBranch(t, 6);
    t.BranchStartNode[6] = 5;
    t.BranchEndNode[6] = 3;
    t.BranchR[6] = 0.1;
    t.BranchType[6] = 4;
    TBoostState s;
    ASSERT_EQ(RunBoostSearch(t, 2, s, {}, SolveOwnTables, 2), crSolved);
    EXPECT_EQ(s.Tried, 1);
    EXPECT_EQ(s.BestBranch, 5);
    EXPECT_EQ(s.SecondBranch, 0);
}

TEST_F(VentBoost, StopEndsBetweenTrialsWithTheSequentialResult)
{
    const TTable<double> r = t.BranchR, q = t.BranchQ;
    TBoostState s;
    RunBoostSearch(
        t, 2, s, [](const TBoostState &state, const TBoostTrial &) { return state.Tried < 2; }, SolveOwnTables, 4);
    EXPECT_TRUE(s.Stopped);
    EXPECT_EQ(s.Tried, 2);
    // Trials 1 and 2 only: the target's own stopping is the best so far.
    EXPECT_EQ(s.BestBranch, 2);
    EXPECT_EQ(s.SecondBranch, 1);
    EXPECT_TRUE(SameBytes(t.BranchR, r));
    EXPECT_TRUE(SameBytes(t.BranchQ, q));
}

TEST_F(VentBoost, AFailingNetworkIsNotSearchedAndFailedTrialsAreNotCompared)
{
    t.BranchAuxDepression[4] = 0;
    TBoostState s;
    int calls = 0;
    const auto count = [&](const TBoostState &, const TBoostTrial &) { return ++calls > 0; };
    EXPECT_EQ(RunBoostSearch(t, 2, s, count), crNoDraughtSource);
    EXPECT_EQ(calls, 0);

    // A trial that fails leaves flows that answer nothing; it only counts.
    t.BranchAuxDepression[4] = 200;
    const TBoostSolve failInThree = [](TNetworkTables &c) {
        const CalcResult code = SolveOwnTables(c);
        if (c.BranchR[3] == BoostStoppingR) {
            c.BranchQ[2] = 1e6;
            return crCalcFailed;
        }
        return code;
    };
    for (int threads : {1, 4}) {
        RunBoostSearch(t, 2, s, count, failInThree, threads);
        EXPECT_EQ(s.Tried, 4);
        EXPECT_EQ(s.Failed, 1);
        EXPECT_EQ(s.FirstFailure, crCalcFailed);
        EXPECT_EQ(s.BestBranch, 2);
        EXPECT_NE(s.Best, 1e6);
    }
}

TEST(VentBoostCompare, TiesAndFallingFlows)
{
    struct Case
    {
        double Q0;
        std::vector<TBoostTrial> Trials;
        int Best, Second;
    };
    const Case cases[] = {
        {30, {{5, 10.0}, {7, 10.0}}, 5, 7},             // equal flows keep the lower number best
        {30, {{5, 8.0}, {7, 9.0}, {9, 8.5}}, 7, 9},     // a better flow pushes the best down
        {30, {{4, 20.0}, {6, 25.0}}, 6, 4},
        {30, {{4, 3.0}, {6, 2.0}}, 4, 6},               // every stopping lowers the flow: the least loss wins
        {30, {{4, -3.0}, {6, -2.0}}, 6, 4},             // both turn the air: the weaker reversal wins
        {30, {{4, -1000.0}}, 4, 0},                     // a single trial names no second place
        // The target's air runs against its drawing: more air is a more negative flow.
        {-30, {{5, -8.0}, {7, -9.0}, {9, -8.5}}, 7, 9},
        {-30, {{5, -10.0}, {7, -10.0}}, 5, 7},
        {-30, {{4, 3.0}, {6, -2.0}, {8, 1.0}}, 6, 8},  // a positive flow turned that air
    };
    for (const Case &c : cases) {
        TBoostState s;
        s.Q0 = c.Q0;
        for (const TBoostTrial &trial : c.Trials)
            TakeBoostTrial(s, trial);
        EXPECT_EQ(s.BestBranch, c.Best) << c.Q0 << " " << c.Trials[0].Q;
        EXPECT_EQ(s.SecondBranch, c.Second) << c.Q0 << " " << c.Trials[0].Q;
    }
}

TEST(VentBoostText, FlowTexts)
{
    EXPECT_EQ(FormatBoostFlow(3.0, 30.0), QStringLiteral("3,00  м3/с (-27,00 м3/с = -90,0%)"));
    EXPECT_EQ(FormatBoostFlow(30.0, 30.0), QStringLiteral("30,00  м3/с (0,00 м3/с = 0,0%)"));
    // A target without flow before the search has no relative change.
    EXPECT_EQ(FormatBoostFlow(2.5, 0), QStringLiteral("2,50  м3/с (+2,50 м3/с)"));
    // Against the drawing the change is that of the air: the flow as drawn,
    // its change and per cent signed by the air.
    EXPECT_EQ(FormatBoostFlow(-1.30, -4.29), QStringLiteral("-1,30  м3/с (-2,99 м3/с = -69,7%)"));
    EXPECT_EQ(FormatBoostFlow(-8.26, -4.29), QStringLiteral("-8,26  м3/с (+3,97 м3/с = +92,5%)"));
    EXPECT_EQ(FormatBoostFlow(1.0, -4.0), QStringLiteral("1,00  м3/с (-5,00 м3/с = -125,0%)"));
}

TEST(VentBoostMine, ParallelTrialsGiveTheSequentialResult)
{
    auto t = std::make_unique<TNetworkTables>();
    MakeMineNetwork(*t, MineNetworkPanels(400), 3, 4, 4);
    ASSERT_EQ(SolveOwnTables(*t), crSolved);
    const int target = BoostCandidates(*t)[40];
    std::vector<TBoostTrial> sequential, parallel;
    TBoostState a, b;
    RunBoostSearch(
        *t, target, a,
        [&](const TBoostState &, const TBoostTrial &trial) {
            sequential.push_back(trial);
            return true;
        },
        SolveOwnTables, 1);
    RunBoostSearch(
        *t, target, b,
        [&](const TBoostState &, const TBoostTrial &trial) {
            parallel.push_back(trial);
            return true;
        },
        SolveOwnTables, 5);
    ASSERT_EQ(sequential.size(), parallel.size());
    for (std::size_t i = 0; i < sequential.size(); ++i) {
        EXPECT_EQ(sequential[i].Branch, parallel[i].Branch);
        EXPECT_EQ(sequential[i].Q, parallel[i].Q) << "branch " << sequential[i].Branch;
    }
    EXPECT_EQ(a.BestBranch, b.BestBranch);
    EXPECT_EQ(a.SecondBranch, b.SecondBranch);
    EXPECT_EQ(a.Best, b.Best);
    EXPECT_EQ(a.Second, b.Second);
    EXPECT_GT(a.Best, a.Q0);
}

} // namespace

namespace {

// What the search tells of a target: its places, and the target's air with
// the stopping in each candidate (its flow read along its air before).
struct TBoostAnswer
{
    double Q0 = 0;
    int Best = 0, Second = 0;
    std::map<int, double> Air;
};

// The search, checking on the way that no trial gave the target more air
// than the best place, nor more than the second save the best; the target's
// air runs as q0 of the solved network.
TBoostAnswer Search(const TNetworkTables &t, int target, double q0)
{
    const auto air = [q0](double q) { return q0 < 0 ? -q : q; };
    TBoostAnswer answer;
    TBoostState s;
    EXPECT_EQ(RunBoostSearch(
                  t, target, s,
                  [&](const TBoostState &, const TBoostTrial &trial) {
                      answer.Air[trial.Branch] = air(trial.Q);
                      return true;
                  },
                  SolveOwnTables, 3),
              crSolved);
    EXPECT_EQ(s.Failed, 0);
    for (const auto &[branch, trialAir] : answer.Air) {
        EXPECT_LE(trialAir, air(s.Best)) << "target " << target << ", stopping in " << branch;
        if (branch != s.BestBranch) {
            EXPECT_LE(trialAir, air(s.Second)) << "target " << target << ", stopping in " << branch;
        }
    }
    answer.Q0 = s.Q0;
    answer.Best = s.BestBranch;
    answer.Second = s.SecondBranch;
    return answer;
}

// Two flows of the same air solved on differently drawn networks agree to
// the solver's tolerance, not to the last bit.
bool Close(double x, double y)
{
    return std::fabs(x - y) <= 1e-2 + 1e-3 * std::max(std::fabs(x), std::fabs(y));
}

// The targets worth asking about: branches with air, some of each drawing.
std::vector<int> Targets(const TNetworkTables &t, int count)
{
    std::vector<int> along, against;
    for (int b = 1; b <= MaxBranchNo(t); ++b)
        if (BranchExist(t, b) && std::fabs(t.BranchQ[b]) > 0.5)
            (t.BranchQ[b] < 0 ? against : along).push_back(b);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        const std::vector<int> &from = i % 2 ? along : against;
        if (!from.empty())
            out.push_back(from[static_cast<std::size_t>(i) * 7919 % from.size()]);
    }
    return out;
}

} // namespace

// A target drawn against its air is boosted like the same branch drawn along it.
TEST_F(VentBoost, ATargetDrawnAgainstItsAirGetsTheMostAir)
{
    MirrorBranches(t, {2});
    ASSERT_EQ(SolveOwnTables(t), crSolved);
    TBoostState s;
    ASSERT_EQ(RunBoostSearch(t, 2, s, {}, SolveOwnTables, 2), crSolved);
    EXPECT_EQ(FormatBoostTargetFlow(s.Q0), QStringLiteral("-34,30 м3/с"));
    EXPECT_EQ(s.BestBranch, 3);
    EXPECT_EQ(FormatBoostFlow(s.Best, s.Q0), QStringLiteral("-45,90  м3/с (+11,60 м3/с = +33,8%)"));
    EXPECT_EQ(s.SecondBranch, 2);
    EXPECT_EQ(FormatBoostFlow(s.Second, s.Q0).toStdString(), "-10,26  м3/с (-24,04 м3/с = -70,1%)");
}

// The places and the changes of the air do not depend on how the branches
// are drawn: the search on a network with a third of its branches drawn
// against the air, and on its mirror, answer alike, whether the tables held
// the solved flows or flows all 0.
TEST(VentBoostMirror, PlacesDoNotDependOnTheDrawing)
{
    struct Mine
    {
        const char *Name;
        std::function<void(TNetworkTables &)> Make;
        int Targets;
    };
    const Mine mines[] = {
        {"sample", [](TNetworkTables &t) {
             TSchemeDocument doc;
             ReadMineFile(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine"), t, doc);
         }, 6},
        {"mine 1", [](TNetworkTables &t) { MakeMineNetwork(t, 8, 11, 2, 2); }, 6},
        {"mine 2", [](TNetworkTables &t) { MakeMineNetwork(t, 12, 5, 3, 2); }, 6},
    };
    for (const Mine &mine : mines) {
        SCOPED_TRACE(mine.Name);
        auto t = std::make_unique<TNetworkTables>();
        mine.Make(*t);
        MirrorBranches(*t, EveryNthBranch(*t, 3));
        ASSERT_EQ(SolveOwnTables(*t), crSolved);
        auto mirror = std::make_unique<TNetworkTables>(*t);
        MirrorBranches(*mirror);
        ASSERT_EQ(SolveOwnTables(*mirror), crSolved);
        const std::vector<int> targets = Targets(*t, mine.Targets);
        ASSERT_GE(targets.size(), 4u);
        // The same networks not yet solved, as drawn by hand.
        auto unsolved = std::make_unique<TNetworkTables>(*t);
        auto unsolvedMirror = std::make_unique<TNetworkTables>(*mirror);
        unsolved->BranchQ.fill(0);
        unsolvedMirror->BranchQ.fill(0);
        for (int target : targets) {
            SCOPED_TRACE(target);
            TBoostAnswer answers[2];
            for (const bool mirrored : {false, true}) {
                const TNetworkTables &solved = mirrored ? *mirror : *t;
                const double q0 = solved.BranchQ[target];
                const TBoostAnswer &answer = answers[mirrored] = Search(solved, target, q0);
                // Started from flows all 0, the search takes the air from
                // the solve it starts with: the same answer.
                const TBoostAnswer z = Search(mirrored ? *unsolvedMirror : *unsolved, target, q0);
                EXPECT_EQ(z.Q0, q0);
                EXPECT_EQ(z.Best, answer.Best);
                EXPECT_EQ(z.Second, answer.Second);
                EXPECT_EQ(z.Air, answer.Air);
            }
            const TBoostAnswer &a = answers[0], &b = answers[1];
            ASSERT_NE(a.Second, 0);
            ASSERT_EQ(a.Air.size(), b.Air.size());
            for (const auto &[branch, air] : a.Air)
                EXPECT_TRUE(Close(air, b.Air.at(branch)))
                    << "stopping in " << branch << ": " << air << " " << b.Air.at(branch);
            // The same places, or two that give the target the same air to
            // the solver's tolerance.
            EXPECT_TRUE(a.Best == b.Best || Close(a.Air.at(a.Best), a.Air.at(b.Best))) << a.Best << " " << b.Best;
            EXPECT_TRUE(a.Second == b.Second || Close(a.Air.at(a.Second), a.Air.at(b.Second)))
                << a.Second << " " << b.Second;
        }
    }
}
