#pragma once
// Turning a branch round, as every command that turns one does it.
#include "model/network.h"

// Turns branch n round: its ends swap and its bend points run from the new
// start. A temperature is measured at a node, so each stays at its node: the
// start and end temperatures swap with the ends. What the turn means for the
// flow and the depression is the command's own, so they are left as they are.
void TurnBranch(TNetworkTables &t, int n);
