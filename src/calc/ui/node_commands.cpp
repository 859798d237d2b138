#include "calc/ui/node_commands.h"

#include "calc/network_report.h"
#include "calc/node_pressures.h"
#include "calc/ui/air_commands.h"
#include "calc/ui/frm_altitude.h"
#include "calc/ui/frm_pres.h"
#include "calc/ui/frm_reports1.h"
#include "scheme/ui/frm_new_node.h"
#include "shell/ui/frm_main.h"

#include <memory>

namespace {

// The labels and the node dialog solve without showing a failure: a paint
// must not open message boxes. They only show: the network's flows stay as
// they are. Without a fire model the result is kept until the network
// changes (memo), so that redraws of a large network do not solve it each
// time; a fire model's sets are its own, and its solve is made each time.
bool QuietNodePressures(TNodePressureMemo &memo, std::vector<double> &pressures)
{
    if (FireModelHooks.Exists && FireModelHooks.Exists())
        return SolveNodePressures(Net, pressures) == crSolved;
    return memo.Compute(Net, pressures) == crSolved;
}

void mnuFastRepClick(TfrmMain &mainWindow)
{
    TfrmReports1 form(&mainWindow, Net, mainWindow.GetMineTitle());
    form.Data.SelectAllBranches();
    form.exec();
}

} // namespace

CalcResult SolveNodePressures(TNetworkTables &t, std::vector<double> &pressures)
{
    if (&t == &Net && FireModelHooks.Exists && FireModelHooks.Exists() && FireModelHooks.QuietSolve) {
        const auto shown = std::make_unique<TTable<double>>();
        const CalcResult code = FireModelHooks.QuietSolve(*shown);
        if (code == crSolved)
            NodePressuresOfSolved(t, *shown, pressures);
        return code;
    }
    return NodePressuresApart(t, pressures);
}

CalcResult SolveForReports(TNetworkTables &t, std::vector<double> &pressures)
{
    if (&t == &Net && FireModelHooks.Exists && FireModelHooks.Exists()) {
        // The model's normal set takes the solve's flows, as the tables do
        // without a model; the pressures are those of the distribution on show.
        if (frmMain && FireModelHooks.TakeNormalFlows)
            if (const auto normal = NormalAirCopy(*frmMain)) {
                const auto q = std::make_unique<TTable<double>>();
                if (CalcTablesAirApart(*normal, *q) == crSolved)
                    FireModelHooks.TakeNormalFlows(*q);
            }
        return SolveNodePressures(t, pressures);
    }
    const auto q = std::make_unique<TTable<double>>();
    const CalcResult code = CalcTablesAirApart(t, *q);
    if (code == crSolved) {
        t.BranchQ = *q;
        NodePressuresOfSolved(t, pressures);
    }
    return code;
}

void InstallNodePressureCommands(TfrmMain &mainWindow)
{
    InstallReportChooserOutput();
    ComputeNodePressuresHook = [](TNetworkTables &t, std::vector<double> &pressures) {
        const CalcResult code = SolveNodePressures(t, pressures);
        if (code != crSolved) {
            pressures.assign(TableSize, NoNodePressure);
            ShowCalcError(frmMain, code, t);
        }
    };
    // One memo for the main window's labels and the node dialog over it.
    const auto memo = std::make_shared<TNodePressureMemo>();
    mainWindow.SchemeOverlays().NodePressures = [memo](std::vector<double> &pressures) {
        return QuietNodePressures(*memo, pressures);
    };
    NodeDialogHost.Form.NodePressure = [memo](int node) -> std::optional<double> {
        std::vector<double> pressures;
        if (!ValidItemIndex(node) || !QuietNodePressures(*memo, pressures))
            return std::nullopt;
        const double p = pressures[static_cast<std::size_t>(node)];
        return HasNodePressure(p) ? std::optional<double>(p) : std::nullopt;
    };
    TfrmMain *w = &mainWindow;
    mainWindow.SetNormalAirCommandHandler(QStringLiteral("TaskNodePress"), [w] { RunNodePressures(w, Net); });
    mainWindow.SetCommandHandler(QStringLiteral("mnuNodeAlt"), [w] {
        TfrmAltitude form(w, Net);
        form.exec();
    });
    mainWindow.SetNormalAirCommandHandler(QStringLiteral("mnuFastRep"), [w] { mnuFastRepClick(*w); });
}
