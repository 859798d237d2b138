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

// What the report manager prints is the normal air distribution of one
// solve, its flows and its pressures: like every command that computes from
// it, opening the reports solves t and its flows become the solve's. A
// failed solve leaves the flows as they were (and pressures as it was).
// While a fire model holds the main tables its normal set takes the flows
// of the normal air solved (TFireModel::TakeNormalFlows), and the pressures
// are SolveNodePressures's, of the distribution on show.
CalcResult SolveForReports(TNetworkTables &t, std::vector<double> &pressures);

void InstallNodePressureCommands(TfrmMain &mainWindow);
