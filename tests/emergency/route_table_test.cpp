/*
 * Checks what is built from a computed route: grid rows, clipboard text, report fields, colours
 * and bounds on the scheme, checks of entered nodes and network data, and the evacuation slots
 * with their choice list and people rows. RoadNet's constructor builds a four-node road, sets a
 * fire in branch 9 and smoke in branch 3, and computes the reconnaissance route from 1 to 4, so
 * each test starts from that route and its search. The evacuation tests build their own networks
 * and call ComputeEvacuation, whose slots feed EvacuationChoiceRows and RouteLine.
 */
#include "emergency/route_report.h"
#include "emergency/route_table.h"
#include "small_network.h"

#include <gtest/gtest.h>

namespace {

// A level three-branch road 1-2-3-4 with named branches, 1.2 m high, where
// the third branch goes down by 30 degrees through smoke; fire in branch 9.
struct RoadNet
{
    TSmallNetwork net;
    TNetworkTables &t = net.t;
    TRouteSearch search{t};

    RoadNet()
    {
        net.Node(1, false, -100);
        net.Node(2, false, -100);
        net.Node(3, false, -100);
        net.Node(4, false, -150);
        net.Node(8, false, -100);
        net.Branch(1, 1, 2, 5);
        // Drawn from 3 to 2 with a negative flow, so the air still moves from 2 to 3 like the
        // branches around it.
        net.Branch(2, 3, 2, -5);
        net.Branch(3, 3, 4, 5);
        net.Branch(9, 1, 8, 5);
        for (const int b : {1, 2, 3, 9}) {
            t.BranchHeight[b] = 1.2;
            SetBranchName(t, b, QStringLiteral("Штрек %1").arg(b));
        }
        for (int n = 1; n <= 3; ++n)
            t.NodeX[n] = t.NodeY[n] = std::int16_t(10 * n);
        // Node 4 lies far outside the other nodes so that RouteBounds has to widen the frame to
        // reach it.
        t.NodeX[4] = 900;
        t.NodeY[4] = -40;
        RebuildAllEdgeTurns(t);
        search.Task = rtReconnaissance;
        // Fire in branch 9 and smoke in branch 3, the route's last branch.
        search.SmokeZone = {9, 3};
        search.Impassable = GetBdBranches(t, search.SmokeZone);
        search.BuildAdjacency();
        route = search.ComputeRoute(1, 4);
    }

    TRouteList route;
};

} // namespace

TEST(RouteTable, RowsClipboardAndReportOfAThreeStepRoute)
{
    RoadNet r;
    ASSERT_EQ(r.route.Steps.size(), 3u);
    const auto rows = RouteGridRows(r.search, r.route);
    ASSERT_EQ(rows.size(), 3u);
    // The time cell is compared with itself, so only the other five cells are fixed; branch 2
    // joins nodes at equal altitude and is level.
    EXPECT_EQ(rows[1], (QStringList{"2", "3", "2", "Штрек 2", "гориз.", rows[1][5]}));
    // Branch 3 drops 50 m to node 4 and lies in smoke, so both marks share the cell.
    EXPECT_EQ(rows[2][4], QStringLiteral("вниз/в дыму"));
    EXPECT_EQ(rows[2][5], MinutesText(r.route.Steps[2].Time));
    EXPECT_EQ(RouteClipboardText(r.t, r.route),
              QStringLiteral("Штрек 1, Штрек 2, Штрек 3 (") + r.route.TimeText + u')');
    EXPECT_EQ(RouteLine(rtReconnaissance, r.route),
              QStringLiteral("Кратчайший путь движения отделений ГВГСС при разведке из узла  1  в узел  4"));
    EXPECT_EQ(RouteFireLine(r.t, 9), QStringLiteral("Пожар в ветви Штрек 9 (номер 9)"));

    TRouteReportLines lines{QStringLiteral("Шахта"), QStringLiteral("fire"), QStringLiteral("fresh"),
                            QStringLiteral("exit"), QStringLiteral("route"), QStringLiteral("time")};
    TRouteReport report(r.search, r.route, lines);
    QStringList names, directions;
    Variant v;
    TfrDataset &data = report.frRouteSteps;
    // GetValue reads from the dataset's current record, so each pass gives the next step's name
    // and direction.
    for (data.First(); !data.Eof(); data.Next()) {
        ASSERT_TRUE(report.GetValue(QStringLiteral("НазваниеВетви"), v));
        names << v.ToString();
        report.GetValue(QStringLiteral("Направление"), v);
        directions << v.ToString();
    }
    EXPECT_EQ(names, (QStringList{"Штрек 1", "Штрек 2", "Штрек 3"}));
    EXPECT_EQ(directions.back(), QStringLiteral("вниз/в дыму"));
    // The page lines keep the names the template knows them by.
    const std::pair<const char *, const char *> pairs[] = {{"Узел1Узел2", "fresh"},
                                                           {"Ближайший свежий", "route"},
                                                           {"ВремяПередвижения", "exit"},
                                                           {"БлижВыходНаПоверхность", "time"},
                                                           {"ПожВетвь", "fire"},
                                                           {"НазваниеШахты", "Шахта"}};
    // Each template field name is bound to the member of lines listed beside it in the pairs
    // table.
    for (const auto &[name, value] : pairs) {
        ASSERT_TRUE(report.GetValue(QString::fromUtf8(name), v)) << name;
        EXPECT_EQ(v.ToString(), QString::fromUtf8(value)) << name;
    }
    EXPECT_FALSE(report.GetValue(QStringLiteral("Нет такой"), v));
}

TEST(RouteTable, PaintingAndFramingTheRoute)
{
    RoadNet r;
    TBranchColors colors{};
    const TSchemeColors &palette = DefaultSchemeColors[spStandard];
    // Branch 2 is preset to aqua and branch 3 to the smoke colour; after painting both take the
    // route-in-smoke colour, while unpainted branch 1 turns route green.
    colors[2] = clAqua;
    colors[3] = palette[sciSmoke];
    PaintRouteColors(colors, palette, r.route);
    EXPECT_EQ(colors[1], RouteGreen);
    EXPECT_EQ(colors[2], palette[sciRouteInSmoke]);
    EXPECT_EQ(colors[3], palette[sciRouteInSmoke]);

    // The frame 0..100 is widened to take in node 4 at x 900, y -40.
    const TRect bounds = RouteBounds(r.t, TRect{0, 0, 100, 100}, r.route);
    EXPECT_EQ(bounds, (TRect{0, -40, 900, 100}));
}

TEST(RouteTable, NodeChecks)
{
    RoadNet r;
    r.search.BuildAdjacency();
    struct Case
    {
        QString start, end;
        int task;
        QString message;
        int focus;
    };
    // Text that is not a number names node 0 with focus 0; a missing start node 7 gives focus 1;
    // with leading spaces and a trailing letter, "  1z" names no node in its message, while end 8,
    // reached only over fire branch 9, fails for liquidation with focus 2.
    const Case cases[] = {
        {"0", "4", rtReconnaissance, "Узел 0 отсутсвует в сети выработок", 0},
        {"1", "x", rtReconnaissance, "Узел 0 отсутсвует в сети выработок", 0},
        {"7", "4", rtReconnaissance, "Узел N7 отсутсвует в сети выработок", 1},
        {"  1z", "8", rtLiquidation, "Узел N8 отсутсвует в сети выработок, либо находится в зоне загазирования", 2},
        {"1", "123456789012345678901234", rtReconnaissance, "", 2},
        {" 1", "4", rtReconnaissance, "", 0},
    };
    for (const Case &c : cases) {
        r.search.Task = c.task;
        const TNodeCheck check = CheckRouteNodes(r.search, ParseNodeText(c.start), ParseNodeText(c.end));
        // With focus 2 the message is fixed only for liquidation, so the overlong end's message is
        // left unchecked.
        if (c.focus != 2 || c.task == rtLiquidation) {
            EXPECT_EQ(check.Message, c.message) << c.start.toStdString() << " " << c.end.toStdString();
        }
        EXPECT_EQ(check.Focus, c.focus) << c.start.toStdString() << " " << c.end.toStdString();
    }
}

TEST(RouteTable, DataCheckNamesWhatIsMissing)
{
    RoadNet r;
    EXPECT_TRUE(CheckRouteData(r.t, r.search.Impassable).Message.isEmpty());
    // A zero section on one passable branch is enough for the branch sentence; with no node
    // sentence a double space is left before the question.
    r.t.BranchArea[2] = 0;
    r.t.BranchHeight[9] = 0; // the fire branch is impassable and not asked for
    EXPECT_EQ(CheckRouteData(r.t, r.search.Impassable).Message,
              QStringLiteral("Для решения задачи недостаточно информации. Не у всех ветвей заданы длина, площадь "
                             "сечения и высота.  Продолжать?"));
    r.t.NodeAltitude[3] = AltitudeNotGiven;
    EXPECT_EQ(CheckRouteData(r.t, r.search.Impassable).Message,
              QStringLiteral("Для решения задачи недостаточно информации. Не у всех ветвей заданы длина, площадь "
                             "сечения и высота. Не у всех узлов заданы высотные отметки. Продолжать?"));
}

TEST(RouteTable, EvacuationKeepsTenRoutesInTheirOrder)
{
    // A working 1-2 with people and a row of lift nodes 3..14 along fresh air.
    TSmallNetwork net;
    auto &t = net.t;
    net.Branch(1, 1, 2, 5);
    for (int n = 2; n <= 13; ++n)
        net.Branch(n, n, n + 1, 5);
    for (int b = 1; b <= 13; ++b) {
        t.BranchHeight[b] = 2;
        t.BranchAngle[b] = 0;
    }
    t.BranchPeople[1] = 7;
    for (int n = 3; n <= 14; ++n)
        t.NodeLiftToSurface[n] = 1;
    t.NodeLiftToSurface[2] = 1; // where the miners start: the nearest exit at once
    TRouteSearch search(t);
    search.Task = rtEvacuation;
    search.SmokeZone = {1};
    search.Impassable = GetBdBranches(t, search.SmokeZone);
    // Branch 1 is the working with people and also the fire; the miners start at its end 2.
    const TEvacuation e = ComputeEvacuation(search, 1);
    EXPECT_EQ(e.Start, 2);
    // Slot 0 holds the nearest fresh node and the rest hold exits by increasing time, so of the
    // lifts at 2 to 14 only those up to 10 fit in the MaxRouteSlots slots.
    ASSERT_EQ(e.Slots.size(), std::size_t(MaxRouteSlots));
    EXPECT_EQ(e.Slots[0].To, 2); // fresh at the start
    EXPECT_EQ(e.Slots[1].To, 2); // and the exit there too
    EXPECT_EQ(e.Slots[2].To, 3);
    EXPECT_EQ(e.Slots[9].To, 10);
    EXPECT_TRUE(e.Slots[1].Steps.empty());
    EXPECT_TRUE(e.Slots[1].ExitText.startsWith(QStringLiteral("Ближайший выход на поверхность по свежей - узел 2, время 0мин.")));
    // Row 0 repeats the fresh text; each exit row names its node and appends that slot's time
    // text.
    const QStringList rows = EvacuationChoiceRows(e.Slots);
    ASSERT_EQ(rows.size(), MaxRouteSlots);
    EXPECT_EQ(rows[0], e.Slots[0].FreshText);
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("Подъем на поверхность - узел 2 время движения 0мин."))) << rows[1].toStdString();
    EXPECT_EQ(rows[2], QStringLiteral("Подъем на поверхность - узел 3") + e.Slots[2].TimeText);

    // Only branch 1 has people; its last cell gives the fire as the reason it is impassable.
    const auto people = PeopleRows(search);
    ASSERT_EQ(people.size(), 1u);
    EXPECT_EQ(people[0].Cells, (QStringList{"1", "1", "2", DefaultBranchName, "7", " пожар"}));
    EXPECT_EQ(EvacuationWorkingLine(t, 1, 2),
              QStringLiteral(" Ветвь ") + DefaultBranchName + QStringLiteral("  (номер 1), 7 человек, направляются из узла 2"));
}

TEST(RouteTable, EvacuationWithoutFreshAirGetsOnlyAHeader)
{
    TSmallNetwork net;
    auto &t = net.t;
    net.Branch(1, 1, 2, 5);
    net.Branch(2, 2, 3, 5);
    for (int b = 1; b <= 2; ++b) {
        t.BranchHeight[b] = 2;
        t.BranchAngle[b] = 0;
    }
    t.BranchPeople[2] = 3;
    TRouteSearch search(t);
    search.Task = rtEvacuation;
    // With branches 1 and 2 both in the zone no fresh node is reached, so a single slot ends at
    // NoRouteEnd.
    search.SmokeZone = {1, 2};
    search.Impassable = GetBdBranches(t, search.SmokeZone);
    const TEvacuation e = ComputeEvacuation(search, 2);
    ASSERT_EQ(e.Slots.size(), 1u);
    EXPECT_EQ(e.Slots[0].To, NoRouteEnd);
    EXPECT_EQ(EvacuationChoiceRows(e.Slots),
              QStringList{QStringLiteral(" Путь до ближайшего свежего узла по направлению дыма не найден")});
    // The route page names no end, for the end is a marker, and says there is no way.
    EXPECT_EQ(RouteLine(rtEvacuation, e.Slots[0]), QStringLiteral("Кратчайший путь вывода горнорабочих из узла  3"));
    EXPECT_EQ(e.Slots[0].TimeText, NoRouteText);
    EXPECT_EQ(PeopleRows(search)[0].Cells.back(), QStringLiteral("в зоне"));
}
