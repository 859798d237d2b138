#include "mirror_network.h"

#include <algorithm>
#include <utility>

namespace {

void MirrorBranch(TNetworkTables &t, int b)
{
    std::swap(t.BranchStartNode[b], t.BranchEndNode[b]);
    if (t.BranchTurns[b])
        std::reverse(t.BranchTurns[b]->begin(), t.BranchTurns[b]->end());
    for (auto *column : {&t.BranchQ, &t.BranchAuxDepression, &t.HeldNormalH, &t.HeldNormalQ,
                         &t.HeldEmergencyH, &t.HeldEmergencyQ})
        (*column)[b] = -(*column)[b];
    std::swap(t.BranchStartTemp[b], t.BranchEndTemp[b]);
}

} // namespace

void MirrorBranches(TNetworkTables &t, const std::vector<int> &branches)
{
    if (branches.empty()) {
        for (int b = 1; b < TableSize; ++b)
            if (BranchExist(t, b))
                MirrorBranch(t, b);
    } else {
        for (int b : branches)
            MirrorBranch(t, b);
    }
    BuildNodeBranchLists(t);
}

std::vector<int> EveryNthBranch(const TNetworkTables &t, int step)
{
    std::vector<int> out;
    int k = 0;
    for (int b = 1; b < TableSize; ++b)
        if (BranchExist(t, b) && k++ % step == 0)
            out.push_back(b);
    return out;
}
