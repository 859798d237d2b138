/*
 * Traces the air's route through a chosen longwall branch of a solved network and turns it into
 * chart points and table rows. Choose starts the work: it runs the fresh walk and plots or clears
 * it, then does the same for the outgoing walk. Both walks share one set of work arrays. The
 * outgoing plot continues from FreshRows, FreshLength, FreshDepression and m_wholeFresh, so the
 * fresh side must be plotted or cleared first. RouteRow, RowKind and ReportValue read
 * RouteBranches by row, and TDepressiogramReport steps its 1-based Record over the same rows.
 */
#include "calc/depressiogram.h"

#include "model/branch_values.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// Kinds that carry no part of the main route: leakages, development faces
// and ducts.
bool NoRouteKind(int kind)
{
    return kind == 21 || kind == 10 || kind == 20 || kind == 1;
}

// Kinds whose length does not matter for the depressiogram.
bool LengthFreeKind(int kind)
{
    return kind == 1 || kind == 2 || kind == 8 || kind == 10 || kind == 19 || kind == 20 || kind == 21;
}

// One walk for either side. At each node it follows the branch with the most air among those that
// carry air the required way at that node, are not yet used and are not of a NoRouteKind kind. The
// walk stops when the winner reaches a surface node, when no branch qualifies, or when the queue
// is full.
TRoute Trace(TTraversalWorkArrays &w, const TNetworkTables &t, int longwall, bool fresh)
{
    TRoute route;
    w.ClearWorkArrays();
    w.BuildAdjacency();
    const double qL = w.BranchQ[longwall];
    const bool forward = qL >= 0;
    // The fresh walk starts where air enters the longwall and the outgoing walk starts where it
    // leaves. For longwall 5 from node 3 to node 4 with Q = +12, fresh starts at 3 and outgoing at
    // 4. With Q = -12 the two are swapped.
    const int r0 = fresh == forward ? w.BranchStartNode[longwall] : w.BranchEndNode[longwall];
    const auto append = [&](int node, int branch) {
        route.Nodes.push_back(node);
        route.Branches.push_back(branch);
        // Queue and ReachedBy hold 16-bit values, so node and branch numbers are narrowed here.
        // Setting LedOut keeps a branch from being taken twice in one walk.
        w.Queue[static_cast<std::size_t>(++w.QueueCount)] = static_cast<std::int16_t>(node);
        w.ReachedBy[static_cast<std::size_t>(node)] = static_cast<std::int16_t>(branch);
        w.LedOut[static_cast<std::size_t>(branch)] = 1;
    };
    append(r0, longwall);
    bool complete = false;
    // Used marks end every walk; the queue bound keeps a walk in circulating
    // air inside its arrays.
    while (!complete && w.QueueCount + 1 < static_cast<int>(w.Queue.size())) {
        const int r = route.Nodes.back();
        int best = 0, bestNode = 0;
        // Starting below zero lets a branch with zero flow still win (fabs(0) > -1).
        double bestQ = -1;
        // A node with no adjacency slot leaves best at 0, which ends the walk.
        if (r < static_cast<int>(w.Adjacency.size()))
            for (const AdjacencyItem *item = w.Adjacency[static_cast<std::size_t>(r)].First; item;
                 item = item->Permanent) {
                const int c = item->Branch;
                const double q = w.BranchQ[c];
                const int start = w.BranchStartNode[c], end = w.BranchEndNode[c];
                int u = 0;
                // Fresh goes upstream: for branch 9 from node 2 to node 7 with Q = +5, the walk at
                // r = 7 moves to 2. Outgoing goes downstream: at r = 2 it moves to 7. The result u
                // = 0 means the branch carries its air the wrong way at r, so node 0 can never
                // join a route.
                if (fresh)
                    u = end == r && q >= 0 ? start : start == r && q < 0 ? end : 0;
                else
                    u = start == r && q >= 0 ? end : end == r && q < 0 ? start : 0;
                if (u == 0 || w.LedOut[static_cast<std::size_t>(c)] || NoRouteKind(t.BranchType[c]))
                    continue;
                // The comparison is strict, so on equal flows the branch listed first in the
                // adjacency keeps the place.
                if (std::fabs(q) > bestQ) {
                    best = c;
                    bestNode = u;
                    bestQ = std::fabs(q);
                }
            }
        if (best == 0)
            break;
        append(bestNode, best);
        // Complete only when the winner itself reaches the surface.
        complete = w.NodeIsSurface[bestNode] != 0;
    }
    w.ReleaseAdjacency();
    // When only the starting node was reached the result is rrNoStep. Any longer walk that never
    // reached the surface, including one cut off by the queue bound, is rrNoSurface.
    route.Result = complete ? rrComplete : route.Nodes.size() > 1 ? rrNoSurface : rrNoStep;
    return route;
}

// Returns, as text, the end of b that is not node.
QString OtherEnd(const TTraversalWorkArrays &w, int b, int node)
{
    return QString::number(w.BranchStartNode[b] == node ? w.BranchEndNode[b] : w.BranchStartNode[b]);
}

} // namespace

TRoute TraceFreshRoute(TTraversalWorkArrays &w, const TNetworkTables &t, int longwall)
{
    return Trace(w, t, longwall, true);
}

TRoute TraceOutgoingRoute(TTraversalWorkArrays &w, const TNetworkTables &t, int longwall)
{
    return Trace(w, t, longwall, false);
}

// Scans branch numbers 1..MaxBranchNo(t). A zero or negative length counts as missing.
int BranchesWithoutLength(const TNetworkTables &t)
{
    int count = 0;
    const int last = MaxBranchNo(t);
    for (int b = 1; b <= last; ++b)
        if (BranchExist(t, b) && t.BranchLength[b] <= 0 && !LengthFreeKind(t.BranchType[b]))
            ++count;
    return count;
}

QString NoLengthMessage(int count)
{
    return QStringLiteral("Не задана длина %1 ветвей!!!\r\rПоэтому задание СНИМАЕТСЯ...").arg(count);
}

// Only a reference to t is kept, so t must outlive the object. Pressures are computed once here
// and are not refreshed if t changes later.
TDepressiogram::TDepressiogram(const TNetworkTables &t)
    : Tables(t), m_work(std::make_unique<TTraversalWorkArrays>())
{
    NodePressuresOfSolved(*m_work, t, t.BranchQ, Pressures);
}

void TDepressiogram::FillLongwallList()
{
    Longwalls.clear();
    LongwallItems.clear();
    // Lists the existing branches of kind 7 in number order, and selects the first one, or 0 when
    // there is none.
    for (int b = 1; b < TableSize; ++b)
        if (BranchExist(Tables, b) && Tables.BranchType[b] == 7) {
            Longwalls.push_back(b);
            LongwallItems << QStringLiteral("%1  (№ %2)").arg(GetBranchName(Tables, b)).arg(b);
        }
    Longwall = Longwalls.empty() ? 0 : Longwalls.front();
}

// Returns R·Q², which is never negative whatever the flow's sign. For R = 0.02 and Q = 30 it gives
// 18.
double TDepressiogram::Depression(int b) const
{
    const TTraversalWorkArrays &w = *m_work;
    return w.BranchR[b] * w.BranchQ[b] * w.BranchQ[b];
}

// An index outside the list changes nothing, Longwall included, and returns no warnings.
QStringList TDepressiogram::Choose(int index)
{
    QStringList warnings;
    if (index < 0 || index >= static_cast<int>(Longwalls.size()))
        return warnings;
    Longwall = Longwalls[static_cast<std::size_t>(index)];
    Caption = QStringLiteral("Депрессиограмма через %1 ( N %2)").arg(GetBranchName(Tables, Longwall)).arg(Longwall);
    TTraversalWorkArrays &w = *m_work;
    // A side without a route shows nothing: neither its curve nor its rows
    // may stay from the longwall chosen before.
    const TRoute fresh = TraceFreshRoute(w, Tables, Longwall);
    if (fresh.Result == rrNoStep)
        warnings << QStringLiteral("Не найден путь на свежей !...");
    else if (fresh.Result == rrNoSurface)
        warnings << QStringLiteral("Не найден узел поверхности на свежей !...");
    // Only a complete walk is plotted. A partial one only adds its warning.
    if (fresh.Result == rrComplete)
        PlotFreshRoute(fresh);
    else
        ClearFreshRoute();
    // This second walk reuses and resets the same work arrays. The fresh route was already copied
    // into the chart data above.
    const TRoute outgoing = TraceOutgoingRoute(w, Tables, Longwall);
    if (outgoing.Result == rrNoStep)
        warnings << QStringLiteral("Не найден путь на исходящей !...");
    else if (outgoing.Result == rrNoSurface)
        warnings << QStringLiteral("Не найден узел поверхности на исходящей !...");
    if (outgoing.Result == rrComplete)
        PlotOutgoingRoute(outgoing);
    else
        ClearOutgoingRoute();
    return warnings;
}

// Zeroing the fresh totals makes the outgoing side start its whole-route chart at x = 0, y = 0. It
// also puts the longwall at row 0.
void TDepressiogram::ClearFreshRoute()
{
    FreshItems.clear();
    Fresh.clear();
    m_wholeFresh.clear();
    Whole.clear();
    RouteBranches.clear();
    FreshRows = 0;
    FreshLength = 0;
    FreshDepression = 0;
}

// Keeps the fresh rows, with the longwall as the last of them, and gives back the whole-route
// chart holding only the fresh points.
void TDepressiogram::ClearOutgoingRoute()
{
    OutgoingItems.clear();
    Outgoing.clear();
    Whole = m_wholeFresh;
    RouteBranches.resize(static_cast<std::size_t>(FreshRows));
}

// The walk ran upstream from the longwall, so the points are laid down in reverse, from the
// surface towards the longwall. The first point is (0, 0) at the surface node.
void TDepressiogram::PlotFreshRoute(const TRoute &route)
{
    const TTraversalWorkArrays &w = *m_work;
    FreshItems.clear();
    Fresh.clear();
    Outgoing.clear();
    m_wholeFresh.clear();
    RouteBranches.clear();
    const int L = Longwall;
    const auto onLongwall = [&](int node) { return node == w.BranchStartNode[L] || node == w.BranchEndNode[L]; };
    double x = 0, y = 0;
    const QString surface = QString::number(route.Nodes.back());
    Fresh.push_back({x, y, surface});
    m_wholeFresh.push_back({x, y, surface});
    // Each point is labelled with the node the branch was entered from. For Nodes [3, 2, 1],
    // Branches [5, 9, 4] and longwall 5 from 3 to 4, the labels are 1, 2, 3 and then 4. The final
    // step crosses the longwall itself.
    for (int k = static_cast<int>(route.Nodes.size()) - 1; k >= 0; --k) {
        const int b = route.Branches[static_cast<std::size_t>(k)];
        const int node = route.Nodes[static_cast<std::size_t>(k)];
        const QString v = OtherEnd(w, b, node);
        FreshItems << QStringLiteral("%1. %2 (№ %1)").arg(b).arg(GetBranchName(Tables, b));
        RouteBranches.push_back(b);
        // Lengths are divided by 1000 for the km axis, so 250 adds 0.25.
        x += Tables.BranchLength[b] / 1000.0;
        y += Depression(b);
        Fresh.push_back({x, y, v});
        // Both ends of the longwall are labelled as the longwall on the whole-route chart.
        m_wholeFresh.push_back({x, y, onLongwall(v.toInt()) ? QStringLiteral("Лава") : v});
    }
    FreshLength = x;
    FreshDepression = y;
    FreshRows = static_cast<int>(RouteBranches.size());
    Whole = m_wholeFresh;
}

// Appends the outgoing branches after the fresh rows and continues the whole-route chart from the
// fresh totals.
void TDepressiogram::PlotOutgoingRoute(const TRoute &route)
{
    OutgoingItems.clear();
    Outgoing.clear();
    Whole = m_wholeFresh;
    // The longwall ends the fresh rows and starts the outgoing ones: it is listed once.
    RouteBranches.resize(static_cast<std::size_t>(std::max(FreshRows - 1, 0)));
    // The outgoing chart restarts its distance at 0 but carries on the depression from the fresh
    // total. The whole-route chart carries on both.
    double xo = 0, y = FreshDepression, xw = FreshLength, yw = FreshDepression;
    // The walk's first branch is the longwall. It adds no length or depression here, because the
    // fresh plot already counted it.
    const int L = route.Branches.front();
    OutgoingItems << QStringLiteral("%1 (N %2)").arg(GetBranchName(Tables, L)).arg(L);
    RouteBranches.push_back(L);
    Outgoing.push_back({xo, y, QString::number(route.Nodes.front())});
    // Without a fresh side the whole route starts at the longwall.
    if (Whole.empty())
        Whole.push_back({xw, yw, QStringLiteral("Лава")});
    for (std::size_t k = 1; k < route.Nodes.size(); ++k) {
        const int b = route.Branches[k];
        OutgoingItems << QStringLiteral("%1. %2 (№ %1)").arg(b).arg(GetBranchName(Tables, b));
        RouteBranches.push_back(b);
        const double length = Tables.BranchLength[b] / 1000.0;
        xo += length;
        xw += length;
        y += Depression(b);
        yw += Depression(b);
        const QString label = QString::number(route.Nodes[k]);
        Outgoing.push_back({xo, y, label});
        Whole.push_back({xw, yw, label});
    }
}

QStringList TDepressiogram::RouteHeaders()
{
    return {QStringLiteral("Ветвь"),     QStringLiteral("Название"),  QStringLiteral("Начало"),
            QStringLiteral("Конец"),     QStringLiteral("Расход"),    QStringLiteral("Сопротивл"),
            QStringLiteral("Депрессия"), QStringLiteral("Сечение"),   QStringLiteral("Длина"),
            QStringLiteral("Примечание")};
}

QStringList TDepressiogram::RouteRow(int row) const
{
    const TTraversalWorkArrays &w = *m_work;
    const int b = RouteBranches[static_cast<std::size_t>(row)];
    const int start = w.BranchStartNode[b], end = w.BranchEndNode[b];
    const auto pressure = [&](int n) {
        return n >= 0 && n < static_cast<int>(Pressures.size()) ? Pressures[static_cast<std::size_t>(n)] : 0.0;
    };
    // The depression column is the difference of the solved node pressures, start minus end, so
    // its sign follows the flow. A node outside Pressures counts as 0. row must lie in
    // 0..RowCount()-1.
    return {QString::number(b),
            GetBranchName(Tables, b),
            QString::number(start),
            QString::number(end),
            FormatFixed(w.BranchQ[b], 1),
            FormatFixed(w.BranchR[b], 5),
            FormatFixed(pressure(start) - pressure(end), 1),
            FormatFixed(Tables.BranchArea[b], 1),
            QString::number(Tables.BranchLength[b]),
            row < FreshRows ? QStringLiteral("Свежая") : QStringLiteral("Исходящая")};
}

TRouteRowKind TDepressiogram::RowKind(int row) const
{
    // The longwall is marked also when it opens the rows, without a fresh side.
    if (RouteBranches[static_cast<std::size_t>(row)] == Longwall)
        return rkLongwall;
    return row >= FreshRows ? rkOutgoing : rkFresh;
}

// record is 1-based. Each value is padded to a fixed width, and flow, resistance and depression
// are read from Tables rather than from the work area.
bool TDepressiogram::ReportValue(int record, const QString &name, const QString &mineTitle, QString &value) const
{
    // The mine's name stands in titles and footers, printed also outside the rows.
    if (name == QStringLiteral("НазвШахты")) {
        value = mineTitle;
        return true;
    }
    if (record < 1 || record > RowCount())
        return false;
    const int b = RouteBranches[static_cast<std::size_t>(record - 1)];
    if (name == QStringLiteral("Номер"))
        value = QString::number(b).rightJustified(5);
    else if (name == QStringLiteral("Название"))
        value = Tables.BranchName[b];
    else if (name == QStringLiteral("Длина"))
        value = QString::number(Tables.BranchLength[b]).rightJustified(5);
    else if (name == QStringLiteral("Сечение"))
        value = FormatWD(Tables.BranchArea[b], 5, 1);
    else if (name == QStringLiteral("Сопротив"))
        value = FormatWD(Tables.BranchR[b], 10, 5);
    else if (name == QStringLiteral("Расход"))
        value = FormatWD(Tables.BranchQ[b], 9, 1);
    else if (name == QStringLiteral("Депр"))
        value = FormatWD(BranchDepression(Tables, b), 6, 1);
    else
        return false;
    return true;
}

// Adds a separator only when reportsLocation does not already end in '/' or '\'.
QString TDepressiogram::TemplatePath(const QString &reportsLocation)
{
    QString folder = reportsLocation;
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder + QStringLiteral("Депрессиограмма/Депрессиограмма.frf");
}

// The dataset's callbacks capture this, which is why copying is deleted. The study must outlive
// the report. Record runs from 1 and reaches end-of-file after RowCount(), so an empty route
// yields no records.
TDepressiogramReport::TDepressiogramReport(const TDepressiogram &study) : m_study(study)
{
    udDepres.Name = DepressiogramSourceName;
    udDepres.OnFirst = [this](TfrComponent *) { Record = 1; };
    udDepres.OnNext = [this](TfrComponent *) { ++Record; };
    udDepres.OnCheckEOF = [this](TfrComponent *, bool &eof) { eof = Record > m_study.RowCount(); };
}

// Looks the value up for the current Record, and converts it to a Variant only on success.
bool TDepressiogramReport::GetValue(const QString &name, Variant &value) const
{
    QString text;
    if (!m_study.ReportValue(Record, name, MineTitle, text))
        return false;
    value = text;
    return true;
}
