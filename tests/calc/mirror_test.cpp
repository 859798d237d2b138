// Every computation that reads a flow or a depression gives the same verdicts
// and magnitudes on a network and on its mirror, with a third of its branches
// drawn against their air: the sample mine, generated mines with one and two
// main fans, and random networks with several fans.
#include "calc/air_table.h"
#include "calc/depressiogram.h"
#include "calc/fan_editor.h"
#include "calc/fixir.h"
#include "calc/natural_draught.h"
#include "calc/node_pressures.h"
#include "calc/report_manager.h"
#include "calc/resistance.h"
#include "calc/resistance_block.h"
#include "calc/solver.h"
#include "calc/speed_control.h"
#include "generated_network.h"
#include "mirror_network.h"
#include "model/branch_values.h"
#include "model/scheme_file.h"
#include "platform/prompt.h"

#include <QtCore/QTemporaryDir>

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
        // The study solves when it opens: flows all 0 in the tables give
        // what the solved ones give.
        for (const bool solved : {true, false}) {
            SCOPED_TRACE(solved ? "solved" : "flows all 0");
            auto mirror = std::make_unique<TNetworkTables>(*c.Mirror);
            if (!solved)
                mirror->BranchQ.fill(0);
            const auto b = run(*mirror);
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
}

// The strongest fan of a network.
int StrongestFan(const TNetworkTables &t)
{
    int fan = 0;
    for (int b = 1; b <= MaxBranchNo(t); ++b)
        if (BranchExist(t, b) && (fan == 0 || std::fabs(t.BranchAuxDepression[b]) > std::fabs(t.BranchAuxDepression[fan])))
            fan = b;
    return fan;
}

// "Работа на ШВС" of the fan of branch `fan` in the editor e, on a
// characteristic through the point (q0, h0) it works at; the editor solves a
// copy of t.
TWorkingPoint RunFanWorkingPoint(TFanEditor &e, TNetworkTables &t, int fan, double q0, double h0)
{
    TPlotState &plot = e.Plot;
    e.Tables = &t;
    e.Open(fan, QString(), t.BranchAuxDepression[fan], t.BranchR[fan], std::fabs(t.BranchQ[fan]), 0, 80);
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
    e.Services.Solve = [](TNetworkTables &trial) { return CalcTablesAir(trial); };
    e.Services.AskEfficiency = [](int &) { return true; };
    return e.RunWorkingPoint();
}

TEST(MirrorNetwork, FanWorkingPoint)
{
    TScriptedPrompt prompt;
    int turnedFans = 0;
    for (const TMirrorCase &c : MirrorCases()) {
        SCOPED_TRACE(c.Name.toStdString());
        // The strongest fan, on a characteristic through its present point.
        const int fan = StrongestFan(*c.Net);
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
            TPoint p;
            p.Result = RunFanWorkingPoint(e, t, fan, q0, h0);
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
            EXPECT_EQ(q < 0, h < 0) << "the flow is the fan's, as the branch is drawn";
            EXPECT_NEAR(std::fabs(q), e.WorkQ, 1e-12);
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

// Every command that writes a computed value back into the network, run on
// a network and on its mirror, from solved flows and from flows all 0: the
// files saved afterwards hold the same air. The studies that solve take the
// air from their own solve, so the flows the tables held do not matter.
TEST(MirrorNetwork, WrittenBackValuesSaveTheSameAir)
{
    TScriptedPrompt prompt;  // "Сохранить результаты редактирования?" Yes
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct TCommand
    {
        const char *Name;
        // Runs the command on t; `net` is the solved network drawn as
        // given, from which the command's branches are chosen.
        std::function<void(TNetworkTables &t, const TNetworkTables &net)> Run;
        bool WritesFlows;
        // What the command writes agrees within this, absolute and
        // relative; flows solved on a network and on its mirror agree within
        // the solver's tolerance (a few hundredths of m³/s on the random
        // networks).
        double Absolute = 1e-9, Relative = 1e-9;
    };
    // Branches with air that are no fan, every fifth of them.
    const auto chosen = [](const TNetworkTables &net) {
        std::vector<int> out;
        int k = 0;
        for (int b = 1; b <= MaxBranchNo(net); ++b)
            if (BranchExist(net, b) && net.BranchAuxDepression[b] == 0 && std::fabs(net.BranchQ[b]) > 1 && k++ % 5 == 0)
                out.push_back(b);
        return out;
    };
    const TCommand commands[] = {
        {"the fan working point",
         [](TNetworkTables &t, const TNetworkTables &net) {
             const int fan = StrongestFan(net);
             TPlotState plot;
             TFanEditor e(plot);
             RunFanWorkingPoint(e, t, fan, std::fabs(net.BranchQ[fan]), std::fabs(net.BranchAuxDepression[fan]));
             // What the branch dialog stores on OK.
             QString name;
             int curve = 0, efficiency = 0;
             e.WriteBack(name, t.BranchAuxDepression[fan], t.BranchR[fan], t.BranchQ[fan], curve, efficiency);
         },
         // The fit solves a copy: the flows are the tables' own but the
         // fan's, which the dialog stores. The characteristic is read at
         // tenths of its interval, which can turn the solver's tolerance into
         // a neighbouring step (see FanWorkingPoint): a few per cent of the
         // fan's flow, where a flow or a fan turned the wrong way is off by
         // twice its size.
         false, 1, 0.05},
        {"the fixed-values study",
         [&](TNetworkTables &t, const TNetworkTables &net) {
             // The flow it carries required of one branch, the depression
             // across it fixed for another.
             const std::vector<int> branches = chosen(net);
             EXPECT_GE(branches.size(), 2u);
             for (std::size_t i = 0; i < std::min<std::size_t>(branches.size(), 2); ++i) {
                 const int b = branches[i];
                 t.BranchR[b] = 0;
                 if (i == 0)
                     t.BranchRequiredFlow[b] = std::fabs(net.BranchQ[b]);
                 else
                     t.BranchFixedDepression[b] = BranchDepression(net, b);
             }
             TFixirStudy study(t);
             study.Open(t.BranchR, t.BranchRequiredFlow, t.BranchFixedDepression);
             study.FixirCount();
             const TFixirOutcome out = study.Start();
             EXPECT_TRUE(out.Computed) << out.Warning.toStdString();
             study.WriteBack(t.BranchR, t.BranchRequiredFlow, t.BranchFixedDepression);
         },
         // A resistance derived from a solved flow takes the solver's
         // tolerance along, enlarged by the study's large added heads.
         false, 1e-9, 0.01},
        {"the resistance block",
         [&](TNetworkTables &t, const TNetworkTables &net) {
             for (int b : chosen(net)) {
                 t.BranchR[b] = 0;
                 t.BranchMeasuredDepression[b] = BranchDepression(net, b);
                 t.BranchMeasuredFlow[b] = std::fabs(net.BranchQ[b]);
             }
             TRBlock block(RBlockArraysOf(t));
             EXPECT_TRUE(block.CheckTopology());
             block.ComputeResistances();
             block.Edited = true;
             block.ApplyOk();
             block.WriteBack();
         },
         false},
        {"the resistance and regulator calculators",
         [&](TNetworkTables &t, const TNetworkTables &net) {
             // "Расчет" beside R from the airway's geometry, then a regulator
             // whose window is half the section, as the branch dialog stores them.
             for (int b : chosen(net)) {
                 const double area = t.BranchArea[b] > 0 ? t.BranchArea[b] : 10;
                 const double length = t.BranchLength[b] > 0 ? t.BranchLength[b] : 100;
                 t.BranchR[b] = CalcRByAlpha(area, length, 0.0012) + RegulatorResistance(area, area / 2);
             }
         },
         false},
        {"the speed control", [](TNetworkTables &t, const TNetworkTables &) { EXPECT_EQ(CalcTablesAir(t), crSolved); },
         true, 0.05, 1e-6},
        {"natural draught",
         [](TNetworkTables &t, const TNetworkTables &) {
             auto s = std::make_unique<HetStudyTables>();
             THetCalc calc(t, *s);
             EXPECT_EQ(calc.Open(), static_cast<int>(crSolved));
             calc.CheckData();
             EXPECT_TRUE(calc.Calculate());
             calc.Close();
         },
         false},
    };
    const auto saved = [&](TNetworkTables &t, const std::vector<int> &turned) {
        const QString file = folder.filePath(QStringLiteral("saved.mine"));
        TSchemeDocument doc;
        EXPECT_TRUE(WriteMineFile(file, t, doc, TSchemeView{}));
        return ReadDrawnBack(file, turned);
    };
    for (const TMirrorCase &c : MirrorCases(AddAltitudesAndTemperatures)) {
        SCOPED_TRACE(c.Name.toStdString());
        std::vector<int> turned;
        for (int b = 1; b <= MaxBranchNo(*c.Net); ++b)
            if (BranchExist(*c.Net, b) && c.Net->BranchStartNode[b] != c.Mirror->BranchStartNode[b])
                turned.push_back(b);
        for (const TCommand &command : commands) {
            SCOPED_TRACE(command.Name);
            std::unique_ptr<TNetworkTables> expected;
            for (const bool mirrored : {false, true}) {
                for (const bool solved : {true, false}) {
                    SCOPED_TRACE(std::string(mirrored ? "mirror" : "network") + (solved ? ", solved" : ", flows all 0"));
                    auto t = std::make_unique<TNetworkTables>(mirrored ? *c.Mirror : *c.Net);
                    if (!solved)
                        t->BranchQ.fill(0);
                    command.Run(*t, *c.Net);
                    auto air = saved(*t, mirrored ? turned : std::vector<int>{});
                    if (!expected) {
                        expected = std::move(air);
                        continue;
                    }
                    // A command that writes no flow leaves those the tables held.
                    if (!command.WritesFlows && !solved)
                        air->BranchQ = expected->BranchQ;
                    const QStringList differences = AirDifferences(*expected, *air, command.Absolute, command.Relative);
                    EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 8).join(u'\n').toStdString();
                }
            }
        }
    }
}
