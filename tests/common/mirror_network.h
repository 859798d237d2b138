#pragma once
// The mirror of a network: every branch drawn the other way. The air is the
// same air, so a flow and a depression change sign with the drawing, and the
// temperatures stay at their nodes (start and end swap). A computation that
// reads the air's direction gives the same verdicts and magnitudes on a
// network and on its mirror; tests compare the two.
#include "model/network.h"

#include <QtCore/QStringList>

#include <memory>
#include <vector>

// Draws each listed branch (each existing branch when `branches` is empty) the
// other way: ends and bend points reversed, BranchQ, BranchAuxDepression and
// the held copies of flows and depressions negated, start and end
// temperatures swapped. The node lists are rebuilt.
void MirrorBranches(TNetworkTables &t, const std::vector<int> &branches = {});

// Every 0 that the mirror negated into −0 made 0 again in the negated
// columns, so that a mirror compares bit for bit with the tables a command
// left (a command that turns a branch never writes −0).
void ClearNegativeZeros(TNetworkTables &t);

// Every `step`-th existing branch, starting at the first: a third of the
// network with step 3, for a mine where many branches run against their air.
std::vector<int> EveryNthBranch(const TNetworkTables &t, int step);

// Where two networks drawn alike (a mirror drawn back first) hold different
// air: per existing branch its ends, flow, additional depression,
// resistance, start and end temperatures, required flow and fixed
// depression, each within absolute + relative × its size. Empty when they
// hold the same air.
QStringList AirDifferences(const TNetworkTables &a, const TNetworkTables &b, double absolute, double relative);

// The tables of a saved scheme file, the listed branches drawn back.
std::unique_ptr<TNetworkTables> ReadDrawnBack(const QString &file, const std::vector<int> &turned = {});
