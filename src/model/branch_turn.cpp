/*
 * Turns a branch in place; an invalid number changes nothing, and a branch with no bend list skips
 * the reversal.
 */
#include "model/branch_turn.h"

#include <algorithm>
#include <utility>

void TurnBranch(TNetworkTables &t, int n)
{
    if (!ValidItemIndex(n))
        return;
    std::swap(t.BranchStartNode[n], t.BranchEndNode[n]);
    if (t.BranchTurns[n])
        std::reverse(t.BranchTurns[n]->begin(), t.BranchTurns[n]->end());
    std::swap(t.BranchStartTemp[n], t.BranchEndTemp[n]);
}
