// A fire's computations read the air's own direction: the stability studies,
// the fire's series and the emergency distribution with the fire window's
// pages give the same verdicts, places and magnitudes on a network and on its
// mirror (branches drawn the other way, their depressions negated, the
// temperatures kept at their nodes). The solver settles each drawing to its
// own tolerance, so flows and what follows from them agree closely, not
// bit for bit.
#include "emergency/fire_model.h"
#include "emergency/stability.h"
#include "generated_network.h"
#include "mirror_network.h"
#include "platform/prompt.h"
#include "sample_mine.h"
#include "small_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

class TNoProgress : public TStudyProgress
{
public:
    void SetMax(int) override {}
    void Step() override {}
    bool Cancelled() const override { return false; }
};

// Depressions and flows of two drawings agree to what the solver's tolerance
// explains: it stops once no loop's flow moves by 0.01 m³/s, and a flow sums
// the moves of several loops.
void ExpectClose(double a, double b, const std::string &what)
{
    EXPECT_NEAR(a, b, std::max(0.03, 1e-3 * std::fabs(a))) << what;
}

std::unique_ptr<TNetworkTables> Copy(const TNetworkTables &t) { return std::make_unique<TNetworkTables>(t); }

// A generated mine with altitudes, temperatures that differ at the two ends
// of every working, shafts as long as their drop, and the stored angles the
// fire window asks for.
std::unique_ptr<TNetworkTables> GeneratedMine(unsigned seed)
{
    auto t = std::make_unique<TNetworkTables>();
    MakeMineNetwork(*t, 6, seed);
    AddAltitudesAndTemperatures(*t);
    for (int n = 1; n <= MaxNodeNo(*t); ++n)
        if (!t->NodeIsSurface[n])
            t->NodeAltitude[n] = -300 - 13.0 * ((n * 5 + seed) % 7) - 0.25 * (n % 3);
    for (int b = 1; b <= MaxBranchNo(*t); ++b) {
        if (!BranchExist(*t, b))
            continue;
        const double drop = std::fabs(t->NodeAltitude[t->BranchStartNode[b]] - t->NodeAltitude[t->BranchEndNode[b]]);
        if (drop > t->BranchLength[b])
            t->BranchLength[b] = static_cast<int>(std::floor(drop));
        const double slope = SlopeByAltitudes(t->BranchLength[b], t->NodeAltitude[t->BranchStartNode[b]],
                                              t->NodeAltitude[t->BranchEndNode[b]]);
        t->BranchAngle[b] = slope >= 0 ? slope : AngleNotGiven;
    }
    return t;
}

struct TMirrorCase
{
    std::string Name;
    std::function<std::unique_ptr<TNetworkTables>()> Make;
    bool Third; // a third of the branches drawn the other way, else all
};

std::vector<TMirrorCase> MirrorCases()
{
    const auto sample = [] {
        auto t = std::make_unique<TNetworkTables>();
        LoadSampleMine(*t);
        return t;
    };
    return {
        {"sample, all", sample, false},
        {"sample, a third", sample, true},
        {"mine 1, a third", [] { return GeneratedMine(1); }, true},
        {"mine 2, a third", [] { return GeneratedMine(2); }, true},
        {"mine 3, all", [] { return GeneratedMine(3); }, false},
    };
}

// The original solved, and its mirror solved.
struct TPair
{
    std::unique_ptr<TNetworkTables> Original, Mirror;
    std::vector<int> Mirrored;
};

TPair MakePair(const TMirrorCase &c)
{
    TPair p;
    p.Original = c.Make();
    EXPECT_EQ(CalcTablesAir(*p.Original), crSolved) << c.Name;
    p.Mirror = Copy(*p.Original);
    p.Mirrored = c.Third ? EveryNthBranch(*p.Mirror, 3) : std::vector<int>();
    MirrorBranches(*p.Mirror, p.Mirrored);
    EXPECT_EQ(CalcTablesAir(*p.Mirror), crSolved) << c.Name;
    if (p.Mirrored.empty())
        for (int b = 1; b <= MaxBranchNo(*p.Original); ++b)
            if (BranchExist(*p.Original, b))
                p.Mirrored.push_back(b);
    return p;
}

std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(FireMirror, DescendingStudy)
{
    int judged = 0;
    for (const TMirrorCase &c : MirrorCases()) {
        TPair p = MakePair(c);
        TScriptedPrompt prompt;
        TDescendingStability a, b;
        TNoProgress progress;
        ASSERT_EQ(ComputeDescendingStability(*p.Original, a, {}, progress), crSolved);
        ASSERT_EQ(ComputeDescendingStability(*p.Mirror, b, {}, progress), crSolved);
        ASSERT_EQ(a.Items, b.Items) << c.Name;
        for (const int k : a.Items) {
            const std::string where = c.Name + ", working " + std::to_string(k);
            EXPECT_EQ(a.Verdict[k], b.Verdict[k]) << where;
            EXPECT_EQ(a.ReversalMinute[k], b.ReversalMinute[k]) << where;
            ExpectClose(a.MaxThermalDepression[k], b.MaxThermalDepression[k], where);
            ExpectClose(a.CriticalDepression[k], b.CriticalDepression[k], where);
            EXPECT_EQ(StabilitySlopeText(*p.Original, k), StabilitySlopeText(*p.Mirror, k)) << where;
        }
        judged += a.Count();
    }
    EXPECT_GT(judged, 20);
}

TEST(FireMirror, AscendingStudy)
{
    int judged = 0, reversing = 0;
    for (const TMirrorCase &c : MirrorCases()) {
        TPair p = MakePair(c);
        TScriptedPrompt prompt;
        TAscendingStability a, b;
        TNoProgress progress;
        ComputeAscendingStability(*p.Original, a, DefaultFireTime, progress);
        ComputeAscendingStability(*p.Mirror, b, DefaultFireTime, progress);
        ASSERT_EQ(a.Items, b.Items) << c.Name;
        for (std::size_t r = 0; r < a.Items.size(); ++r) {
            const int k = a.Items[r];
            const std::string where = c.Name + ", working " + std::to_string(k);
            ExpectClose(a.MaxThermalDepression[k], b.MaxThermalDepression[k], where);
            EXPECT_EQ(a.ReversalPlaces[r], b.ReversalPlaces[r]) << where;
            reversing += !a.ReversalPlaces[r].empty();
        }
        judged += a.Count();
    }
    EXPECT_GT(judged, 20);
    EXPECT_GT(reversing, 0);
}

TEST(FireMirror, FireWindowPages)
{
    int fires = 0, reversals = 0;
    for (const TMirrorCase &c : MirrorCases()) {
        TPair p = MakePair(c);
        TScriptedPrompt prompt;
        const int n = MaxBranchNo(*p.Original);
        // One model for each drawing, as the window computes fire after fire.
        TNetworkTables &ta = *p.Original;
        TFireModel a(*p.Original), b(*p.Mirror);
        for (int f = 1; f <= n; ++f) {
            if (!BranchExist(ta, f))
                continue;
            const QString text = QString::number(f);
            a.ShowFireBranch(f);
            b.ShowFireBranch(f);
            const bool computed = a.Compute(text);
            ASSERT_EQ(b.Compute(text), computed) << c.Name << ", fire " << f;
            if (!computed || a.VentKind == 0)
                continue;
            ++fires;
            const std::string where = c.Name + ", fire " + std::to_string(f);
            EXPECT_EQ(a.VentKind, b.VentKind) << where;
            EXPECT_EQ(a.SeriesCount, b.SeriesCount) << where;
            EXPECT_EQ(a.UpsetMinute, b.UpsetMinute) << where;
            ExpectClose(a.UpsetDepression, b.UpsetDepression, where);
            ExpectClose(a.ThermalDepression, b.ThermalDepression, where);
            EXPECT_EQ(Sorted(a.Zone1()), Sorted(b.Zone1())) << where;
            EXPECT_EQ(Sorted(a.Zone2()), Sorted(b.Zone2())) << where;
            EXPECT_EQ(a.DescribeFireBranch(f).Temperature, b.DescribeFireBranch(f).Temperature) << where;
            // The emergency air is the same air.
            for (int k = 1; k <= n; ++k)
                if (BranchExist(ta, k))
                    ExpectClose(std::fabs(a.EmergencyQ[k]), std::fabs(b.EmergencyQ[k]),
                                where + ", branch " + std::to_string(k));
            const bool reversedA = a.FillReversals();
            const std::vector<int> placesA = Sorted(a.Items());
            EXPECT_EQ(b.FillReversals(), reversedA) << where;
            EXPECT_EQ(Sorted(b.Items()), placesA) << where;
            reversals += reversedA;
            EXPECT_EQ(a.EmergencyAirLabel(), b.EmergencyAirLabel()) << where;
            EXPECT_EQ(a.Zone2Message(), b.Zone2Message()) << where;
            EXPECT_EQ(a.UpsetLabel(), b.UpsetLabel()) << where;
        }
    }
    EXPECT_GT(fires, 50);
    EXPECT_GT(reversals, 0);
}
