#pragma once
// The fan editor's state and rules without its window: the chosen type and
// characteristic, the points entered with the mouse and the rules a new point
// must pass, saving and deleting characteristics, zoom and pan of the plot,
// and the fan's working point on the network. The window shows this state
// in its controls; tests drive it directly.
#include "calc/curve_toolkit.h"
#include "calc/solver.h"
#include "calc/fan_catalogue.h"
#include "model/network.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The spline of a characteristic whose points are sorted by Q (BuildSpline),
// near x in [Q[0], Q[lastIndex]]: at a stored point its H, elsewhere the
// spline at the first tenth of the interval at or beyond x. Outside the
// points it gives the H of the nearer end.
double SplineValue(int lastIndex, const double *q, const double *h, const double *m, double x);

// Power of a fan in kW: H·Q / (efficiency × 1.02).
double FanPower(double h, double q, int efficiency);

// The line of the working point on the plot and the title of the chart print.
QString WorkingPointLine(double a, double b, double q, double h, double n);
QString FanChartTitle(double a, double b, double q, double h, double n);

// What the editor needs of the program: the prompts and the solver.
struct TFanEditorServices
{
    // The name prompt; text takes the answer, true when confirmed.
    std::function<bool(QString &text, const QString &title)> AskName;
    // The efficiency prompt; efficiency takes the answer, true when confirmed.
    std::function<bool(int &efficiency)> AskEfficiency;
    // Solves the air distribution on the tables given, the working point's
    // copy of the network, and says nothing of a failure.
    std::function<CalcResult(TNetworkTables &)> Solve;
    // Shows a failure of Solve as the program shows a failed solve (the
    // message, and the window it opens).
    std::function<void(CalcResult, TNetworkTables &)> ShowSolveFailure;
    // The window shows "Ожидайте !" while the network is solved, and hides it.
    std::function<void(bool shown)> ShowWait;
};

// What the working-point computation leaves for the plot.
struct TWorkingPoint
{
    // wpNotSolved: no pass solved the network, so there is no working point.
    enum TOutcome { wpNotRun, wpUnusableRange, wpNotSolved, wpOutsideCharacteristic, wpFound };
    TOutcome Outcome = wpNotRun;
    // "Рабочая точка в диапазоне характеристики 10...30 м3/с" or the text
    // for a point outside the range of industrial use.
    QString RangeText;
    QString ResultLine;
};

// 1 when a fan with this depression on its branch (flow, when the depression
// is 0) drives the air from the branch's start to its end, -1 the other way.
double FanDrive(double auxDepression, double flow);

// The efficiency of a branch without an installed fan.
constexpr int DefaultFanEfficiency = 75;

// A fan type and one of its characteristics, with the efficiency: what a
// fan's parameters were fitted on. Curve is -1 for points not stored as a
// characteristic.
struct TFanChoice
{
    QString TypeName;
    int Curve = -1;
    int Efficiency = DefaultFanEfficiency;
};

// One editor's state: every fan editor owns one, so that an editor opened
// over another (from a window a failed solve of the other's fit opens) leaves
// the other's branch, fan, plot and services as they were.
class TFanEditor
{
    // The plot of an editor made without one handed in.
    TPlotState m_ownPlot;

public:
    TFanEditor();
    explicit TFanEditor(TPlotState &plot);
    TFanEditor(const TFanEditor &) = delete;
    TFanEditor &operator=(const TFanEditor &) = delete;

    TPlotState &Plot;
    TFanCatalogue Catalogue;
    TFanEditorServices Services;
    // The network of the fan's branch; the working point solves a copy of it.
    TNetworkTables *Tables = nullptr;
    // That copy as it stands when asked (a fire model keeps the normal air
    // apart from the tables); unset or giving none, a copy of Tables.
    std::function<std::unique_ptr<TNetworkTables>()> NetworkCopy;
    // The fan's branch under its number now, 0 once deleted: a window that a
    // failed solve opens may renumber or delete it. Unset, it keeps BranchNo.
    std::function<int()> FollowBranch;
    // The flows of the last solve of the working point computed since the
    // editor opened (the network with the fan's last trial parabola); none
    // before. The network takes them only when the user confirms the fit.
    std::unique_ptr<TTable<double>> FittedFlows;
    // The characteristics of a type's file moved as this editor saved or
    // deleted (per characteristic its index now, -1 when deleted; the type's
    // name as fans are installed under it): the fans installed on them follow.
    std::function<void(const QString &typeName, const std::vector<int> &moves)> CurvesMoved;

    int BranchNo = 0;
    // 1 when the fan drives the air from its branch's start to its end, -1
    // the other way: the branch's depression and flow are Drive times the
    // fan's own.
    double Drive = 1;
    QString OpenedName;
    double OpenedA = 0;
    double OpenedB = 0;
    int Efficiency = DefaultFanEfficiency;
    int OpenedEfficiency = DefaultFanEfficiency;
    double OpenedQ = 0;
    int OpenedCurveIndex = 0;
    double WorkQ = 0;
    double WorkH = 0;
    double N = 0;
    // The chosen entry of the characteristic list; its last entry (one past
    // the stored ones) is the new characteristic.
    int CurveIndex = 0;
    bool Changed = false;

    // Points being entered.
    TPointMarkers Markers;
    int LastMarker = -1;
    double MaxMarkerQ = 0;
    double MaxMarkerH = 0;
    // "Точка 0", … in position order, and the selected one (−1: none).
    QStringList PointList;
    int SelectedPoint = -1;

    // What the algorithms switch on and off in the window.
    bool PlotVisible = false;
    bool CurveListVisible = false;
    bool NewTypeMode = false;      // the axis spin edits shown
    bool ListsEnabled = true;      // the type list and the characteristic list
    bool OkEnabled = true;
    // The axis maxima a new type starts with ("Максимум депрессии", "Максимум расхода").
    int AxisSpinH = 500;
    int AxisSpinQ = 100;
    bool AddPointEnabled = false;
    bool DeletePointEnabled = false;
    bool EntryPanelVisible = false;
    bool SaveVisible = false;
    bool DeleteVisible = false;
    bool PrintVisible = false;
    bool WorkVisible = false;      // "Работа на ШВС"
    // The title drawn under the plot by the last DrawFanPlot.
    QString Title;

    // EditBranchFan's first step: the branch's fan as the editor starts on it.
    void Open(int branch, const QString &fanName, double a, double b, double q, int curveIndex, int efficiency);
    // Lists the catalogue and loads the branch's type (the window's opening).
    void Start();
    // What EditBranchFan hands back, whatever the end: a and q as the
    // branch is drawn (Drive times the fan's own), so that they hold the
    // same air whichever way the fan's branch runs.
    void WriteBack(QString &fanName, double &a, double &b, double &q, int &curveIndex, int &efficiency) const;

    bool IsNewCurve() const { return CurveIndex > Catalogue.LastCurve; }
    // A stored characteristic is chosen; none is (CurveIndex -1) when the
    // fan's own is not in the catalogue.
    bool HasStoredCurve() const { return CurveIndex >= 0 && CurveIndex <= Catalogue.LastCurve; }
    // What A, b and the working flow handed back were fitted on; none while
    // they are those the editor was opened with (a fit that found no point).
    const std::optional<TFanChoice> &ParametersFrom() const { return m_parametersFrom; }
    // A, b and the working flow are still those the editor was opened with:
    // no working point was found (or none was asked for).
    bool KeepsOpenedParameters() const { return Plot.A == OpenedA && Plot.b == OpenedB && WorkQ == OpenedQ; }
    bool IsNewTypeChosen() const { return Catalogue.TypeIndex > Catalogue.FileCount; }
    QString CurveText() const { return Catalogue.CurveList.value(CurveIndex); }
    TFanCurve &CurrentCurve() { return Catalogue.Curves[static_cast<std::size_t>(std::clamp(CurveIndex, 0, MaxFanCurves - 1))]; }

    // The type list's entry chosen.
    void ChooseType(int index);
    // The characteristic list's entry chosen.
    void ChooseCurve(int index);
    // Axis maxima of a new type, from the two spin edits.
    void ApplyAxisSpins(int hMax, int qMax);
    // The value a spin edit takes for its text: its minimum for no number,
    // else raised once by 10 when below the entered points' largest value.
    int CheckedSpinValue(const QString &text, int minimum, bool pressure) const;

    void ClearPointEntry();
    // A new point where the mouse is, when it passes the rules (warnings
    // otherwise); true when it was added.
    bool TryAddPoint(double q, double h);
    bool AddPoint(double q, double h);
    // Frees the point at position p and renumbers the others.
    void DeletePoint(int position);
    // A marker dropped at (q, h); a moved point is not tested.
    void MovePoint(int marker, double q, double h);
    void SelectPoint(int position) { SelectedPoint = position; }
    void CopyMarkersToCurve();
    // "Отменить".
    void CancelEntry();

    // "Сохранить".
    void Save();
    // "Удалить": the current characteristic, and the type with its last one.
    void DeleteCurve();

    // Zoom and pan; the pan functions return false when the window hit the
    // end of the full range (the button then disables itself).
    void ZoomIn();
    void NormalScale();
    bool PanFlow(int direction);
    bool PanPressure(int direction);

    // "Работа на ШВС", on a copy of Tables: the network's tables, flows
    // included, stay as they were however the computation ends. A failed
    // solve is shown once a computation; when no pass solved the network
    // the editor keeps what it held before it and says there is no point.
    TWorkingPoint RunWorkingPoint();
    // One pass on trial, the computation's copy of the network: the fan
    // branch as the parabola, a solve, a new parabola near the resulting
    // flow through the spline (or the least squares for two points), the
    // pressure and the power. A failed solve leaves the trial's flows as
    // they were, is shown when showFailure, and gives false.
    bool WorkingPointStep(TNetworkTables *trial, bool showFailure = true);

    // The OK's checks before the closing question: the warning of a type
    // without characteristics, or the working point when it was not computed.
    void PrepareOk();
    // "Отмена".
    void Cancel();

    // The plot: frame, characteristics, entered points and title.
    void DrawFanPlot(TCanvas &canvas, int width, int height);
    // The result of a working point on the plot (texts, cross and guides).
    void DrawWorkingPoint(TCanvas &canvas, const TWorkingPoint &result);

private:
    // A copy of the network for the fit to solve; none without a network.
    std::unique_ptr<TNetworkTables> TrialNetwork() const;
    // The catalogue as it stands after a window over the editor closed (in
    // it another editor may have saved or deleted characteristics or types):
    // the lists show the files, the chosen characteristic kept by its name.
    // False when the chosen characteristic or its type is gone.
    // Empty when the chosen characteristic is still there, else the words
    // that say what is gone.
    QString FollowCatalogue();
    // The type's file as it stands; none when it cannot be read.
    std::optional<TFanTypeRecord> StoredType(const QString &typeName) const;
    // Tells CurvesMoved where the characteristics of before went in the
    // type's file as it stands now.
    void TellCurveMoves(const QString &typeName, const std::optional<TFanTypeRecord> &before);
    // WriteFanType, the moves it made told.
    bool WriteChosenType();
    void TypeLoaded();
    void NoFanType();
    void StartNewFanType();
    void DrawEnteredCurve(TCanvas &canvas);
    void RecomputeLargest();
    void ClearNewCurve();
    int VisibleMarkerCount() const;

    // A working point's A and b outlive zooms and pans until another
    // characteristic or type is chosen.
    bool m_holdWorkingPoint = false;
    std::optional<TFanChoice> m_parametersFrom;
    double m_heldA = 0;
    double m_heldB = 0;
};
