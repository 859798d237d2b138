#include "calc/ui/node_commands.h"

#include "calc/network_report.h"
#include "calc/node_pressures.h"
#include "calc/ui/air_commands.h"
#include "calc/ui/frm_altitude.h"
#include "calc/ui/frm_pres.h"
#include "calc/ui/frm_reports1.h"
#include "scheme/ui/frm_new_node.h"
#include "shell/ui/frm_main.h"

namespace {

// The labels and the node dialog solve without showing a failure: a paint
// must not open message boxes.
bool QuietNodePressures(std::vector<double> &pressures)
{
    return SolveNodePressures(Net, pressures) == crSolved;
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
    const CalcResult code = CalcTablesAir(t);
    if (code == crSolved)
        NodePressuresOfSolved(t, pressures);
    return code;
}

void InstallNodePressureCommands(TfrmMain &mainWindow)
{
    InstallReportChooserOutput();
    ComputeNodePressuresHook = [](TNetworkTables &t, std::vector<double> &pressures) {
        const CalcResult code = SolveNodePressures(t, pressures);
        if (code != crSolved)
            ShowCalcError(frmMain, code, t);
    };
    mainWindow.SchemeOverlays().NodePressures = QuietNodePressures;
    NodeDialogHost.Form.NodePressure = [](int node) -> std::optional<double> {
        std::vector<double> pressures;
        if (!ValidItemIndex(node) || !QuietNodePressures(pressures))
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
