/*
 * Checks the grid of walking speeds, the rounding of slope and height into its classes, the travel
 * time of one branch, the per-task times of a whole network and the list of impassable branches
 * with its reason texts. Each lookup goes from a task code through a slope class and a height
 * class to a row of SpeedTable; MoveTime picks the code or the code plus one by whether the branch
 * descends, and ComputeTimes applies that per branch and task, slowing smoke branches for some
 * tasks. GetBdBranches marks each impassable branch with its reasons, and BdReasonText joins them
 * with "; ".
 */
#include "emergency/route_speed.h"
#include "small_network.h"

#include <gtest/gtest.h>

#include <cmath>

// Rows are grouped by code in ascending order: code 11 starts at index 49 and code 40 at 6 * 49,
// so each of the first six codes has 49 rows, while code 41 starts 15 rows after code 40.
TEST(RouteSpeed, TableHoldsTenGridsInCodeOrder)
{
    EXPECT_EQ(SpeedTable.front().Code, 10);
    EXPECT_EQ(SpeedTable.front().Speed10, 101);
    EXPECT_EQ(SpeedTable[49].Code, 11);
    EXPECT_EQ(SpeedTable[6 * 49].Code, 40);
    EXPECT_EQ(SpeedTable[6 * 49 + 15].Code, 41);
    const TSpeedRow &last = SpeedTable.back();
    EXPECT_EQ(last.Code, 49);
    EXPECT_EQ(last.Height10, 12);
    EXPECT_EQ(last.Slope, 60);
    EXPECT_EQ(last.Speed10, 80);
}

TEST(RouteSpeed, SpeedsByCodeSlopeAndHeight)
{
    struct Case
    {
        int code;
        double slope, height, speed;
    };
    // Pairs of cases straddle a class bound: 12.5 degrees still falls in the lower class and 12.6
    // in the next, while for code 41 moving to 45.1 degrees and 1.8 m halves the speed from 20 to
    // 10.
    const Case cases[] = {
        {10, 12.5, 1.0, 16.9}, // reconnaissance moving down
        {11, 12.5, 1.0, 15.6}, // the same moving up
        {10, 12.6, 1.0, 14.7}, // next slope class
        {31, 70, 2.5, 1.8},
        {49, 0, 0.6, 12},      // evacuation through a low longwall on the level
        {48, -1, 0.6, 12},     // an unknown slope counts as level
        {41, 45, 1.79, 20},
        {41, 45.1, 1.8, 10},
        {42, 0, 1.0, NoSpeedRow}, // no grid for the code
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(MoveSpeed(c.code, c.slope, c.height), c.speed) << c.code << " " << c.slope << " " << c.height;
}

TEST(RouteSpeed, ClassBoundsAreInclusiveBelowCode40AndStrictFrom40)
{
    // Code 10's bounds are inclusive: 0.7 stays in class 0.6 and 1.86 in class 1.7, and the next
    // hundredth moves up; from code 40 a height equal to a class value takes that class, and just
    // below it falls to the class beneath.
    EXPECT_DOUBLE_EQ(HeightClass(10, 0.7), 0.6);
    EXPECT_DOUBLE_EQ(HeightClass(10, 0.71), 0.8);
    EXPECT_DOUBLE_EQ(HeightClass(10, 1.86), 1.7);
    EXPECT_DOUBLE_EQ(HeightClass(10, 1.87), 2.0);
    EXPECT_DOUBLE_EQ(HeightClass(40, 1.19), 0.7);
    EXPECT_DOUBLE_EQ(HeightClass(40, 1.2), 1.2);
    EXPECT_DOUBLE_EQ(HeightClass(41, 1.8), 1.8);
    EXPECT_DOUBLE_EQ(HeightClass(48, 0.69), 0.5);
    EXPECT_DOUBLE_EQ(HeightClass(49, 0.7), 0.7);
    EXPECT_DOUBLE_EQ(HeightClass(49, 1.2), 1.2);
    EXPECT_EQ(SlopeClass(10, 5), 0);
    EXPECT_EQ(SlopeClass(10, 17.5), 15);
    EXPECT_EQ(SlopeClass(10, 55.1), 70);
    EXPECT_EQ(SlopeClass(40, 15), 10);
    EXPECT_EQ(SlopeClass(40, 25.1), 30);
}

TEST(RouteSpeed, MoveTimeUsesTheRisingCodeUnlessDescending)
{
    // 100 m at 10 degrees by the altitudes, 1.0 m high: class 10.
    const double dz = 100 * std::sin(10 * std::acos(-1.0) / 180);
    // Arguments five and six are the two ends' altitudes; ten degrees falls in the same slope
    // class as 12.5 above, so descending uses code 10 at 16.9 and rising uses code 11 at 15.6,
    // giving 100 / 16.9 and 100 / 15.6 minutes.
    EXPECT_NEAR(MoveTime(10, 100, AngleNotGiven, 1.0, dz, 0), 100 / 16.9, 1e-12);
    EXPECT_NEAR(MoveTime(10, 100, AngleNotGiven, 1.0, 0, dz), 100 / 15.6, 1e-12);
    // Level: the +1 code, which at class 0 gives the same speed.
    EXPECT_NEAR(MoveTime(10, 100, AngleNotGiven, 1.0, -50, -50), 100 / 22.6, 1e-12);
    // A zero length gives zero time whatever the angle or drop.
    EXPECT_EQ(MoveTime(10, 0, 45, 1.0, 10, 0), 0);
    // A shaft 140 m long that drops 140.3 m is vertical, not level.
    for (const int code : {10, 40})
        for (const double top : {140.3, 140.999}) {
            // The drop exceeds the length, so the slope is taken as 90 degrees; descending uses
            // the code and rising the code plus one, for both grids.
            EXPECT_NEAR(MoveTime(code, 140, AngleNotGiven, 1.0, top, 0), 140 / MoveSpeed(code, 90, 1.0), 1e-12)
                << code << " " << top;
            EXPECT_NEAR(MoveTime(code, 140, AngleNotGiven, 1.0, 0, top), 140 / MoveSpeed(code + 1, 90, 1.0), 1e-12)
                << code << " " << top;
        }
}

// Fire is in branch 1 and smoke in branch 2; for reconnaissance the fire branch keeps its 10
// minutes while the smoke branch takes 12.048 both ways.
TEST(RouteSpeed, NetworkTimesSlowSmokeForTheSquadsOnly)
{
    TSmallNetwork net;
    for (int n = 1; n <= 4; ++n)
        net.Node(n, false, -100);
    net.Branch(1, 1, 2);
    net.Branch(2, 2, 3);
    net.Branch(3, 3, 4);
    auto &t = net.t;
    for (int b = 1; b <= 3; ++b) {
        t.BranchHeight[b] = 1.0;
        t.BranchLength[b] = 226; // 10 minutes on the level
    }
    t.BranchType[3] = btLongwall;
    t.BranchHeight[3] = 0.6;
    t.BranchLength[3] = 120;
    const TGasZoneList zone{1, 2}; // fire in 1, smoke in 2
    TTravelTimes times;
    ComputeTimes(t, rtReconnaissance, zone, times);
    EXPECT_NEAR(times.Forward[1], 10, 1e-9);
    EXPECT_NEAR(times.Forward[2], 12.048, 1e-3);
    EXPECT_NEAR(times.Backward[2], 12.048, 1e-3);
    ComputeTimes(t, rtEvacuation, zone, times);
    EXPECT_NEAR(times.Forward[3], 10, 1e-9); // longwall code, 12 m/min
    // For evacuation the smoke branch is not slowed and its speed is 30, so 226 m take about 7.53
    // minutes.
    EXPECT_NEAR(times.Forward[2], 226 / 30.0, 1e-9);
}

TEST(ImpassableList, ReasonsOfEachBranch)
{
    TSmallNetwork net;
    auto &t = net.t;
    net.Node(1, false, -100);
    net.Node(2, false, -200);
    net.Node(3, false, 0);
    net.Node(4, false, -199.6);
    struct Case
    {
        int b, from, to, type;
        double height, angle;
        bool listed, slope, low, kind;
    };
    // Branch 1 to 2 drops 100 m; lengths make the slopes.
    const Case cases[] = {
        {1, 1, 2, 0, 2, AngleNotGiven, true, true, false, false},   // 100 m over 101 m: about 80 degrees
        {2, 1, 2, 12, 2, AngleNotGiven, false, false, false, false}, // the same as a ladder
        {3, 1, 3, 0, 2, 75, false, false, false, false},            // an end at 0: the stored 75 counts
        {4, 1, 3, 0, 2, AngleNotGiven, true, true, false, false},   // stored unset, altitude 0: 361
        {5, 1, 3, 0, 0.59, 10, true, false, true, false},
        {6, 1, 3, 0, 0.6, 10, false, false, false, false},
        {7, 1, 3, 0, 0, 10, false, false, false, false},            // height not given
        {8, 1, 3, 11, 2, 10, true, false, false, true},             // cage shaft
        {9, 1, 3, 21, 2, 10, true, false, false, true},             // ventilation pipe
        {10, 1, 3, 3, 2, 10, false, false, false, false},
        {11, 1, 2, 0, 2, AngleNotGiven, true, true, false, false},  // 50 m for a 100 m drop: not determinable
        // 99 m for a drop of 99.6 m: a vertical shaft, too steep to walk but
        // not to climb by its ladder.
        {12, 1, 4, 0, 2, AngleNotGiven, true, true, false, false},
        {13, 1, 4, 12, 2, AngleNotGiven, false, false, false, false},
    };
    for (const Case &c : cases) {
        net.Branch(c.b, c.from, c.to);
        t.BranchType[c.b] = std::uint8_t(c.type);
        t.BranchHeight[c.b] = c.height;
        t.BranchAngle[c.b] = c.angle;
        t.BranchLength[c.b] = 100;
    }
    // Set after the loop, which gives every branch 100 m; these lengths decide the slopes of
    // branches 1, 2, 11, 12 and 13.
    t.BranchLength[1] = t.BranchLength[2] = 101;
    t.BranchLength[11] = 50;
    t.BranchLength[12] = t.BranchLength[13] = 99;
    // An empty zone list leaves only slope, height and type as reasons.
    const TBdBranchList list = GetBdBranches(t, {});
    for (const Case &c : cases) {
        const auto it = std::find_if(list.begin(), list.end(), [&](const TBdBranch &e) { return e.Branch == c.b; });
        ASSERT_EQ(it != list.end(), c.listed) << c.b;
        if (it == list.end())
            continue;
        EXPECT_EQ(it->Slope, c.slope) << c.b;
        EXPECT_EQ(it->Height, c.low) << c.b;
        EXPECT_EQ(it->Type, c.kind) << c.b;
    }
    // The first entry is branch 1, listed for its slope alone, so its text carries no separator.
    EXPECT_EQ(BdReasonText(*list.begin()), QStringLiteral("угол наклона больше 75 гр."));
}

TEST(ImpassableList, FireBranchComesFirstAndAgainWithItsOwnReason)
{
    TSmallNetwork net;
    auto &t = net.t;
    net.Branch(1, 1, 2);
    net.Branch(2, 2, 3);
    net.Branch(3, 3, 4);
    for (int b = 1; b <= 3; ++b) {
        t.BranchHeight[b] = 2;
        t.BranchAngle[b] = 0;
    }
    t.BranchHeight[3] = 0.5;
    // The first zone entry is the fire branch: branch 2 is listed first for the fire, branch 3 for
    // its 0.5 m height, and smoke branch 1 not at all.
    TBdBranchList list = GetBdBranches(t, {2, 1});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Branch, 2);
    EXPECT_EQ(BdReasonText(list[0]), QStringLiteral(" пожар"));
    EXPECT_EQ(list[1].Branch, 3);

    // When the fire branch is also too low it comes first with both reasons, then again for its
    // height alone with Fire unset.
    list = GetBdBranches(t, {3, 1});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Branch, 3);
    EXPECT_EQ(BdReasonText(list[0]), QStringLiteral(" высота меньше 0.6; пожар"));
    EXPECT_EQ(list[1].Branch, 3);
    EXPECT_FALSE(list[1].Fire);
    // With every reason set, the text shows the order of the reasons and the "; " between them.
    TBdBranch all{4, true, true, true, true};
    EXPECT_EQ(BdReasonText(all), QStringLiteral("угол наклона больше 75 гр.; высота меньше 0.6; выработка непроходима; пожар"));
}
