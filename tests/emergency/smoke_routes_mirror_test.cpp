// The gas zones, the route search and the fire-detection times read the
// air's own direction: on a network and on its mirror (a third of its
// branches drawn the other way, depressions and flows negated, the air
// unchanged) they give the same zones, routes and times. The mirror keeps
// the solved flows, so that the solver's tolerance plays no part.
#include "emergency/fire_detection.h"
#include "emergency/gas_zone.h"
#include "emergency/route_search.h"
#include "emergency/route_table.h"
#include "generated_network.h"
#include "mirror_network.h"
#include "sample_mine.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a miner's route needs on a generated mine: lengths, sections and
// heights that differ from branch to branch, people in some workings, lifts
// at some nodes, the main fans by their type.
void MakeMine(TNetworkTables &t, int panels, unsigned seed)
{
    MakeMineNetwork(t, panels, seed);
    AddAltitudesAndTemperatures(t);
    for (int b = 1; b <= MaxBranchNo(t); ++b) {
        if (!BranchExist(t, b))
            continue;
        t.BranchLength[b] = 40 + int((b * 37 + seed) % 400);
        t.BranchArea[b] = 4 + (b + seed) % 9;
        t.BranchHeight[b] = b % 17 == 0 ? 0.5 : 1.5 + (b % 5) * 0.3;
        t.BranchPeople[b] = b % 7 == 3 ? std::int16_t(2 + b % 5) : 0;
        if (t.BranchAuxDepression[b] >= 100)
            t.BranchType[b] = btMainFan;
    }
    for (int n = 1; n <= MaxNodeNo(t); ++n)
        if (NodeExist(t, n) && !t.NodeIsSurface[n] && n % 6 == 1)
            t.NodeLiftToSurface[n] = 1;
}

struct TMineCase
{
    const char *Name;
    std::function<void(TNetworkTables &)> Make;
};

const TMineCase Mines[] = {
    {"sample", [](TNetworkTables &t) { LoadSampleMine(t); }},
    {"mine 4 panels", [](TNetworkTables &t) { MakeMine(t, 4, 11); ASSERT_TRUE(CalcAir(nullptr, t)); }},
    {"mine 7 panels", [](TNetworkTables &t) { MakeMine(t, 7, 29); ASSERT_TRUE(CalcAir(nullptr, t)); }},
};

// A mine and its mirror side by side, the mirror with every `step`-th
// branch drawn the other way (every branch with step 1).
struct TMinePair
{
    std::unique_ptr<TNetworkTables> Plain = std::make_unique<TNetworkTables>();
    std::unique_ptr<TNetworkTables> Mirror;

    TMinePair(const TMineCase &mine, int step)
    {
        mine.Make(*Plain);
        Mirror = std::make_unique<TNetworkTables>(*Plain);
        MirrorBranches(*Mirror, EveryNthBranch(*Mirror, step));
    }

    // Fires the air carries away: a still branch has no direction to keep.
    std::vector<int> Fires(int step) const
    {
        std::vector<int> fires;
        int k = 0;
        for (int b = 1; b <= MaxBranchNo(*Plain); ++b)
            if (BranchExist(*Plain, b) && Plain->BranchQ[b] != 0 && k++ % step == 0)
                fires.push_back(b);
        return fires;
    }
};

// Each mine with a third of its branches drawn the other way, and with all of them.
std::vector<std::pair<const TMineCase *, int>> Mirrors()
{
    std::vector<std::pair<const TMineCase *, int>> list;
    for (const TMineCase &mine : Mines)
        for (const int step : {3, 1})
            list.emplace_back(&mine, step);
    return list;
}

using TItemRow = std::array<int, 6>;

std::vector<TItemRow> Rows(const TSmokeItems &items)
{
    std::vector<TItemRow> rows;
    for (const TSmokeItem &i : items)
        rows.push_back({i.Branch, i.UpNode, i.UpTime, i.DownNode, i.ThroughTime, i.DownTime});
    return rows;
}

// Everything a search leaves that a window or a route shows.
struct TSearchResult
{
    int Fresh = 0, Exit = 0;
    std::vector<std::array<double, 3>> Labels;
    bool operator==(const TSearchResult &) const = default;
};

TSearchResult Result(const TRouteSearch &search, int nodes)
{
    TSearchResult r{search.NearestFreshNode, search.NearestSurfaceExit, {}};
    for (int n = 1; n <= nodes; ++n) {
        const TNodeLabel &l = search.Label(n);
        r.Labels.push_back({l.Steps, double(l.Branch), l.Time});
    }
    return r;
}

struct TRouteView
{
    int From, To;
    QString TimeText, FreshText, ExitText;
    std::vector<QStringList> Rows;
    bool operator==(const TRouteView &) const = default;
};

TRouteView View(const TRouteSearch &search, const TRouteList &route)
{
    return {route.From, route.To, route.TimeText, route.FreshText, route.ExitText, RouteGridRows(search, route)};
}

void Prepare(TRouteSearch &search, int task, const TGasZoneList &zone)
{
    search.Task = task;
    search.SmokeZone = zone;
    search.Impassable = GetBdBranches(search.Tables(), zone);
    search.BuildAdjacency();
    search.ComputeTimes();
}

} // namespace

TEST(Mirror, ZonesAndDetectionTimesKeepToTheAir)
{
    for (const auto &[mine, step] : Mirrors()) {
        SCOPED_TRACE(std::string(mine->Name) + ", every " + std::to_string(step) + " branch drawn the other way");
        TMinePair pair(*mine, step);
        ASSERT_FALSE(HasFatalFailure());
        TZoneWalker plainWalker(*pair.Plain), mirrorWalker(*pair.Mirror);
        int detected = 0;
        for (const int f : pair.Fires(1)) {
            TZoneEntryList plainZone, mirrorZone;
            plainWalker.GasZone(f, pair.Plain->BranchQ, plainZone);
            mirrorWalker.GasZone(f, pair.Mirror->BranchQ, mirrorZone);
            EXPECT_EQ(plainZone, mirrorZone) << f;

            TSmokeItems plainItems, mirrorItems;
            TraceSmoke(plainWalker, *pair.Plain, f, pair.Plain->BranchQ, plainItems);
            TraceSmoke(mirrorWalker, *pair.Mirror, f, pair.Mirror->BranchQ, mirrorItems);
            EXPECT_EQ(Rows(plainItems), Rows(mirrorItems)) << f;
            const TDetectionRecord record = EarliestDetection(*pair.Plain, plainItems);
            EXPECT_EQ(record, EarliestDetection(*pair.Mirror, mirrorItems)) << f;
            detected += record.DetectBranch != 0;
        }
        EXPECT_GT(detected, 0);
    }
}

TEST(Mirror, RoutesKeepToTheAir)
{
    for (const auto &[mine, step] : Mirrors()) {
        SCOPED_TRACE(std::string(mine->Name) + ", every " + std::to_string(step) + " branch drawn the other way");
        TMinePair pair(*mine, step);
        ASSERT_FALSE(HasFatalFailure());
        const int nodes = MaxNodeNo(*pair.Plain);
        TZoneWalker walker(*pair.Plain);
        TRouteSearch plain(*pair.Plain), mirror(*pair.Mirror);
        int exits = 0, evacuations = 0;
        for (const int f : pair.Fires(7)) {
            TZoneEntryList entries;
            walker.GasZone(f, pair.Plain->BranchQ, entries);
            const TGasZoneList zone = ZoneBranches(entries);
            for (const int task : {rtReconnaissance, rtLiquidation, rtTransport, rtEvacuation}) {
                for (int s = 1; s <= nodes; s += 4) {
                    Prepare(plain, task, zone);
                    Prepare(mirror, task, zone);
                    if (!plain.InRouteNetwork(s))
                        continue;
                    plain.SearchFrom(s);
                    mirror.SearchFrom(s);
                    ASSERT_EQ(Result(plain, nodes), Result(mirror, nodes)) << f << " " << task << " " << s;
                    exits += plain.NearestSurfaceExit > 0;
                    const int to = nodes + 1 - s;
                    EXPECT_EQ(View(plain, plain.BuildRoute(s, to)), View(mirror, mirror.BuildRoute(s, to)))
                        << f << " " << task << " " << s;
                }
            }
            // The evacuation of every working with people, as its choice of routes lists it.
            for (int p = 1; p <= MaxBranchNo(*pair.Plain); ++p) {
                if (!BranchExist(*pair.Plain, p) || pair.Plain->BranchPeople[p] == 0 || pair.Plain->BranchQ[p] == 0)
                    continue;
                Prepare(plain, rtEvacuation, zone);
                Prepare(mirror, rtEvacuation, zone);
                const TEvacuation a = ComputeEvacuation(plain, p);
                const TEvacuation b = ComputeEvacuation(mirror, p);
                EXPECT_EQ(a.Start, b.Start) << f << " " << p;
                ASSERT_EQ(a.Slots.size(), b.Slots.size()) << f << " " << p;
                for (std::size_t k = 0; k < a.Slots.size(); ++k)
                    EXPECT_EQ(View(plain, a.Slots[k]), View(mirror, b.Slots[k])) << f << " " << p << " " << k;
                EXPECT_EQ(EvacuationChoiceRows(a.Slots), EvacuationChoiceRows(b.Slots)) << f << " " << p;
                ++evacuations;
            }
        }
        EXPECT_GT(exits, 0);
        EXPECT_GT(evacuations, 0);
    }
}
