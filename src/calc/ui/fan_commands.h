#pragma once
// The fan of a branch: the branch dialog's "Расчет" beside the additional
// depression opens the fan editor on the branch's installed fan and takes
// back the fan's parabola and working flow.
#include "model/network.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class TfrmBranch;
class TfrmMain;

// While a fire model keeps the normal distribution apart from the tables:
// the network with it, as it stands when asked, and where the flows of a fit
// solved on it go on the dialog's OK (false: no model took them, and the
// tables do).
struct TNormalAirAccess
{
    std::function<std::unique_ptr<TNetworkTables>()> Copy;
    std::function<bool(const TTable<double> &q)> StoreFlows;
};

// The command itself, with the fan folder to list. normalAir, when set: the
// editor reads and solves the normal distribution in place of the dialog's
// tables, and the dialog's OK gives the fit's flows to it.
void EditBranchFanCommand(TfrmBranch &dialog, const QString &fansFolder, const TNormalAirAccess &normalAir = {});

// Fills the branch dialog's fan hook for the main window's fan folder. The
// working point solves the normal distribution: a fire model is released
// first, with its question, where that may be done; elsewhere (the fire
// window, a table) the editor works on the normal distribution the model
// keeps.
void InstallFanEditor(TfrmMain &mainWindow);
