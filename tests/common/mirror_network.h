#pragma once
// The mirror of a network: every branch drawn the other way. The air is the
// same air, so a flow and a depression change sign with the drawing, and the
// temperatures stay at their nodes (start and end swap). A computation that
// reads the air's direction gives the same verdicts and magnitudes on a
// network and on its mirror; tests compare the two.
#include "model/network.h"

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
