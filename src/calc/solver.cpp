/*
 * Builds and frees the per-node lists of branch ends that the solver walks, runs the solve as a
 * fixed chain of checks and steps, and turns a failure code into a message box. Each adjacency
 * item sits on two chains: Head/Next, from which branches may be unlinked, and First/Permanent,
 * which keeps every item so FreeAdjacency can delete them all. The table wrappers feed
 * CalcAirDistribution either the tables' own flows or a separate flow table. CalcErrorHooks lets
 * windows replace or add to the topology and zero-resistance messages.
 */
#include "calc/solver.h"

#include "calc/mesh_solver.h"
#include "model/topology.h"
#include "platform/prompt.h"

#include <QtCore/QStringList>

TCalcErrorHooks CalcErrorHooks;

void BuildAdjacency(const TTable<std::int16_t> &BranchNo, const TTable<std::int16_t> &BeginNode,
                    const TTable<std::int16_t> &EndNode, int NodeCount, int BranchCount,
                    TAdjacency &Adjacency, int &NodesWithBranches)
{
    NodeCount = std::clamp(NodeCount, 0, MaxItems);
    BranchCount = std::clamp(BranchCount, 0, MaxItems);
    // Room for the virtual surface node NodeCount + 1, also when node 5000 is used.
    if (Adjacency.size() < static_cast<std::size_t>(NodeCount) + 2)
        Adjacency.resize(static_cast<std::size_t>(NodeCount) + 2);
    // The heads are reset without deleting items; items of an earlier build are deleted only by
    // FreeAdjacency.
    for (int n = 1; n <= NodeCount + 1; ++n)
        Adjacency[n] = AdjacencyNode{};
    const auto push = [&](int node, int branch, int side) {
        auto *item = new AdjacencyItem;
        item->Branch = static_cast<std::int16_t>(branch);
        item->Side = static_cast<std::int16_t>(side);
        // Prepends on both chains at once: branch 4 from node 2 to node 3 puts (4, −1) at the head
        // of node 2 and (4, +1) at the head of node 3.
        item->Next = item->Permanent = Adjacency[node].Head;
        Adjacency[node].Head = Adjacency[node].First = item;
    };
    const auto validNode = [&](int n) { return n >= 1 && n <= NodeCount + 1; };
    for (int j = 1; j <= BranchCount; ++j) {
        // Empty places and branches without a start node are left out, as are ends outside 1 …
        // NodeCount + 1.
        if (BranchNo[j] == 0 || BeginNode[j] == 0)
            continue;
        if (!validNode(BeginNode[j]) || !validNode(EndNode[j]))
            continue;
        push(BeginNode[j], j, -1);
        push(EndNode[j], j, +1);
    }
    NodesWithBranches = 0;
    for (int n = 1; n <= NodeCount + 1; ++n)
        if (Adjacency[n].Head)
            ++NodesWithBranches;
}

void UnlinkAdjacency(int Branch, AdjacencyItem *&Head)
{
    // Removes only the first item of Branch from the Next chain; it stays on the Permanent chain
    // and is still freed there. Nothing happens when the branch is absent.
    for (AdjacencyItem **link = &Head; *link; link = &(*link)->Next)
        if ((*link)->Branch == Branch) {
            *link = (*link)->Next;
            return;
        }
}

void FreeAdjacency(int NodeCount, TAdjacency &Adjacency)
{
    // Bounded by the vector's size too, so a list never built or built smaller is not read past
    // its end.
    const int last = std::min<int>(NodeCount + 1, static_cast<int>(Adjacency.size()) - 1);
    for (int n = 1; n <= last; ++n) {
        AdjacencyItem *item = Adjacency[n].First;
        while (item) {
            AdjacencyItem *next = item->Permanent;
            delete item;
            item = next;
        }
        Adjacency[n].First = Adjacency[n].Head = nullptr;
    }
}

CalcResult CalcAirDistribution(TNetworkTables &t, int BranchCount, int NodeCount,
                               const TTable<std::int16_t> &BranchNo, const TTable<std::int16_t> &BeginNode,
                               const TTable<std::int16_t> &EndNode, const TTable<std::uint8_t> &Surface,
                               const TTable<double> &R, const TTable<double> &H, TTable<double> &Q,
                               TSolveStats *stats)
{
    TMeshSolver solver(t, BranchCount, NodeCount, BranchNo, BeginNode, EndNode, Surface, R, H, Q);
    // Flows are put back on every failure, and stats are copied whatever the outcome.
    const auto result = [&](CalcResult code) {
        if (code != crSolved)
            solver.PutBackFlows();
        if (stats)
            *stats = solver.Stats;
        return code;
    };
    // Each check is a precondition of the next, so the first one to fail decides the code the
    // caller sees.
    if (!solver.HasBranches())
        return result(crNoBranches);
    if (!solver.JoinSurfaceNodes())
        return result(crNoSurfaceLink);
    if (!solver.HasDraughtSource())
        return result(crNoDraughtSource);
    if (!solver.TopologyIsSound())
        return result(crTopologyErrors);
    solver.BuildAdjacencyLists();
    if (!solver.FindRootBranch())
        return result(crNoResistance);
    if (!solver.BuildSpanningTree() || !solver.InitChordFlows() || !solver.BuildMeshes()
        || !solver.IterateMeshes())
        return result(crCalcFailed);
    return result(crSolved);
}

CalcResult CalcTablesAir(TNetworkTables &t, TSolveStats *stats)
{
    return CalcAirDistribution(t, MaxBranchNo(t), MaxNodeNo(t), t.BranchNo, t.BranchStartNode, t.BranchEndNode,
                               t.NodeIsSurface, t.BranchR, t.BranchAuxDepression, t.BranchQ, stats);
}

CalcResult CalcTablesAirApart(TNetworkTables &t, TTable<double> &q)
{
    // The separate table starts from the current flows; t.BranchQ is not passed as the output.
    q = t.BranchQ;
    return CalcAirDistribution(t, MaxBranchNo(t), MaxNodeNo(t), t.BranchNo, t.BranchStartNode, t.BranchEndNode,
                               t.NodeIsSurface, t.BranchR, t.BranchAuxDepression, q);
}

bool CalcAir(QObject *Owner, TNetworkTables &t, TSolveStats *stats)
{
    const CalcResult code = CalcTablesAir(t, stats);
    if (code == crSolved)
        return true;
    ShowCalcError(Owner, code, t);
    return false;
}

void WarnIfUnsettled(const TSolveStats &stats)
{
    // Only an unsettled solve warns; the flows are kept either way.
    if (stats.Settling != stUnsettled)
        return;
    ShowMessageBox(QStringLiteral("Расчет не сошелся: в ряде контуров сеть не уравновешена. "
                                  "Расходы воздуха в ветвях приближенные."),
                   QStringLiteral("Предупреждение"), mb::Ok | mb::IconWarning);
}

void ShowCalcError(QObject *Owner, int Code, TNetworkTables &t)
{
    const QString caption = QStringLiteral("ОШИБКА");
    const auto box = [&](const QString &text) { ShowMessageBox(text, caption, mb::Ok | mb::IconError); };
    switch (Code) {
    case crNoBranches:
        box(QStringLiteral("Расчет невозможен. Число ветвей в шахте 0."));
        break;
    case crNoSurfaceLink:
        box(QStringLiteral("Расчет невозможен. Недостаточно связи с поверхностью."));
        break;
    case crTopologyErrors:
        // A registered hook replaces the plain message; without it the node lists are built first
        // because FindDeadEndNodes reads them.
        if (CalcErrorHooks.ShowTopologyReport) {
            CalcErrorHooks.ShowTopologyReport(Owner);
        } else {
            BuildNodeBranchLists(t);
            QStringList nodes;
            for (const TErrorNodes &e : FindDeadEndNodes(t))
                nodes << QString::number(e.Node);
            box(QStringLiteral("Расчет невозможен. Нарушение связности в узлах: %1.").arg(nodes.join(u", ")));
        }
        break;
    case crNoResistance:
        box(QStringLiteral("Расчет невозможен. Сопротивления всех ветвей 0."));
        break;
    case crNoDraughtSource:
        box(QStringLiteral("Расчет невозможен. В сети отсутствует источник тяги."));
        break;
    case crCalcFailed:
        box(QStringLiteral("Расчет невозможен. В ряде ветвей не заданы сопротивления."));
        // The hook runs after the box, to point at the branches concerned.
        if (CalcErrorHooks.ShowZeroResistanceBranches)
            CalcErrorHooks.ShowZeroResistanceBranches(Owner);
        break;
    // crSolved and any unknown code show nothing.
    default:
        break;
    }
}
