/*
 * Test helpers for comparing a network with its mirror. MirrorBranch flips one branch in place,
 * and MirrorBranches applies it to a list of branches, or to the whole network, before rebuilding
 * the node lists once. ClearNegativeZeros removes the −0 values the negation leaves behind.
 * ReadDrawnBack loads a scheme file and turns the listed branches back, so AirDifferences can
 * compare it column by column with a network drawn the same way.
 */
#include "mirror_network.h"

#include "model/scheme_file.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Each swap, reversal and negation here undoes itself, so mirroring the same branch twice restores
// its values.
void MirrorBranch(TNetworkTables &t, int b)
{
    std::swap(t.BranchStartNode[b], t.BranchEndNode[b]);
    // The turns list may be absent. Only a present list is reversed, so its bend points run from
    // the new start node.
    if (t.BranchTurns[b])
        std::reverse(t.BranchTurns[b]->begin(), t.BranchTurns[b]->end());
    // These are the same six signed columns that ClearNegativeZeros scans. Resistance and the
    // other unsigned columns are left as they are.
    for (auto *column : {&t.BranchQ, &t.BranchAuxDepression, &t.HeldNormalH, &t.HeldNormalQ,
                         &t.HeldEmergencyH, &t.HeldEmergencyQ})
        (*column)[b] = -(*column)[b];
    std::swap(t.BranchStartTemp[b], t.BranchEndTemp[b]);
}

} // namespace

void MirrorBranches(TNetworkTables &t, const std::vector<int> &branches)
{
    // An empty list means every existing branch. Slot 0 is never visited because numbering starts
    // at 1.
    if (branches.empty()) {
        for (int b = 1; b < TableSize; ++b)
            if (BranchExist(t, b))
                MirrorBranch(t, b);
    } else {
        for (int b : branches)
            MirrorBranch(t, b);
    }
    // Node lists depend on start and end nodes, so they are rebuilt once, after every swap is
    // done.
    BuildNodeBranchLists(t);
}

void ClearNegativeZeros(TNetworkTables &t)
{
    for (auto *column : {&t.BranchQ, &t.BranchAuxDepression, &t.HeldNormalH, &t.HeldNormalQ, &t.HeldEmergencyH,
                         &t.HeldEmergencyQ})
        for (double &value : *column)
            if (value == 0)
                value = 0;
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

QStringList AirDifferences(const TNetworkTables &a, const TNetworkTables &b, double absolute, double relative)
{
    QStringList out;
    const struct
    {
        const char *Name;
        const TTable<double> TNetworkTables::*Column;
    } columns[] = {
        {"Q", &TNetworkTables::BranchQ},
        {"H", &TNetworkTables::BranchAuxDepression},
        {"R", &TNetworkTables::BranchR},
        {"start temperature", &TNetworkTables::BranchStartTemp},
        {"end temperature", &TNetworkTables::BranchEndTemp},
        {"required flow", &TNetworkTables::BranchRequiredFlow},
        {"fixed depression", &TNetworkTables::BranchFixedDepression},
    };
    for (int n = 1; n < TableSize; ++n) {
        // A branch missing on one side is reported once, and its columns are not compared.
        if (BranchExist(a, n) != BranchExist(b, n)) {
            out << QStringLiteral("branch %1 exists in one only").arg(n);
            continue;
        }
        if (!BranchExist(a, n))
            continue;
        if (a.BranchStartNode[n] != b.BranchStartNode[n] || a.BranchEndNode[n] != b.BranchEndNode[n])
            out << QStringLiteral("branch %1 runs %2-%3 and %4-%5")
                       .arg(n).arg(a.BranchStartNode[n]).arg(a.BranchEndNode[n])
                       .arg(b.BranchStartNode[n]).arg(b.BranchEndNode[n]);
        for (const auto &c : columns) {
            const double x = (a.*c.Column)[n], y = (b.*c.Column)[n];
            // The test is a negated <=, so a NaN on either side counts as a difference. The
            // tolerance scales with a's value: absolute 1e-9 and relative 1e-6 with x = 100 allow
            // a gap of 1e-4 + 1e-9.
            if (!(std::fabs(x - y) <= absolute + relative * std::fabs(x)))
                out << QStringLiteral("branch %1 %2: %3 and %4")
                           .arg(n).arg(QString::fromLatin1(c.Name)).arg(x, 0, 'g', 10).arg(y, 0, 'g', 10);
        }
    }
    return out;
}

std::unique_ptr<TNetworkTables> ReadDrawnBack(const QString &file, const std::vector<int> &turned)
{
    auto t = std::make_unique<TNetworkTables>();
    TSchemeDocument doc;
    ReadMineFile(file, *t, doc);
    // Here an empty list means nothing is turned, unlike MirrorBranches, where it means every
    // branch.
    if (!turned.empty())
        MirrorBranches(*t, turned);
    return t;
}
