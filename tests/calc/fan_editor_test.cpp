// The fan editor without its window: the rules a new point must pass, the
// point list after deletions, the spline read near a flow, the working-point
// passes with an injected solve, and what the working point leaves behind.
#include "calc/fan_editor.h"
#include "model/network.h"
#include "platform/prompt.h"
#include "curve_points.h"
#include "model/installed_fans.h"
#include "platform/canvas.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// An editor on a new characteristic over 0..100 m³/s and 0..500 (pan steps 10 and 50).
struct TEntry
{
    TPlotState Plot;
    TFanEditor Editor{Plot};

    TEntry()
    {
        SetFullRanges(Plot, 100, 500);
        Editor.Catalogue.LastCurve = -1;
        Editor.CurveIndex = 0;
        Editor.ClearPointEntry();
    }
};

const QString Edge = QStringLiteral("Слишком близко к границам !");
// The first C and the last o of "Cлишком близкo" are Latin letters.
const QString NearFlow = QStringLiteral("Cлишком близкo к точке 0 по расходу!");
const QString NearPressure = QStringLiteral("Cлишком близкo к точке 0 по депрессии!");
const QString Lower = QStringLiteral("должна быть НИЖЕ,чем в точке 0");
const QString Higher = QStringLiteral("должна быть ВЫШЕ,чем в точке 0");

} // namespace

TEST(FanPointEntry, RulesForANewPoint)
{
    struct Case
    {
        double Q, H;
        QString Refusal;  // empty: accepted
    };
    // With the point 0 at (50, 250) entered first.
    const Case cases[] = {
        {2.5, 300, {}},           // exactly a quarter step from the left edge
        {2.49, 300, Edge},
        {97.5, 100, {}},
        {97.51, 100, Edge},
        {80, 12.5, {}},           // bottom: a quarter of the pressure step
        {80, 12.4, Edge},
        {30, 487.6, Edge},
        {50.9, 100, NearFlow},    // ΔQ below a tenth of the step
        {51, 100, {}},
        {70, 254.9, NearPressure},
        {70, 300, Lower},         // right of a lower point
        {70, 250, NearPressure},  // the same pressure: the earlier test refuses
        {30, 200, Higher},        // left of a higher point
        {30, 300, {}},
    };
    for (const Case &c : cases) {
        TScriptedPrompt prompt;
        TEntry entry;
        ASSERT_TRUE(entry.Editor.TryAddPoint(50, 250));
        const bool added = entry.Editor.TryAddPoint(c.Q, c.H);
        EXPECT_EQ(added, c.Refusal.isEmpty()) << c.Q << " " << c.H;
        if (c.Refusal.isEmpty()) {
            EXPECT_TRUE(prompt.Asked.empty());
            EXPECT_EQ(entry.Editor.LastMarker, 1);
        } else {
            ASSERT_EQ(prompt.Asked.size(), 1u) << c.Q << " " << c.H;
            EXPECT_TRUE(prompt.Asked[0].Text.contains(c.Refusal)) << prompt.Asked[0].Text.toStdString();
            EXPECT_EQ(prompt.Asked[0].Flags, mb::Ok | mb::IconWarning);
            EXPECT_EQ(entry.Editor.LastMarker, 0);
        }
    }
}

TEST(FanPointEntry, FifteenPointsAtMostAndDraggedPointsAreNotTested)
{
    TScriptedPrompt prompt;
    TEntry entry;
    TFanEditor &e = entry.Editor;
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(e.TryAddPoint(5 + 6 * i, 480 - 30 * i)) << i;
    EXPECT_TRUE(e.SaveVisible);
    EXPECT_FALSE(e.ListsEnabled);
    EXPECT_FALSE(e.OkEnabled);
    EXPECT_FALSE(e.TryAddPoint(95, 20));
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_TRUE(prompt.Asked[0].Text.startsWith(QStringLiteral("У нас ограничение на 15 точек")));
    for (int i = 15; i < PointMarkerCount; ++i)
        EXPECT_FALSE(e.Markers[static_cast<std::size_t>(i)].Visible);
    EXPECT_EQ(e.CurrentCurve().LastIndex, 14);
    EXPECT_EQ(e.CurrentCurve().Flag, 1);

    // A point dropped above its left neighbour would be refused if typed.
    e.MovePoint(3, 24, 480);
    EXPECT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(e.CurrentCurve().Q[3], 24);
    EXPECT_EQ(e.CurrentCurve().H[3], 480);
}

TEST(FanPointEntry, DeletingRenumbersAndTheCurveFollows)
{
    TScriptedPrompt prompt;
    TEntry entry;
    TFanEditor &e = entry.Editor;
    ASSERT_TRUE(e.TryAddPoint(20, 400));
    ASSERT_TRUE(e.TryAddPoint(40, 300));
    ASSERT_TRUE(e.TryAddPoint(60, 150));
    e.DeletePoint(1);
    EXPECT_EQ(e.PointList, QStringList({QStringLiteral("Точка 0"), QStringLiteral("Точка 2")}));
    EXPECT_EQ(e.LastMarker, 1);
    EXPECT_EQ(e.Markers[2].Position, 1);
    EXPECT_EQ(e.SelectedPoint, 1);
    // The curve drawn and saved no longer holds the deleted point.
    EXPECT_EQ(e.CurrentCurve().LastIndex, 1);
    EXPECT_EQ(e.CurrentCurve().Q[1], 60);
    EXPECT_EQ(e.MaxMarkerQ, 60);
    // A new point takes the first free marker.
    ASSERT_TRUE(e.TryAddPoint(80, 50));
    EXPECT_TRUE(e.Markers[1].Visible);
    EXPECT_EQ(e.Markers[1].Position, 2);

    e.DeletePoint(0);
    e.DeletePoint(0);
    e.DeletePoint(0);
    EXPECT_EQ(e.LastMarker, -1);
    EXPECT_FALSE(e.SaveVisible);
    EXPECT_TRUE(e.ListsEnabled);
    // Nothing taken back is left to be stored with the type.
    EXPECT_EQ(e.CurrentCurve().LastIndex, 0);
    EXPECT_TRUE(prompt.Asked.empty());
}

TEST(FanWorkingPoint, SplineValueReadsTheNextTenthOfTheInterval)
{
    TFanCurve c = Curve({{0, 500}, {10, 480}, {20, 400}, {30, 250}, {40, 50}});
    BuildSpline(c);
    const auto value = [&](double x) { return SplineValue(c.LastIndex, c.Q.data(), c.H.data(), c.M.data(), x); };
    EXPECT_DOUBLE_EQ(value(13), SplineSegmentValue(c, 2, 13));
    EXPECT_DOUBLE_EQ(value(13.5), SplineSegmentValue(c, 2, 14));
    EXPECT_DOUBLE_EQ(value(10), 480);
    EXPECT_DOUBLE_EQ(value(20), 400);
    EXPECT_DOUBLE_EQ(value(40), 50);
    EXPECT_NE(value(13.5), SplineSegmentValue(c, 2, 13.5));
}

namespace {

// An editor on a stored five-point characteristic with its fan in branch 1
// of tables that the injected solve fills.
struct TWorking
{
    std::unique_ptr<TNetworkTables> Tables = std::make_unique<TNetworkTables>();
    TPlotState Plot;
    TFanEditor Editor{Plot};
    std::vector<double> FlowsSolved;  // what the solve answers, pass by pass

    explicit TWorking(TFanCurve curve)
    {
        Editor.Catalogue.Curves[0] = curve;
        Editor.Catalogue.LastCurve = 0;
        Editor.Catalogue.CurveList = {QStringLiteral("n=600"), QStringLiteral("ХНовая № 2")};
        Editor.CurveIndex = 0;
        Editor.BranchNo = 1;
        Editor.Tables = Tables.get();
        Tables->BranchR[1] = 0.25;
        Tables->BranchAuxDepression[1] = 7;
        BuildSpline(Editor.CurrentCurve());
        Editor.Services.Solve = [this](TNetworkTables &t) {
            SeenR.push_back(t.BranchR[1]);
            SeenMend.push_back(t.BranchLength[2]);
            if (Fails(Solves++)) {
                // A solve that gives up half way through its flows.
                t.BranchQ[1] = -999;
                return crCalcFailed;
            }
            t.BranchQ[1] = FlowsSolved[std::min(Solved++, FlowsSolved.size() - 1)];
            return crSolved;
        };
        Editor.Services.ShowSolveFailure = [this](CalcResult code, TNetworkTables &) {
            Shown.push_back(code);
            // The network answers a fit started again as it answered the first.
            Solved = 0;
            if (Mend)
                Mend(*Tables);
        };
        Editor.Services.AskEfficiency = [](int &) { return true; };
    }
    std::size_t Solves = 0, Solved = 0;
    std::vector<double> SeenR;
    // Which solves fail (counted from 0), the failures shown, and what the
    // window a failure opens does to the network.
    std::function<bool(std::size_t solve)> Fails = [](std::size_t) { return false; };
    std::vector<CalcResult> Shown;
    std::function<void(TNetworkTables &)> Mend;
    std::vector<int> SeenMend;
    TWorkingPoint Result;

    double Spline(double x)
    {
        const TFanCurve &c = Editor.CurrentCurve();
        return SplineValue(c.LastIndex, c.Q.data(), c.H.data(), c.M.data(), x);
    }
};

const TFanCurve Falling = Curve({{10, 400}, {15, 370}, {20, 320}, {25, 250}, {30, 150}});

} // namespace

TEST(FanWorkingPoint, StepFitsTheParabolaThroughTwoSplinePointsNearTheFlow)
{
    struct Case
    {
        double Flow, F, G;
    };
    for (const Case &c : {Case{12, 10, 14}, Case{10.5, 10, 12.5}, Case{29, 27, 30}}) {
        TWorking w(Falling);
        w.Plot.QminWork = 10;
        w.Plot.QmaxWork = 30;
        w.FlowsSolved = {c.Flow};
        w.Editor.Efficiency = 80;
        w.Editor.WorkingPointStep(w.Tables.get());
        const double h1 = w.Spline(c.F), h2 = w.Spline(c.G);
        const double d = c.G * c.G - c.F * c.F;
        EXPECT_DOUBLE_EQ(w.Plot.A, (c.G * c.G * h1 - c.F * c.F * h2) / d) << c.Flow;
        EXPECT_DOUBLE_EQ(w.Plot.b, (h1 - h2) / d) << c.Flow;
        EXPECT_DOUBLE_EQ(w.Editor.WorkQ, c.Flow);
        EXPECT_DOUBLE_EQ(w.Editor.WorkH, w.Plot.A - w.Plot.b * c.Flow * c.Flow);
        EXPECT_DOUBLE_EQ(w.Editor.N, w.Editor.WorkH * c.Flow / (80 * 1.02));
        EXPECT_TRUE(w.Editor.Changed);
        EXPECT_FALSE(w.Editor.WorkVisible);
    }
    // A rising section gives the smallest b.
    TWorking rising(Curve({{10, 100}, {15, 150}, {20, 200}, {25, 250}}));
    rising.Plot.QminWork = 10;
    rising.Plot.QmaxWork = 25;
    rising.FlowsSolved = {17};
    rising.Editor.WorkingPointStep(rising.Tables.get());
    EXPECT_EQ(rising.Plot.b, 1e-5);
}

TEST(FanWorkingPoint, PowerAndTexts)
{
    EXPECT_NEAR(FanPower(300, 100, 70), 420.17, 0.005);
    EXPECT_TRUE(WorkingPointLine(12.345, 0.0123456, 100, 300, FanPower(300, 100, 70))
                    .endsWith(QStringLiteral("  H=300,00 мм вод ст  N=420 кВт")));
    EXPECT_EQ(WorkingPointLine(250.5, 0.25, 20.126, 150.4, 37).toStdString(),
              "  A=250,50 мм вод ст;  b=0,25000 кмюрг;  Q=20,13 м3/с;  H=150,40 мм вод ст  N=37 кВт");
    EXPECT_EQ(FanChartTitle(250.5, 0.25, 20.126, 150.4, 37).toStdString(),
              "  A=250 мм вод ст;  b=0,250000 кмюрг;  Q=20 м3/с;  H=150 мм вод ст  N=37 кВт");
}

TEST(FanWorkingPoint, RunSolvesACopyAndLeavesTheTablesAsTheyWere)
{
    TScriptedPrompt prompt;
    TWorking w(Falling);
    w.Plot.QminWork = 10;
    w.Plot.QmaxWork = 30;
    w.Plot.A = 500;
    w.Plot.b = 0.4;
    w.FlowsSolved = {18, 21, 22, 22.5};
    const TWorkingPoint result = w.Editor.RunWorkingPoint();
    EXPECT_EQ(w.Solves, 4u);
    // The first pass solves with the parabola the editor had.
    EXPECT_DOUBLE_EQ(w.SeenR[0], 0.4);
    EXPECT_DOUBLE_EQ(w.Editor.WorkQ, 22.5);
    // The fit may still be cancelled: the tables hold what they held.
    EXPECT_EQ(w.Tables->BranchR[1], 0.25);
    EXPECT_EQ(w.Tables->BranchAuxDepression[1], 7);
    EXPECT_EQ(w.Tables->BranchQ[1], 0);
    EXPECT_EQ(result.Outcome, TWorkingPoint::wpFound);
    EXPECT_EQ(result.RangeText, QStringLiteral("Рабочая точка в диапазоне характеристики 10...30 м3/с"));
    EXPECT_TRUE(prompt.Asked.empty());
    EXPECT_TRUE(w.Editor.PrintVisible);

    // A zoom redraws with the least squares, but OK hands on the working point's parabola.
    const double a = w.Plot.A, b = w.Plot.b;
    TRecordingCanvas canvas;
    w.Plot.LastReadoutQ = 20;
    w.Plot.LastReadoutH = 300;
    SetFullRanges(w.Plot, 33, 440);
    w.Editor.ZoomIn();
    w.Editor.DrawFanPlot(canvas, 700, 450);
    EXPECT_EQ(w.Plot.A, a);
    EXPECT_EQ(w.Plot.b, b);
    // Until another characteristic is chosen.
    w.Editor.ChooseCurve(0);
    w.Editor.DrawFanPlot(canvas, 700, 450);
    EXPECT_NE(w.Plot.b, b);
}

TEST(FanWorkingPoint, FailuresLeaveTheBranchAsItWas)
{
    {
        TScriptedPrompt prompt;
        TWorking w(Falling);
        w.Plot.QminWork = w.Plot.QmaxWork = 20;
        w.FlowsSolved = {20};
        EXPECT_EQ(w.Editor.RunWorkingPoint().Outcome, TWorkingPoint::wpUnusableRange);
        ASSERT_EQ(prompt.Asked.size(), 1u);
        EXPECT_EQ(prompt.Asked[0].Caption, QStringLiteral("Расчет A и b - не производится!..."));
        EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Кривая n=600 Не может быть использована\r"
                                                       "В качестве рабочей характеристики вентилятора!"));
        EXPECT_EQ(w.Solves, 0u);
        EXPECT_FALSE(w.Editor.PrintVisible);
    }
    {
        // The efficiency prompt not confirmed: nothing is solved.
        TWorking w(Falling);
        w.Plot.QminWork = 10;
        w.Plot.QmaxWork = 30;
        w.Editor.Services.AskEfficiency = [](int &) { return false; };
        EXPECT_EQ(w.Editor.RunWorkingPoint().Outcome, TWorkingPoint::wpNotRun);
        EXPECT_EQ(w.Solves, 0u);
    }
    {
        TScriptedPrompt prompt;
        TWorking w(Falling);
        w.Plot.QminWork = 10;
        w.Plot.QmaxWork = 30;
        w.FlowsSolved = {-3};
        EXPECT_EQ(w.Editor.RunWorkingPoint().Outcome, TWorkingPoint::wpOutsideCharacteristic);
        ASSERT_EQ(prompt.Asked.size(), 1u);
        EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Рабочая точка вне характеристик вентилятора\r\r"));
        EXPECT_EQ(w.Tables->BranchR[1], 0.25);
        EXPECT_EQ(w.Tables->BranchAuxDepression[1], 7);
    }
    {
        TWorking w(Falling);
        w.Plot.QminWork = 10;
        w.Plot.QmaxWork = 30;
        w.Editor.Services.Solve = [](TNetworkTables &t) -> CalcResult {
            t.BranchR[1] = 99;
            throw std::runtime_error("solver");
        };
        EXPECT_THROW(w.Editor.RunWorkingPoint(), std::runtime_error);
        EXPECT_EQ(w.Tables->BranchR[1], 0.25);
        EXPECT_EQ(w.Tables->BranchAuxDepression[1], 7);
    }
}

// A failed solve is said once; the window it opens may mend the network,
// and the fit then starts again on the network as it stands, giving what
// the same fit gives on it from the start. A fit none of whose solves
// succeeded offers no working point and leaves the fan's parameters as the
// editor was opened with, as it says, whatever a redraw put into A and b.
TEST(FanWorkingPoint, AFailedSolveIsSaidOnceAndNeverMadeAResult)
{
    const auto fit = [](const std::function<bool(std::size_t)> &fails, bool mends) {
        auto w = std::make_unique<TWorking>(Falling);
        w->Plot.QminWork = 10;
        w->Plot.QmaxWork = 30;
        w->Editor.OpenedA = 480;
        w->Editor.OpenedB = 0.35;
        w->Editor.OpenedQ = 16;
        // The least squares of the characteristic chosen since.
        w->Plot.A = 500;
        w->Plot.b = 0.4;
        w->Editor.WorkQ = 17;
        w->Tables->BranchQ[1] = 17;
        w->FlowsSolved = {18, 21, 22, 22.5};
        w->Fails = fails;
        if (mends)
            w->Mend = [](TNetworkTables &t) { t.BranchLength[2] = 77; };
        w->Result = w->Editor.RunWorkingPoint();
        return w;
    };
    TScriptedPrompt clean;
    const auto reference = fit([](std::size_t) { return false; }, false);
    ASSERT_EQ(reference->Result.Outcome, TWorkingPoint::wpFound);
    ASSERT_TRUE(reference->Editor.FittedFlows);

    const struct
    {
        const char *Name;
        std::function<bool(std::size_t)> Fails;
        bool Mends;
        bool Found;
        std::size_t Solves;
    } cases[] = {
        {"the first solve fails, the network mended", [](std::size_t s) { return s == 0; }, true, true, 5},
        {"the first solve fails, nothing mended", [](std::size_t s) { return s == 0; }, false, true, 5},
        {"a later solve fails", [](std::size_t s) { return s == 2; }, true, true, 7},
        {"every solve fails", [](std::size_t) { return true; }, false, false, 5},
        {"every solve after the first fails", [](std::size_t s) { return s > 0; }, true, false, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedPrompt prompt;
        const auto w = fit(c.Fails, c.Mends);
        EXPECT_EQ(w->Solves, c.Solves);
        ASSERT_EQ(w->Shown.size(), 1u);
        EXPECT_EQ(w->Shown[0], crCalcFailed);
        // The passes after the window solve the network it left.
        if (c.Mends)
            EXPECT_EQ(w->SeenMend.back(), 77);
        // The tables the fit was opened on stay as they were but for the mend.
        EXPECT_EQ(w->Tables->BranchQ[1], 17);
        EXPECT_EQ(w->Tables->BranchR[1], 0.25);
        if (c.Found) {
            EXPECT_EQ(w->Result.Outcome, TWorkingPoint::wpFound);
            EXPECT_EQ(w->Plot.A, reference->Plot.A);
            EXPECT_EQ(w->Plot.b, reference->Plot.b);
            EXPECT_EQ(w->Editor.WorkQ, reference->Editor.WorkQ);
            EXPECT_EQ(w->Editor.N, reference->Editor.N);
            ASSERT_TRUE(w->Editor.FittedFlows);
            EXPECT_EQ((*w->Editor.FittedFlows)[1], 22.5);
            ASSERT_TRUE(w->Editor.ParametersFrom());
            EXPECT_EQ(w->Editor.ParametersFrom()->Curve, 0);
            EXPECT_TRUE(prompt.Asked.empty());
        } else {
            EXPECT_EQ(w->Result.Outcome, TWorkingPoint::wpNotSolved);
            EXPECT_TRUE(w->Result.ResultLine.isEmpty());
            EXPECT_EQ(w->Plot.A, 480);
            EXPECT_EQ(w->Plot.b, 0.35);
            EXPECT_EQ(w->Editor.WorkQ, 16);
            EXPECT_TRUE(w->Editor.KeepsOpenedParameters());
            // Nothing was fitted: the installed fan is left as it is.
            EXPECT_FALSE(w->Editor.ParametersFrom());
            EXPECT_FALSE(w->Editor.Changed);
            EXPECT_FALSE(w->Editor.FittedFlows);
            EXPECT_FALSE(w->Editor.PrintVisible);
            ASSERT_EQ(prompt.Asked.size(), 1u);
            EXPECT_EQ(prompt.Asked[0].Caption, QStringLiteral("Расчет A и b - не производится!..."));
            EXPECT_EQ(prompt.Asked[0].Text, QStringLiteral("Рабочая точка не найдена: расчет воздухораспределения "
                                                           "невозможен.\rПараметры вентилятора не изменены."));
            // A redraw (a zoom) keeps them: OK hands back what was said.
            TRecordingCanvas canvas;
            SetFullRanges(w->Plot, 33, 440);
            w->Editor.DrawFanPlot(canvas, 700, 450);
            EXPECT_EQ(w->Plot.b, 0.35);
            EXPECT_TRUE(w->Editor.KeepsOpenedParameters());
            EXPECT_FALSE(w->Editor.ParametersFrom());
        }
    }

    // One pass alone: a failed solve leaves the flows it had, and says
    // nothing when told not to.
    TScriptedPrompt prompt;
    TWorking w(Falling);
    w.Plot.QminWork = 10;
    w.Plot.QmaxWork = 30;
    w.Tables->BranchQ[1] = 19;
    w.Fails = [](std::size_t) { return true; };
    EXPECT_FALSE(w.Editor.WorkingPointStep(w.Tables.get(), false));
    EXPECT_EQ(w.Tables->BranchQ[1], 19);
    EXPECT_EQ(w.Editor.WorkQ, 19);
    EXPECT_TRUE(w.Shown.empty());
    EXPECT_FALSE(w.Editor.WorkingPointStep(w.Tables.get()));
    EXPECT_EQ(w.Shown.size(), 1u);
}

TEST(FanEditorState, OpeningWriteBackAndCancel)
{
    TScriptedPrompt prompt;
    TPlotState plot;
    TFanEditor e(plot);
    e.Catalogue.Folder = QStringLiteral(TUNVEX_SOURCE_DIR "/data/Вентиляторы/");
    e.Open(4, QStringLiteral("ВЦД-31,5М"), 300, 0.2, 55, 2, 80);
    e.Start();
    EXPECT_EQ(e.Catalogue.TypeName, QStringLiteral("ВЦД-31,5М"));
    EXPECT_EQ(e.CurveIndex, 2);
    EXPECT_TRUE(e.WorkVisible);
    EXPECT_FALSE(e.Changed);

    e.ChooseType(0);
    EXPECT_EQ(e.Catalogue.TypeName, QStringLiteral("Не определен"));
    EXPECT_EQ(e.Efficiency, 75);
    EXPECT_FALSE(e.PlotVisible);
    EXPECT_TRUE(e.Changed);
    e.Cancel();
    QString name;
    double a = 0, b = 0, q = 0;
    int curve = 0, efficiency = 0;
    e.WriteBack(name, a, b, q, curve, efficiency);
    EXPECT_EQ(name, QStringLiteral("ВЦД-31,5М"));
    EXPECT_EQ(a, 300);
    EXPECT_EQ(b, 0.2);
    EXPECT_EQ(efficiency, 80);
    EXPECT_TRUE(prompt.Asked.empty());
}

// The sample catalogue's main fan type ВЦД-31,5М ("Угол -15°", "Угол 0°",
// "Угол +15°", "Угол +30°") with fans installed on each of its
// characteristics, one past its list and one of another type; characteristics
// deleted in an editor ("Удалить"): every fan on a later one follows it to its
// index now, a fan on a deleted one names none, and so does a copy of the
// fans taken before (a table's "Отмена" puts it back) and a fan a dialog
// holds to store. An editor opened on a fan that names none, or one past
// the list, says so and shows no characteristic as the fan's.
TEST(FanEditorState, ADeletedCharacteristicTakesItsFansAndTheLaterOnesFollowIt)
{
    const QString type = QStringLiteral("ВЦД-31,5М");
    const QStringList shipped{"Угол -15°", "Угол 0°", "Угол +15°", "Угол +30°"};
    const auto entries = [](const TInstFanList &fans) {
        QStringList seen;
        for (const InstalledFan &f : fans.Items())
            seen << QStringLiteral("%1:%2").arg(f.Branch).arg(f.CurveIndex);
        return seen.join(u' ').toStdString();
    };
    const struct
    {
        const char *Name;
        QStringList Deleted;
        std::string Fans;  // branch:characteristic; 11 and 12 are another type's and one past the list
    } cases[] = {
        {"one ahead of a fan's", {"Угол -15°"}, "1:255 2:0 3:1 4:2 11:0 12:9"},
        {"a fan's own", {"Угол +15°"}, "1:0 2:1 3:255 4:2 11:0 12:9"},
        {"the last", {"Угол +30°"}, "1:0 2:1 3:2 4:255 11:0 12:9"},
        {"two, one after the other", {"Угол 0°", "Угол -15°"}, "1:255 2:255 3:0 4:1 11:0 12:9"},
        {"the whole type", shipped, "1:255 2:255 3:255 4:255 11:0 12:9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        const QDir catalogue(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Вентиляторы"));
        for (const QString &file : catalogue.entryList({QStringLiteral("*.Fan")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(catalogue.filePath(file), folder.filePath(file)));
        TInstFanList fans;
        for (int k = 0; k < 4; ++k)
            fans.Add(k + 1, type, k, 80);
        fans.Add(11, QStringLiteral("ВМЭ-6"), 0, 75);
        fans.Add(12, type, 9, 75);
        const TInstFanList copy = fans;
        const int mark = fans.CurveMovesMark();

        TScriptedPrompt prompt;
        prompt.Answer(idYes);  // "Удалить Вентилятор ВЦД-31,5М ?"
        TPlotState plot;
        TFanEditor e(plot);
        e.Catalogue.Folder = folder.path() + u'/';
        e.CurvesMoved = [&](const QString &name, const std::vector<int> &moves) { fans.FollowCurves(name, moves); };
        e.Open(1, type, 300, 0.2, 55, 0, 80);
        e.Start();
        for (const QString &name : c.Deleted) {
            e.ChooseCurve(static_cast<int>(e.Catalogue.CurveList.indexOf(name)));
            ASSERT_TRUE(e.HasStoredCurve());
            e.DeleteCurve();
        }
        EXPECT_EQ(entries(fans), c.Fans);
        TInstFanList putBack = fans;
        putBack.PutBack(copy);
        EXPECT_EQ(entries(putBack), c.Fans);
        // A fan held on "Угол +15°" before the deletions.
        const int held = fans.CurveAfterMoves(mark, type, 2);
        EXPECT_EQ(held, fans.Item(2).CurveIndex);
        EXPECT_EQ(fans.CurveAfterMoves(fans.CurveMovesMark(), type, 2), 2);

        // Each fan's editor opens on its characteristic as the file holds it
        // now, or says that it is not there.
        for (const InstalledFan &f : fans.Items()) {
            if (f.FanName != type || c.Deleted == shipped)
                continue;
            SCOPED_TRACE(f.Branch);
            TScriptedPrompt told;
            TFanEditor reopened(plot);
            reopened.Catalogue.Folder = e.Catalogue.Folder;
            reopened.Open(f.Branch, f.FanName, 300, 0.2, 55, f.CurveIndex, 80);
            reopened.Start();
            const QString expected = f.Branch <= 4 ? shipped[f.Branch - 1] : QString();
            if (c.Deleted.contains(expected) || expected.isEmpty()) {
                EXPECT_EQ(reopened.CurveIndex, -1);
                EXPECT_FALSE(reopened.WorkVisible);
                EXPECT_FALSE(reopened.PrintVisible);
                ASSERT_EQ(told.Asked.size(), 1u);
                EXPECT_EQ(told.Asked[0].Text, QStringLiteral("Характеристики, на которой рассчитан вентилятор "
                                                             "ВЦД-31,5М, нет в базе.\rВыберите характеристику."));
                TRecordingCanvas canvas;
                reopened.DrawFanPlot(canvas, 700, 450);
                EXPECT_FALSE(reopened.DeleteVisible);
                EXPECT_FALSE(reopened.ParametersFrom());
                EXPECT_EQ(reopened.RunWorkingPoint().Outcome, TWorkingPoint::wpNotRun);
                EXPECT_EQ(reopened.Plot.A, 300);
            } else {
                EXPECT_EQ(reopened.CurveText(), expected);
                EXPECT_TRUE(told.Asked.empty());
            }
        }
    }
}
