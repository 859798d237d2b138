/*
 * Checks the branch helpers on a fresh set of network tables: the text of temperature, depression,
 * R and length, selection and its colours, PLA position colours and lookup, and the marks an
 * upstream trace leaves. Chain builds each test's small network by creating both nodes and one
 * branch between them. Every test works on its own tables.
 */
#include "model/branch_values.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class BranchValues : public ::testing::Test
{
protected:
    // Creates nodes from and to and branch b, then links b from→to. Type and people are narrowed
    // to the tables' column widths.
    void Chain(int b, int from, int to, int type = 0, int people = 0)
    {
        for (int n : {from, to})
            CreateNode(t, n);
        CreateBranch(t, b);
        t.BranchStartNode[b] = static_cast<std::int16_t>(from);
        t.BranchEndNode[b] = static_cast<std::int16_t>(to);
        t.BranchType[b] = static_cast<std::uint8_t>(type);
        t.BranchPeople[b] = static_cast<std::int16_t>(people);
    }
    // holder must be declared before t, because members are initialised in order and t binds to
    // the object holder owns.
    std::unique_ptr<TNetworkTables> holder = std::make_unique<TNetworkTables>();
    TNetworkTables &t = *holder;
};

} // namespace

TEST_F(BranchValues, TextsAndDepression)
{
    Chain(1, 1, 2);
    t.BranchStartTemp[1] = -40;
    // The boundary case: −40 gives no text, while −39.9 is shown with one digit after the comma.
    EXPECT_EQ(FormatBranchStartTemp(t, 1), QString());
    t.BranchStartTemp[1] = -39.9;
    EXPECT_EQ(FormatBranchStartTemp(t, 1), QStringLiteral("-39,9"));
    t.BranchR[1] = 2;
    t.BranchQ[1] = 3;
    // The depression acts against the air: |2 × 3 × 3 − (−10)| = 28 across
    // the branch; with the air it would be 8.
    t.BranchAuxDepression[1] = -10;
    EXPECT_DOUBLE_EQ(BranchDepression(t, 1), 28);
    EXPECT_EQ(FormatBranchDepression(t, 1), QStringLiteral("28,00"));
    // With the flow reversed, |2 × (−3) × 3 − (−10)| = 8.
    t.BranchQ[1] = -3;
    EXPECT_EQ(FormatBranchDepression(t, 1), QStringLiteral("8,00"));
    t.BranchQ[1] = 3;
    EXPECT_EQ(FormatBranchR(t, 1), QStringLiteral("2,00000"));
    t.BranchLength[1] = 125;
    EXPECT_EQ(FormatBranchLength(t, 1), QStringLiteral("125,0"));
}

TEST_F(BranchValues, SelectionRestoresTheStandardColour)
{
    Chain(1, 1, 2);
    TBranchColors colors{};
    colors[1] = 0x00FF00;
    // Toggling on paints SelectionColor. Toggling off paints the standard colour passed in,
    // 0x123456, not the 0x00FF00 the branch had.
    ToggleBranchSelection(t, colors, 1, 0x123456);
    EXPECT_TRUE(IsBranchSelected(t, 1));
    EXPECT_EQ(colors[1], SelectionColor);
    ToggleBranchSelection(t, colors, 1, 0x123456);
    EXPECT_EQ(colors[1], 0x123456);

    SelectBranch(t, colors, 1);
    DestroyBranch(t, 1);
    t.BranchFlags[1] = bfSelected; // a bit left behind in a free place
    // AnyBranchSelected sees the stray bit, while SelectedBranchCount skips the freed place and
    // counts 0.
    EXPECT_TRUE(AnyBranchSelected(t));
    EXPECT_EQ(SelectedBranchCount(t), 0);
}

TEST_F(BranchValues, PLAPositionColours)
{
    Chain(1, 1, 2);
    Chain(2, 2, 3);
    t.BranchPLAPosition[1] = 4;
    t.BranchPLAPosition[2] = 4;
    TBranchColors colors{};
    // Both branches share position 4. Branch 2 takes the colour and GetPLAPositionColor reads it
    // back. The lookup returns branch 1, the first of the two, and 0 for an unused position.
    SetPLAPositionColor(t, 4, 0x0000FF, true, colors);
    EXPECT_EQ(colors[2], 0x0000FF);
    EXPECT_EQ(GetPLAPositionColor(t, 4), 0x0000FF);
    EXPECT_EQ(FindBranchByPLAPosition(t, 4), 1);
    EXPECT_EQ(FindBranchByPLAPosition(t, 9), 0);
}

TEST_F(BranchValues, TraceUpstreamStopsAtLeakagesAndEndsOnLoops)
{
    // 1 -> 2 -> 3 -> 4, and a loop 4 -> 1; branch 5 (a leakage) feeds node 3.
    Chain(1, 1, 2);
    Chain(2, 2, 3, 0, 3); // people
    Chain(3, 3, 4);
    Chain(4, 4, 1);
    Chain(5, 5, 3, 1);
    // Branch 5 starts marked 7, so leaving it alone shows as an unchanged mark.
    TBranchMarks marks{};
    marks[5] = 7;
    TraceUpstream(t, 3, 1, marks);
    EXPECT_EQ(marks[3], 2); // the loop brings the people mark back round: the later visit decides
    EXPECT_EQ(marks[2], 2);
    EXPECT_EQ(marks[1], 2); // upstream of people
    EXPECT_EQ(marks[4], 2);
    EXPECT_EQ(marks[5], 7); // leakage without people: left alone
}
