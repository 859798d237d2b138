// Every computation that reads a flow or a depression gives the same verdicts
// and magnitudes on a network and on its mirror, with a third of its branches
// drawn against their air: the sample mine, generated mines with one and two
// main fans, and random networks with several fans.
#include "calc/air_table.h"
#include "calc/depressiogram.h"
#include "calc/fan_editor.h"
#include "calc/natural_draught.h"
#include "calc/node_pressures.h"
#include "calc/report_manager.h"
#include "calc/solver.h"
#include "calc/speed_control.h"
#include "generated_network.h"
#include "mirror_network.h"
#include "model/scheme_file.h"
#include "platform/prompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

struct TMirrorCase
{
    QString Name;
    std::unique_ptr<TNetworkTables> Net;
    std::unique_ptr<TNetworkTables> Mirror;
};

// The solved networks, each with its mirrors: a third of the branches drawn
// the other way, and all of them; prepare runs before the solve.
std::vector<TMirrorCase> MirrorCases(const std::function<void(TNetworkTables &)> &prepare = {})
{
    std::vector<TMirrorCase> cases;
    const auto add = [&](const QString &name, const std::function<void(TNetworkTables &)> &make) {
        auto net = std::make_unique<TNetworkTables>();
        make(*net);
        if (prepare)
            prepare(*net);
        EXPECT_EQ(CalcTablesAir(*net), crSolved) << name.toStdString();
        for (const bool all : {false, true}) {
            TMirrorCase c{name + (all ? QStringLiteral(", all drawn the other way") : QString()),
                          std::make_unique<TNetworkTables>(*net), std::make_unique<TNetworkTables>(*net)};
            MirrorBranches(*c.Mirror, all ? std::vector<int>{} : EveryNthBranch(*net, 3));
            cases.push_back(std::move(c));
        }
    };
    add(QStringLiteral("Демо.mine"), [](TNetworkTables &t) {
        ClearAllItems(t);
        TSchemeDocument doc;
        ReadMineFile(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine"), t, doc);
    });
    for (unsigned seed : {1u, 2u, 3u})
        add(QStringLiteral("mine %1").arg(seed),
            [seed](TNetworkTables &t) { MakeMineNetwork(t, 6, seed, seed == 2 ? 2 : 1); });
    for (unsigned seed : {4u, 5u, 6u})
        add(QStringLiteral("random %1").arg(seed), [seed](TNetworkTables &t) { MakeRandomNetwork(t, 40, 90, seed); });
    return cases;
}

// Kinds spread over the branches, so that every category of the tables and
// reports has members; the solver does not read them.
void SpreadKinds(TNetworkTables &t)
{
    static const int kinds[] = {0, 1, 2, 3, 4, 7, 10, 14, 15, 16, 17, 20, 23, 0, 7, 1};
    for (int b = 1; b <= MaxBranchNo(t); ++b)
        if (BranchExist(t, b) && t.BranchType[b] != 7)
            t.BranchType[b] = static_cast<std::uint8_t>(kinds[b % std::size(kinds)]);
}

double Scale(double x) { return 1e-9 * std::max(1.0, std::fabs(x)); }

} // namespace

TEST(MirrorNetwork, NodePressures)
{
    for (const TMirrorCase &c : MirrorCases()) {
        SCOPED_TRACE(c.Name.toStdString());
        std::vector<double> p, m;
        NodePressuresOfSolved(*c.Net, p);
        NodePressuresOfSolved(*c.Mirror, m);
        for (int n = 1; n <= MaxNodeNo(*c.Net); ++n) {
            ASSERT_EQ(HasNodePressure(p[n]), HasNodePressure(m[n])) << n;
            if (HasNodePressure(p[n]))
                EXPECT_NEAR(p[n], m[n], Scale(p[n])) << n;
        }
    }
}

TEST(MirrorNetwork, DepressiogramRoutes)
{
    struct TSeen
    {
        QStringList Warnings, FreshItems, OutgoingItems, Rows;
        std::vector<int> Branches;
        int FreshRows = 0;
        std::vector<TChartPoint> Fresh, Outgoing, Whole;
    };
    const auto run = [](const TNetworkTables &t) {
        std::vector<TSeen> seen;
        TDepressiogram d(t);
        d.FillLongwallList();
        for (int i = 0; i < static_cast<int>(d.Longwalls.size()); ++i) {
            TSeen s;
            s.Warnings = d.Choose(i);
            s.FreshItems = d.FreshItems;
            s.OutgoingItems = d.OutgoingItems;
            s.Branches = d.RouteBranches;
            s.FreshRows = d.FreshRows;
            s.Fresh = d.Fresh;
            s.Outgoing = d.Outgoing;
            s.Whole = d.Whole;
            // Number, name, resistance, section, length, note and the row's
            // mark; the nodes, the flow and the pressure drop follow the drawing.
            for (int r = 0; r < d.RowCount(); ++r) {
                const QStringList row = d.RouteRow(r);
                s.Rows << (QStringList{row[0], row[1], row[5], row[7], row[8], row[9]}.join(u'|')
                           + QString::number(d.RowKind(r)));
            }
            seen.push_back(s);
        }
        return seen;
    };
    // Every seventh working is a longwall; some of them find no route on a side.
    const auto longwalls = [](TNetworkTables &t) {
        for (int b = 1; b <= MaxBranchNo(t); ++b)
            if (BranchExist(t, b) && b % 7 == 0 && !t.NodeIsSurface[t.BranchStartNode[b]]
                && !t.NodeIsSurface[t.BranchEndNode[b]])
                t.BranchType[b] = 7;
    };
    int failedSides = 0;
    for (const TMirrorCase &c : MirrorCases(longwalls)) {
        SCOPED_TRACE(c.Name.toStdString());
        const std::vector<TSeen> net = run(*c.Net);
        const std::vector<TSeen> mirror = run(*c.Mirror);
        ASSERT_EQ(net.size(), mirror.size());
        ASSERT_FALSE(net.empty());
        for (std::size_t i = 0; i < net.size(); ++i) {
            SCOPED_TRACE(i);
            const TSeen &a = net[i], &b = mirror[i];
            failedSides += static_cast<int>(a.Warnings.size());
            EXPECT_EQ(a.Warnings, b.Warnings);
            EXPECT_EQ(a.Branches, b.Branches);
            EXPECT_EQ(a.FreshRows, b.FreshRows);
            EXPECT_EQ(a.FreshItems, b.FreshItems);
            EXPECT_EQ(a.OutgoingItems, b.OutgoingItems);
            EXPECT_EQ(a.Rows, b.Rows);
            for (const auto &[x, y] : {std::pair{&a.Fresh, &b.Fresh}, std::pair{&a.Outgoing, &b.Outgoing},
                                        std::pair{&a.Whole, &b.Whole}}) {
                ASSERT_EQ(x->size(), y->size());
                for (std::size_t k = 0; k < x->size(); ++k) {
                    EXPECT_EQ((*x)[k].Label, (*y)[k].Label);
                    EXPECT_NEAR((*x)[k].X, (*y)[k].X, 1e-12);
                    EXPECT_NEAR((*x)[k].Y, (*y)[k].Y, Scale((*x)[k].Y));
                }
            }
            // A side that failed shows nothing of its own.
            if (a.Warnings.join(u' ').contains(QStringLiteral("свежей")))
                EXPECT_TRUE(a.Fresh.empty() && a.FreshItems.empty() && a.FreshRows == 0);
            if (a.Warnings.join(u' ').contains(QStringLiteral("исходящей")))
                EXPECT_TRUE(a.Outgoing.empty() && a.OutgoingItems.empty()
                            && static_cast<int>(a.Branches.size()) == a.FreshRows);
        }
    }
    EXPECT_GT(failedSides, 0) << "the networks should hold longwalls without a route on a side";
}

TEST(MirrorNetwork, AirTableTotalsAndReportSums)
{
    for (const TMirrorCase &c : MirrorCases(SpreadKinds)) {
        SCOPED_TRACE(c.Name.toStdString());
        TAirTable net(*c.Net), mirror(*c.Mirror);
        for (int index = acInternalLeaks; index <= acStopeSections; ++index) {
            net.SelectCategory(index);
            mirror.SelectCategory(index);
            EXPECT_EQ(net.HasTotals(), mirror.HasTotals()) << index;
            EXPECT_EQ(net.TotalsRow(), mirror.TotalsRow()) << index;
        }

        TReportManagerData a(*c.Net), b(*c.Mirror);
        EXPECT_NEAR(a.QSupplyShafts, b.QSupplyShafts, Scale(a.QSupplyShafts));
        EXPECT_NEAR(a.QMainFans, b.QMainFans, Scale(a.QMainFans));
        NodePressuresOfSolved(*c.Net, a.Sources.NodePressures);
        NodePressuresOfSolved(*c.Mirror, b.Sources.NodePressures);
        const QStringList functions{"QОчУч-ков", "QПодгЗаб", "QКамер",       "QПоддВыр", "QВнутрУт",
                                    "QВнешУт",   "DQ",       "РезервВетви", "СкорВозд", "QНормШахты"};
        for (int branch = 1; branch <= MaxBranchNo(*c.Net); ++branch) {
            if (!BranchExist(*c.Net, branch))
                continue;
            a.Sources.CurrentBranch = b.Sources.CurrentBranch = branch;
            for (const QString &name : functions) {
                QString x, y;
                ASSERT_TRUE(a.UserFunction(name, x));
                ASSERT_TRUE(b.UserFunction(name, y));
                EXPECT_EQ(x, y) << name.toStdString() << " " << branch;
            }
        }
        for (int node = 1; node <= MaxNodeNo(*c.Net); ++node) {
            a.Sources.CurrentNode = b.Sources.CurrentNode = node;
            Variant x, y;
            ASSERT_TRUE(a.GetValue(QStringLiteral("ДавленУзл"), x));
            ASSERT_TRUE(b.GetValue(QStringLiteral("ДавленУзл"), y));
            EXPECT_EQ(x.ToString(), y.ToString()) << node;
        }
    }
}

TEST(MirrorNetwork, SpeedControl)
{
    for (const TMirrorCase &c : MirrorCases(SpreadKinds)) {
        SCOPED_TRACE(c.Name.toStdString());
        TSpeedTable a(*c.Net), b(*c.Mirror);
        a.ComputeSpeeds();
        b.ComputeSpeeds();
        EXPECT_EQ(a.SpeedRows, b.SpeedRows);
        for (int branch = 1; branch < TableSize; ++branch) {
            EXPECT_NEAR(a.Speeds[branch], b.Speeds[branch], Scale(a.Speeds[branch])) << branch;
            EXPECT_EQ(a.State(branch), b.State(branch)) << branch;
        }
        for (int filter : {sfBelowMin, sfAboveMax, sfGasLayer}) {
            a.ApplyFilter(filter, QString());
            b.ApplyFilter(filter, QString());
            EXPECT_EQ(a.SpeedRows, b.SpeedRows) << filter;
        }
    }
}

TEST(MirrorNetwork, NaturalDraught)
{
    TScriptedPrompt prompt;
    for (const TMirrorCase &c : MirrorCases(AddAltitudesAndTemperatures)) {
        SCOPED_TRACE(c.Name.toStdString());
        auto run = [](TNetworkTables &t) {
            auto s = std::make_unique<HetStudyTables>();
            THetCalc calc(t, *s);
            // As the window does: the checks when it opens, then "Расчёт".
            EXPECT_EQ(calc.Open(), static_cast<int>(crSolved));
            calc.CheckData();
            EXPECT_TRUE(calc.Calculate());
            return s;
        };
        const auto a = run(*c.Net);
        const auto b = run(*c.Mirror);
        for (int branch = 1; branch <= MaxBranchNo(*c.Net); ++branch) {
            if (!BranchExist(*c.Net, branch))
                continue;
            SCOPED_TRACE(branch);
            EXPECT_EQ(a->BeginNode[branch], b->BeginNode[branch]);
            EXPECT_NEAR(a->Qn[branch], b->Qn[branch], 1e-6);
            EXPECT_NEAR(a->Qe[branch], b->Qe[branch], 1e-6);
            EXPECT_NEAR(a->He[branch], b->He[branch], 1e-6);
            EXPECT_EQ(a->StartTemp[branch], b->StartTemp[branch]);
            EXPECT_EQ(a->EndTemp[branch], b->EndTemp[branch]);
            EXPECT_EQ(a->Reversed.Has(branch), b->Reversed.Has(branch));
            EXPECT_EQ(a->Reduced.Has(branch), b->Reduced.Has(branch));
            EXPECT_EQ(a->Increased.Has(branch), b->Increased.Has(branch));
        }
        for (int node = 1; node <= MaxNodeNo(*c.Net); ++node)
            EXPECT_NEAR(a->NodeTemp[node], b->NodeTemp[node], 1e-6) << node;
    }
}

TEST(MirrorNetwork, FanWorkingPoint)
{
    TScriptedPrompt prompt;
    int turnedFans = 0;
    for (const TMirrorCase &c : MirrorCases()) {
        SCOPED_TRACE(c.Name.toStdString());
        // The strongest fan, on a characteristic through its present point.
        int fan = 0;
        for (int b = 1; b <= MaxBranchNo(*c.Net); ++b)
            if (BranchExist(*c.Net, b)
                && (fan == 0 || std::fabs(c.Net->BranchAuxDepression[b]) > std::fabs(c.Net->BranchAuxDepression[fan])))
                fan = b;
        turnedFans += c.Mirror->BranchStartNode[fan] != c.Net->BranchStartNode[fan];
        const double q0 = std::fabs(c.Net->BranchQ[fan]);
        const double h0 = std::fabs(c.Net->BranchAuxDepression[fan]);
        ASSERT_GT(q0, 1);
        struct TPoint
        {
            TWorkingPoint Result;
            double Q = 0, H = 0, A = 0, B = 0;
        };
        const auto run = [&](TNetworkTables &t) {
            TPlotState plot;
            TFanEditor e(plot);
            const double h = t.BranchAuxDepression[fan];
            e.Tables = &t;
            e.Open(fan, QString(), h, t.BranchR[fan], std::fabs(t.BranchQ[fan]), 0, 80);
            TFanCurve &curve = e.Catalogue.Curves[0];
            for (int k = 0; k <= 4; ++k) {
                const double q = q0 * (0.5 + 0.25 * k);
                curve.Q[k] = q;
                curve.H[k] = h0 * (1.3 - 0.3 * (q / q0) * (q / q0));
            }
            curve.LastIndex = 4;
            e.Catalogue.LastCurve = 0;
            e.CurveIndex = 0;
            plot.QminWork = 0.5 * q0;
            plot.QmaxWork = 1.5 * q0;
            BuildSpline(curve);
            e.Services.Solve = [&t] { CalcTablesAir(t); };
            e.Services.AskEfficiency = [](int &) { return true; };
            TPoint p;
            p.Result = e.RunWorkingPoint();
            p.Q = e.WorkQ;
            p.H = e.WorkH;
            p.A = plot.A;
            p.B = plot.b;
            EXPECT_EQ(t.BranchAuxDepression[fan], h) << "the branch is put back";
            QString name;
            double a = 0, r = 0, q = 0;
            int curveIndex = 0, efficiency = 0;
            e.WriteBack(name, a, r, q, curveIndex, efficiency);
            EXPECT_EQ(a < 0, h < 0) << "the fan keeps its direction";
            return p;
        };
        const TPoint a = run(*c.Net);
        const TPoint b = run(*c.Mirror);
        EXPECT_EQ(a.Result.Outcome, TWorkingPoint::wpFound);
        EXPECT_EQ(a.Result.Outcome, b.Result.Outcome);
        // The solves of a network and of its mirror agree within the solver's
        // tolerance, and the characteristic is read at steps of a tenth of
        // its interval, which can turn such a difference into a neighbouring
        // step: the points agree within a few per cent, where a fan driven
        // the wrong way would work far off its characteristic.
        EXPECT_NEAR(a.Q, b.Q, 0.05 * a.Q);
        EXPECT_NEAR(a.H, b.H, 0.05 * a.H);
        EXPECT_NEAR(a.A, b.A, 0.05 * a.A);
        EXPECT_NEAR(a.B, b.B, 0.05 * a.B);
    }
    EXPECT_GT(turnedFans, 0);
}
