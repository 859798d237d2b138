#pragma once
// The main window's node pressure, node altitude and report commands; the
// node pressures of the scheme's labels, of the node dialog and of the
// report managers; the preview and printing of the report choosers.
#include "calc/solver.h"

#include <vector>

class TfrmMain;

// The node pressures of t solved as it stands, apart from its flows (they
// stay as they are), no failure shown. While a fire model holds the main
// tables the solve goes through it (TFireModel::QuietSolve) and the
// pressures are those of the distribution it shows. A failed solve leaves
// pressures as it was.
CalcResult SolveNodePressures(TNetworkTables &t, std::vector<double> &pressures);

void InstallNodePressureCommands(TfrmMain &mainWindow);
