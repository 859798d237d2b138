/*
 * Finds the pressure of each node of a solved network, relative to the surface. Nodes are layered
 * outward from the surface nodes along the direction of each branch's flow. Then, layer by layer,
 * each node takes the pressure of the node it was reached from, plus the branch's additional
 * depression in the walk's direction, minus R·Q². TTraversalWorkArrays holds the snapshot and all
 * walk state, and the steps must run in the order NodePressuresOfSolved uses, since each reads
 * what the previous one wrote. TNodePressureMemo reuses a solve while its inputs compare equal,
 * and the text helpers feed the ten-column cross tables.
 */
#include "calc/node_pressures.h"

#include "calc/network_report.h"
#include "platform/float_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

// Every vector has TableSize entries, so node and branch numbers index them directly; Queue starts
// at index 1 because it is filled with ++QueueCount.
TTraversalWorkArrays::TTraversalWorkArrays()
    : Queue(TableSize, 0), LayerFirst(TableSize, 0), LayerLast(TableSize, 0), ReachedBy(TableSize, 0),
      LedOut(TableSize, 0), NodePressures(TableSize, 0.0)
{
}

// Harmless after a walk has already released the adjacency, since AdjacencyNodes is then 0 and
// ReleaseAdjacency frees nothing.
TTraversalWorkArrays::~TTraversalWorkArrays() { ReleaseAdjacency(); }

// Copies only what the walk reads; BranchLength and BranchArea keep whatever they held, and the
// highest numbers are those of t at this moment.
void TTraversalWorkArrays::TakeSnapshot(const TNetworkTables &t)
{
    BranchNo = t.BranchNo;
    BranchStartNode = t.BranchStartNode;
    BranchEndNode = t.BranchEndNode;
    NodeIsSurface = t.NodeIsSurface;
    BranchR = t.BranchR;
    BranchQ = t.BranchQ;
    BranchAuxDepression = t.BranchAuxDepression;
    NodeNo = t.NodeNo;
    MaxNode = MaxNodeNo(t);
    MaxBranch = MaxBranchNo(t);
}

// Resets only the walk state, so a reused work area starts a new walk from nothing while its
// snapshot stays.
void TTraversalWorkArrays::ClearWorkArrays()
{
    std::ranges::fill(Queue, 0);
    std::ranges::fill(LayerFirst, 0);
    std::ranges::fill(LayerLast, 0);
    std::ranges::fill(ReachedBy, 0);
    std::ranges::fill(LedOut, 0);
    QueueCount = 0;
    LayerCount = 0;
}

// An earlier adjacency is freed first, so rebuilding in the same work area frees the old one
// before building anew.
void TTraversalWorkArrays::BuildAdjacency()
{
    ReleaseAdjacency();
    // At least 1 so that ReleaseAdjacency's test sees a built adjacency even for an empty network:
    // MaxNode 0 builds with count 0 and releases with the same count.
    AdjacencyNodes = std::max(MaxNode, 1);
    int withBranches = 0;
    // The adjacency keeps one node beyond the count (the solver's virtual one).
    ::BuildAdjacency(BranchNo, BranchStartNode, BranchEndNode, AdjacencyNodes - 1, MaxItems, Adjacency,
                     withBranches);
}

void TTraversalWorkArrays::ReleaseAdjacency()
{
    if (AdjacencyNodes > 0)
        FreeAdjacency(AdjacencyNodes - 1, Adjacency);
    AdjacencyNodes = 0;
}

bool TTraversalWorkArrays::HasBranches(int n) const
{
    return n >= 1 && n < static_cast<int>(Adjacency.size()) && Adjacency[static_cast<std::size_t>(n)].First;
}

void BuildFlowLayers(TTraversalWorkArrays &w)
{
    w.ClearWorkArrays();
    w.LayerCount = 1;
    // Each surface node is queued once: queued once per branch end, a surface
    // with many branches would run past the end of the queue.
    auto seed = [&w](int n) {
        if (!w.NodeExists(n) || !w.NodeIsSurface[n] || w.ReachedBy[n] == SurfaceReached)
            return;
        w.Queue[++w.QueueCount] = static_cast<std::int16_t>(n);
        w.ReachedBy[n] = SurfaceReached;
    };
    // Seeds from the ends of every used branch slot whose start node exists; seed itself drops
    // non-surface and nonexistent nodes.
    for (int j = 1; j <= MaxItems; ++j) {
        if (w.BranchNo[j] == 0 || !w.NodeExists(w.BranchStartNode[j]))
            continue;
        seed(w.BranchStartNode[j]);
        seed(w.BranchEndNode[j]);
    }
    // Without a surface node nothing is layered; PropagatePressures starts at layer 2, so every
    // work value stays 0.
    if (w.QueueCount == 0)
        return;
    w.LayerFirst[1] = 1;
    w.LayerLast[1] = static_cast<std::int16_t>(w.QueueCount);
    for (int k = 1;; ++k) {
        for (int pos = w.LayerFirst[k]; pos <= w.LayerLast[k]; ++pos) {
            const int v = w.Queue[pos];
            if (v >= static_cast<int>(w.Adjacency.size()))
                continue;
            for (const AdjacencyItem *item = w.Adjacency[static_cast<std::size_t>(v)].First; item;
                 item = item->Permanent) {
                const int b = item->Branch;
                if (w.LedOut[b])
                    continue;
                // Branch 7 from node 3 to node 5 with Q = -2 carries air from 5 to 3, so it is
                // left only from node 5; seen from node 3 it is skipped unmarked and is still free
                // when node 5's turn comes.
                const bool fromStart = w.BranchStartNode[b] == v && w.BranchQ[b] >= 0;
                const bool fromEnd = w.BranchEndNode[b] == v && w.BranchQ[b] < 0;
                if (!fromStart && !fromEnd)
                    continue;
                // Marked before the far end is checked, so a branch into an already reached node
                // is not examined again.
                w.LedOut[b] = 1;
                const int other = fromStart ? w.BranchEndNode[b] : w.BranchStartNode[b];
                // A node keeps its first reaching branch (surface nodes keep SurfaceReached), so
                // each node is queued at most once and its reaching branch comes from an earlier
                // layer.
                if (other < 1 || other > MaxItems || w.ReachedBy[other] != 0)
                    continue;
                w.Queue[++w.QueueCount] = static_cast<std::int16_t>(other);
                w.ReachedBy[other] = static_cast<std::int16_t>(b);
            }
        }
        // The walk stops on a layer that adds nothing: surface nodes 1 and 2 fill Queue[1..2]; if
        // they reach 4 and 6, layer 2 is Queue[3..4]; if those reach nothing new, QueueCount stays
        // 4 and LayerCount is 2.
        if (w.QueueCount == w.LayerLast[k])
            break;
        w.LayerFirst[k + 1] = static_cast<std::int16_t>(w.LayerLast[k] + 1);
        w.LayerLast[k + 1] = static_cast<std::int16_t>(w.QueueCount);
        w.LayerCount = k + 1;
    }
}

void PropagatePressures(TTraversalWorkArrays &w)
{
    // Zeroing gives the surface nodes of layer 1 pressure 0 and leaves unreached nodes at 0.
    for (AdjacencyNode &node : w.Adjacency)
        node.Work = 0;
    auto pressure = [&w](int n) -> double & { return w.Adjacency[static_cast<std::size_t>(n)].Work; };
    // Layers run in order, so the node u a node was reached from already has its final pressure.
    for (int k = 2; k <= w.LayerCount; ++k)
        for (int pos = w.LayerFirst[k]; pos <= w.LayerLast[k]; ++pos) {
            const int v = w.Queue[pos];
            const int b = w.ReachedBy[v];
            const int u = w.BranchStartNode[b] == v ? w.BranchEndNode[b] : w.BranchStartNode[b];
            if (v >= static_cast<int>(w.Adjacency.size()) || u >= static_cast<int>(w.Adjacency.size()))
                continue;
            // H drives the air from start to end; passed from end to start it acts as -H.
            const double h = w.BranchStartNode[b] == u ? w.BranchAuxDepression[b] : -w.BranchAuxDepression[b];
            // R·Q² loses Q's sign and always lowers the pressure; u at -10, h = 20, R = 0.5, Q =
            // -4 gives -10 + 20 - 8 = 2.
            pressure(v) = pressure(u) + h - w.BranchR[b] * w.BranchQ[b] * w.BranchQ[b];
        }
}

void ExtractPressures(TTraversalWorkArrays &w)
{
    // Entries above MaxNode stay 0; nodes up to MaxNode get NaN unless they have branches, or are
    // surface nodes left at 0.
    std::ranges::fill(w.NodePressures, 0.0);
    for (int n = 1; n <= w.MaxNode; ++n)
        w.NodePressures[static_cast<std::size_t>(n)] = NoNodePressure;
    for (int n = 1; n <= w.MaxNode; ++n) {
        const double p = n < static_cast<int>(w.Adjacency.size()) ? w.Adjacency[static_cast<std::size_t>(n)].Work : 0;
        if (w.HasBranches(n) || (p == 0 && w.NodeIsSurface[n]))
            w.NodePressures[static_cast<std::size_t>(n)] = p;
    }
}

void NodePressuresOfSolved(const TNetworkTables &t, std::vector<double> &pressures)
{
    NodePressuresOfSolved(t, t.BranchQ, pressures);
}

void NodePressuresOfSolved(const TNetworkTables &t, const TTable<double> &q, std::vector<double> &pressures)
{
    // The work area is large, so it goes on the heap.
    const auto w = std::make_unique<TTraversalWorkArrays>();
    NodePressuresOfSolved(*w, t, q, pressures);
}

void NodePressuresOfSolved(TTraversalWorkArrays &w, const TNetworkTables &t, const TTable<double> &q,
                           std::vector<double> &pressures)
{
    w.TakeSnapshot(t);
    // Replaced after TakeSnapshot, which copied the tables' own flows.
    w.BranchQ = q;
    w.BuildAdjacency();
    BuildFlowLayers(w);
    PropagatePressures(w);
    ExtractPressures(w);
    // Copied out before the adjacency is released; the snapshot and the layers stay in w.
    pressures = w.NodePressures;
    w.ReleaseAdjacency();
}

CalcResult NodePressuresApart(TNetworkTables &t, std::vector<double> &pressures)
{
    const auto q = std::make_unique<TTable<double>>();
    // The solve fills q and leaves the tables' flows as they are; any other result leaves
    // pressures untouched.
    const CalcResult code = CalcTablesAirApart(t, *q);
    if (code == crSolved)
        NodePressuresOfSolved(t, *q, pressures);
    return code;
}

bool ComputeNodePressures(TNetworkTables &t, std::vector<double> &pressures, QObject *owner)
{
    const CalcResult code = NodePressuresApart(t, pressures);
    if (code != crSolved)
        ShowCalcError(owner, code, t);
    return code == crSolved;
}

// Everything the solve and the walk read of the tables besides the flows
// (which the solve finds afresh).
struct TNodePressureMemo::TInputs
{
    TTable<std::int16_t> NodeNo{};
    TTable<std::uint8_t> NodeIsSurface{};
    TTable<std::int16_t> BranchNo{}, BranchStartNode{}, BranchEndNode{};
    TTable<double> BranchR{}, BranchAuxDepression{};

    explicit TInputs(const TNetworkTables &t)
        : NodeNo(t.NodeNo), NodeIsSurface(t.NodeIsSurface), BranchNo(t.BranchNo),
          BranchStartNode(t.BranchStartNode), BranchEndNode(t.BranchEndNode), BranchR(t.BranchR),
          BranchAuxDepression(t.BranchAuxDepression)
    {
    }

    // Bit for bit: a resistance typed as -0 or NaN is a change like any other.
    bool SameAs(const TNetworkTables &t) const
    {
        // Each table is compared as raw bytes over its whole size, unused slots too.
        const auto same = [](const auto &a, const auto &b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; };
        return same(BranchR, t.BranchR) && same(BranchAuxDepression, t.BranchAuxDepression)
               && same(BranchNo, t.BranchNo) && same(BranchStartNode, t.BranchStartNode)
               && same(BranchEndNode, t.BranchEndNode) && same(NodeNo, t.NodeNo)
               && same(NodeIsSurface, t.NodeIsSurface);
    }
};

TNodePressureMemo::TNodePressureMemo() = default;
TNodePressureMemo::~TNodePressureMemo() = default;

CalcResult TNodePressureMemo::Compute(TNetworkTables &t, std::vector<double> &pressures)
{
    // The first call, or any difference in the inputs, solves again; the flows are not inputs,
    // since the solve finds them afresh.
    if (!m_inputs || !m_inputs->SameAs(t)) {
        m_inputs = std::make_unique<TInputs>(t);
        // Cleared so that a failed solve keeps nothing stale; the failure code is kept, so an
        // unchanged failing network is not solved again.
        m_pressures.clear();
        m_code = NodePressuresApart(t, m_pressures);
        ++m_solves;
    }
    if (m_code == crSolved)
        pressures = m_pressures;
    return m_code;
}

QString FormatFixedText(int width, int decimals, double value)
{
    // Width 8 with 2 decimals turns 3.14159 into "    3.14"; a longer text is not cut.
    return FloatToStrF(value, ffFixed, 15, decimals).rightJustified(width);
}

// Reads the adjacency's work values, so the adjacency must still be built after
// PropagatePressures; an existing surface node shows "0.0" whatever its work value.
std::vector<QString> PressureCellTexts(const TTraversalWorkArrays &w)
{
    std::vector<QString> texts(TableSize);
    for (int n = 1; n <= w.MaxNode; ++n) {
        if (w.NodeIsSurface[n] && w.NodeExists(n))
            texts[static_cast<std::size_t>(n)] = QStringLiteral("0.0");
        else if (w.HasBranches(n))
            texts[static_cast<std::size_t>(n)] =
                FloatToStrF(w.Adjacency[static_cast<std::size_t>(n)].Work, ffFixed, 15, 1);
    }
    return texts;
}

std::vector<QString> AltitudeCellTexts(const TNetworkTables &t)
{
    std::vector<QString> texts(TableSize);
    const int last = MaxNodeNo(t);
    for (int n = 1; n <= last; ++n) {
        // Only a number whose NodeNo entry equals itself is an existing node; others keep an empty
        // text.
        if (t.NodeNo[n] != n)
            continue;
        texts[static_cast<std::size_t>(n)] =
            t.NodeAltitude[n] == 10000 ? QStringLiteral(" ?") : FloatToStrF(t.NodeAltitude[n], ffFixed, 7, 1);
    }
    return texts;
}
