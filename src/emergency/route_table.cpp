/*
 * Turns a route search into what the route window shows: task titles, checks of the data and of
 * the chosen nodes, the grid of branches with people, and the evacuation routes. For a found route
 * it also gives the text lines, grid rows, clipboard text, colours and bounds. The evacuation path
 * prepares its own search: it rebuilds the lists, computes the times, searches from one end of the
 * working, then builds one route per slot. The other helpers only read a search already run and
 * the route built from it.
 */
#include "emergency/route_table.h"

#include <algorithm>
#include <limits>

namespace {

const QString NoNodeText = QStringLiteral("отсутсвует в сети выработок");

QString NumberText(int n) { return QString::number(n); }

} // namespace

QString RouteTaskTitle(int task)
{
    switch (task) {
    case rtReconnaissance:
        return QStringLiteral(" Поиск маршрута движения отделений ГВГСС при разведке");
    case rtLiquidation:
        return QStringLiteral(" Поиск маршрута движения отделений ГВГСС при ликвидации аварии");
    case rtTransport:
        return QStringLiteral(" Поиск маршрута движения отделений ГВГСС при транспортировке пострадавшего");
    case rtEvacuation:
        return QStringLiteral(" Поиск маршрута вывода горнорабочих");
    }
    // An unknown task code gives a single space here and an empty phrase below.
    return QStringLiteral(" ");
}

QString RouteTaskPhrase(int task)
{
    switch (task) {
    case rtReconnaissance:
        return QStringLiteral("движения отделений ГВГСС при разведке");
    case rtLiquidation:
        return QStringLiteral("движения отделений ГВГСС при ликвидации аварии");
    case rtTransport:
        return QStringLiteral("движения отделений ГВГСС при транспортировке пострадавшего");
    case rtEvacuation:
        return QStringLiteral("вывода горнорабочих");
    }
    return {};
}

qint64 ParseNodeText(const QString &text)
{
    // The value never exceeds this cap, so n * 10 + 9 cannot overflow; a longer number parses as
    // the cap.
    constexpr qint64 Cap = std::numeric_limits<qint64>::max() / 10 - 10;
    int i = 0;
    // Leading spaces are skipped and reading stops at the first non-digit. "  12a" gives 12; a
    // sign, an empty text or a leading letter gives 0.
    while (i < text.size() && text[i] == u' ')
        ++i;
    qint64 n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = std::min(Cap, n * 10 + (text[i].unicode() - u'0'));
    return n;
}

TRouteDataCheck CheckRouteData(const TNetworkTables &t, const TBdBranchList &impassable)
{
    TRouteDataCheck check;
    const int count = MaxBranchNo(t);
    for (int n = 1; n <= count; ++n) {
        // Deleted and impassable branches are not checked, just as the search leaves them out.
        if (!BranchExist(t, n) || InBdList(impassable, n))
            continue;
        if (t.BranchLength[n] == 0 || t.BranchArea[n] == 0 || t.BranchHeight[n] == 0)
            check.MissingBranchData = true;
        if (t.NodeAltitude[t.BranchStartNode[n]] == AltitudeNotGiven || t.NodeAltitude[t.BranchEndNode[n]] == AltitudeNotGiven)
            check.MissingAltitudes = true;
    }
    // Complete data leaves the message empty. Otherwise the message names each missing kind and
    // asks whether to go on.
    if (!check.MissingBranchData && !check.MissingAltitudes)
        return check;
    QString a, b;
    if (check.MissingBranchData)
        a = QStringLiteral("Не у всех ветвей заданы длина, площадь сечения и высота. ");
    if (check.MissingAltitudes)
        b = QStringLiteral("Не у всех узлов заданы высотные отметки.");
    check.Message = QStringLiteral("Для решения задачи недостаточно информации. ") + a + b + QStringLiteral(" Продолжать?");
    return check;
}

TNodeCheck CheckRouteNodes(const TRouteSearch &search, qint64 start, qint64 end)
{
    // Code 0 marks a zero node, 1 the start and 2 the end; an empty result means both nodes are in
    // the route network.
    if (start == 0 || end == 0)
        return {QStringLiteral("Узел 0 ") + NoNodeText, 0};
    const auto message = [&](qint64 n) {
        QString s = QStringLiteral("Узел N") + QString::number(n) + u' ' + NoNodeText;
        // In liquidation the smoke branches get no lists, so a node can be missing because it lies
        // in the zone.
        if (search.Task == rtLiquidation)
            s += QStringLiteral(", либо находится в зоне загазирования");
        return s;
    };
    // The bound is checked before the value is narrowed to int; numbers below 1 fail inside
    // InRouteNetwork.
    const auto inNetwork = [&](qint64 n) { return n <= MaxItems && search.InRouteNetwork(int(n)); };
    if (!inNetwork(start))
        return {message(start), 1};
    if (!inNetwork(end))
        return {message(end), 2};
    return {};
}

QStringList PeopleGridHeader()
{
    return {QStringLiteral("Ветвь"), QStringLiteral("Н.узел"), QStringLiteral("К.узел"), QStringLiteral("Название"),
            QStringLiteral("Кол-во"), QStringLiteral("Примечание")};
}

std::vector<TPeopleRow> PeopleRows(const TRouteSearch &search)
{
    const TNetworkTables &t = search.Tables();
    std::vector<TPeopleRow> rows;
    const int count = MaxBranchNo(t);
    for (int n = 1; n <= count; ++n) {
        if (t.BranchPeople[n] == 0)
            continue;
        QString note;
        // The checks run in this order, so the fire branch never gets the smoke note, since
        // IsSmokeBranch skips it.
        if (search.IsSmokeBranch(n))
            note = QStringLiteral("в зоне");
        else if (n == search.FireBranch())
            note = QStringLiteral(" пожар");
        else if (search.IsOutsideZone(n))
            note = QStringLiteral("на свежей");
        // The six cells follow PeopleGridHeader, with the branch number kept beside them.
        rows.push_back({n,
                        {NumberText(n), NumberText(t.BranchStartNode[n]), NumberText(t.BranchEndNode[n]),
                         GetBranchName(t, n), NumberText(t.BranchPeople[n]), note}});
    }
    return rows;
}

TEvacuation ComputeEvacuation(TRouteSearch &search, int people)
{
    const TNetworkTables &t = search.Tables();
    TEvacuation result;
    if (!ValidItemIndex(people))
        return result;
    // The lists are rebuilt and the labels zeroed first, because an earlier search consumed them.
    search.BuildAdjacency();
    search.ComputeTimes();
    // The end node when Q is positive, the start node otherwise, zero flow included.
    const int start = t.BranchQ[people] > 0 ? t.BranchEndNode[people] : t.BranchStartNode[people];
    result.Start = start;
    search.SearchFrom(start);
    // Slot 0 always exists: either the fresh-air route or a header whose end is the NoRouteEnd
    // marker. EvacuationChoiceRows reads it at index 0.
    if (search.NearestFreshNode > 0) {
        result.Slots.push_back(search.BuildRoute(start, search.NearestFreshNode, people));
    } else {
        TRouteList header;
        header.From = start;
        header.To = NoRouteEnd;
        header.TimeText = NoRouteText;
        header.FreshText = QStringLiteral(" Путь до ближайшего свежего узла по направлению дыма не найден");
        header.ExitText = QStringLiteral("Путь до выхода на поверхность не найден");
        result.Slots.push_back(header);
    }
    if (search.NearestSurfaceExit > 0)
        result.Slots.push_back(search.BuildRoute(start, search.NearestSurfaceExit, people));
    // After the nearest exit, every other existing lift node follows in number order until
    // MaxRouteSlots routes are held. A lift the search never reached still gets a slot, with the
    // no-route time text.
    for (int n = 1; n <= MaxItems && int(result.Slots.size()) < MaxRouteSlots; ++n)
        if (t.NodeLiftToSurface[n] && n != search.NearestSurfaceExit && NodeExist(t, n))
            result.Slots.push_back(search.BuildRoute(start, n, people));
    return result;
}

QString EvacuationFireLine(const TNetworkTables &t, int fireBranch)
{
    return QStringLiteral("Пожар в ветви ") + GetBranchName(t, fireBranch) + QStringLiteral("  (номер ") + NumberText(fireBranch)
           + u')';
}

QString EvacuationWorkingLine(const TNetworkTables &t, int people, int start)
{
    return QStringLiteral(" Ветвь ") + GetBranchName(t, people) + QStringLiteral("  (номер ") + NumberText(people)
           + QStringLiteral("), ") + NumberText(ValidItemIndex(people) ? t.BranchPeople[people] : 0)
           + QStringLiteral(" человек, направляются из узла ") + NumberText(start);
}

QStringList EvacuationChoiceRows(const std::vector<TRouteList> &routes)
{
    QStringList rows;
    if (routes.empty())
        return rows;
    // The first row is always the fresh route's text; with exactly two routes, the second's exit
    // text follows.
    rows << routes[0].FreshText;
    if (routes.size() >= 2)
        rows << routes[1].ExitText;
    // With more than two routes, the exit row gives way to one line per route after the first,
    // naming its end node and time. Three routes give the fresh row and two lift rows.
    if (routes.size() > 2) {
        rows = rows.mid(0, 1);
        for (std::size_t i = 1; i < routes.size(); ++i)
            rows << QStringLiteral("Подъем на поверхность - узел ") + NumberText(routes[i].To) + routes[i].TimeText;
    }
    return rows;
}

QString RouteFireLine(const TNetworkTables &t, int fireBranch)
{
    return QStringLiteral("Пожар в ветви %1 (номер %2)").arg(GetBranchName(t, fireBranch)).arg(fireBranch);
}

QString RouteLine(int task, const TRouteList &route)
{
    QString line = QStringLiteral("Кратчайший путь ") + RouteTaskPhrase(task) + QStringLiteral(" из узла  ")
                   + NumberText(route.From);
    // A route that found no end names none: its end is a marker, no node.
    if (ValidItemIndex(route.To))
        line += QStringLiteral("  в узел  ") + NumberText(route.To);
    return line;
}

QStringList RouteGridHeader()
{
    return {QStringLiteral("Из уз."), QStringLiteral("В уз."), QStringLiteral("Ветвь"), QStringLiteral("          Название"),
            QStringLiteral("Направление"), QStringLiteral("Время от нач.")};
}

int StepEndNode(const TNetworkTables &t, const TRouteStep &step)
{
    const int b = step.Branch;
    return t.BranchStartNode[b] == step.From ? t.BranchEndNode[b] : t.BranchStartNode[b];
}

QString StepDirectionText(const TRouteSearch &search, const TRouteStep &step)
{
    QString s = DirectionText(search.Tables(), step.Branch, step.From);
    // The fire branch gets no smoke mark, because IsSmokeBranch skips the zone's first entry.
    if (search.IsSmokeBranch(step.Branch))
        s += QStringLiteral("/в дыму");
    return s;
}

std::vector<QStringList> RouteGridRows(const TRouteSearch &search, const TRouteList &route)
{
    const TNetworkTables &t = search.Tables();
    std::vector<QStringList> rows;
    rows.reserve(route.Steps.size());
    for (const TRouteStep &step : route.Steps)
        rows.push_back({NumberText(step.From), NumberText(StepEndNode(t, step)), NumberText(step.Branch),
                        GetBranchName(t, step.Branch), StepDirectionText(search, step), MinutesText(step.Time)});
    return rows;
}

QString RouteClipboardText(const TNetworkTables &t, const TRouteList &route)
{
    QStringList names;
    for (const TRouteStep &step : route.Steps)
        names << GetBranchName(t, step.Branch);
    return names.join(QStringLiteral(", ")) + QStringLiteral(" (") + route.TimeText + u')';
}

void PaintRouteColors(TBranchColors &colors, const TSchemeColors &palette, const TRouteList &route)
{
    for (const TRouteStep &step : route.Steps) {
        const int b = step.Branch;
        if (!ValidItemIndex(b))
            continue;
        // A branch already in the second zone's aqua or the smoke colour gets the route-in-smoke
        // colour, and any other branch green, so the zones must be painted before the route.
        colors[b] = colors[b] == clAqua || colors[b] == palette[sciSmoke] ? palette[sciRouteInSmoke] : RouteGreen;
    }
}

TRect RouteBounds(const TNetworkTables &t, TRect r, const TRouteList &route)
{
    for (const TRouteStep &step : route.Steps) {
        const int b = step.Branch;
        if (!ValidItemIndex(b))
            continue;
        const auto &turns = t.BranchTurns[b];
        // A branch with turn points widens the rectangle by those points only; without them, by
        // its two end nodes.
        if (turns && !turns->empty()) {
            for (const TTurn &p : *turns)
                WidenRect(r, p.X, p.Y);
        } else {
            for (const int n : {int(t.BranchStartNode[b]), int(t.BranchEndNode[b])})
                WidenRect(r, t.NodeX[n], t.NodeY[n]);
        }
    }
    return r;
}
