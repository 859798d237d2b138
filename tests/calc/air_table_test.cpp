// The air distribution table's lists: categories, typed ranges, order, cells and totals.
#include "calc/air_table.h"
#include "calc/speed_control.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets a fresh set of network tables, emptied before any branch is added, so branch and
// node numbers from one test never reach another.
class AirTableTest : public ::testing::Test
{
protected:
    AirTableTest() { ClearAllItems(t); }

    // Builds branch b from node from to node to, creating any missing end node first, and sets its
    // type, air q, resistance r and auxiliary depression h. Node numbers are narrowed to int16 and
    // the type to uint8.
    void Branch(int b, int from, int to, int type, double q = 0, double r = 0, double h = 0)
    {
        // An end node is created only when absent, so several branches can share a node.
        for (int n : {from, to})
            if (!NodeExist(t, n))
                CreateNode(t, n);
        CreateBranch(t, b);
        t.BranchStartNode[b] = static_cast<std::int16_t>(from);
        t.BranchEndNode[b] = static_cast<std::int16_t>(to);
        t.BranchType[b] = static_cast<std::uint8_t>(type);
        t.BranchQ[b] = q;
        t.BranchR[b] = r;
        t.BranchAuxDepression[b] = h;
    }
    // Copies the table's selection in its order, duplicates included, so it can be compared with
    // an expected list.
    std::vector<int> Listed(const TAirTable &table) const
    {
        return {table.SelectedBranches.begin(), table.SelectedBranches.end()};
    }

    std::unique_ptr<TNetworkTables> holder = std::make_unique<TNetworkTables>();
    // t is bound to the object holder owns, so holder must stay declared before t.
    TNetworkTables &t = *holder;
};

} // namespace

// Each category is checked against every type from 0 to 27: it must accept exactly the types in
// its list and no other.
TEST_F(AirTableTest, EveryTypeFallsInItsCategory)
{
    const struct
    {
        int Category;
        std::vector<int> Types;
    } cases[] = {
        {acInternalLeaks, {1, 3, 5, 20}}, {acExternalLeaks, {14, 16}}, {acMainFans, {2}},
        {acLongwalls, {7}},               {acDevelopmentFaces, {10}},  {acChambers, {4}},
        {acWorkings, {0, 6, 11, 12, 13, 18, 19, 22}},
        {acIntakeShafts, {15}},           {acLocalFans, {8}},          {acMaintained, {17}},
        {acStopeSections, {23}},
    };
    for (const auto &c : cases)
        for (int type = 0; type <= 27; ++type) {
            const bool expected = std::find(c.Types.begin(), c.Types.end(), type) != c.Types.end();
            EXPECT_EQ(TypeInAirCategory(type, c.Category), expected) << c.Category << " type " << type;
        }
    // Types 9, 21, 24, 25 and 26 are listed only among all branches.
    for (int type : {9, 21, 24, 25, 26}) {
        EXPECT_TRUE(TypeInAirCategory(type, acAllBranches));
        // This loop covers every enumerator value from acInternalLeaks to acStopeSections.
        for (int c = acInternalLeaks; c <= acStopeSections; ++c)
            EXPECT_FALSE(TypeInAirCategory(type, c)) << type;
        EXPECT_EQ(BranchCategory(type), bcOther);
    }
    // Type 0 is a working, yet acAllObjects does not accept it.
    EXPECT_FALSE(TypeInAirCategory(0, acAllObjects));
}

TEST_F(AirTableTest, CategoriesListExistingBranchesWithTotals)
{
    Branch(1, 1, 2, 7, 10);
    Branch(2, 2, 3, 0, 5);
    Branch(3, 3, 4, 7, -2.5);
    Branch(4, 4, 9, 7, 100);
    // Branch 4 is a longwall with an air of 100, so seeing it in the totals would show at once
    // that a vanished branch was listed.
    DestroyNode(t, 9);  // branch 4 loses an end node: it no longer exists
    TAirTable table(t);
    table.ReportStyle = 0;

    // Branches 1 and 3 are the only existing longwalls. The air column of the totals is 10 + 2.5 =
    // 12,50, written with a decimal comma.
    EXPECT_EQ(table.SelectCategory(acLongwalls), 2);
    EXPECT_EQ(Listed(table), (std::vector<int>{1, 3}));
    ASSERT_TRUE(table.HasTotals());
    // Branch 3 is drawn against its air: the totals add the air it carries.
    EXPECT_EQ(table.TotalsRow(),
              (QStringList{"Итого:", "", "", "12,50", "750,0", "", "", ""}));

    // All branches lists the three existing ones but offers no totals row.
    EXPECT_EQ(table.SelectCategory(acAllBranches), 3);
    EXPECT_FALSE(table.HasTotals());

    // With no chamber the count is 0 and there are no totals either.
    EXPECT_EQ(table.SelectCategory(acChambers), 0);
    EXPECT_FALSE(table.HasTotals());
}

TEST_F(AirTableTest, ReportStyleOrdersByEndNodes)
{
    // Keys: 12×5000+7 = 60007, 12×5000+8 = 60008, 11×5000+4999 = 59999.
    Branch(1, 12, 8, 0);
    Branch(2, 12, 7, 0);
    Branch(3, 11, 4999, 0);
    TAirTable table(t);
    // Style 1 sorts by the keys above: 59999, then 60007, then 60008, giving branches 3, 2, 1.
    // Style 0 sorts by branch number.
    table.ReportStyle = 1;
    table.SelectCategory(acWorkings);
    EXPECT_EQ(Listed(table), (std::vector<int>{3, 2, 1}));
    table.ReportStyle = 0;
    table.SelectCategory(acWorkings);
    EXPECT_EQ(Listed(table), (std::vector<int>{1, 2, 3}));
}

// The cases show the following. A reversed range lists nothing, and a repeated number is listed
// twice. Commas, spaces and semicolons all separate, and ".." works like "-". Numbers without a
// branch are skipped, as is a token that is not a number. A number too large to read empties the
// whole list.
TEST_F(AirTableTest, TypedRanges)
{
    Branch(3, 1, 2, 0);
    Branch(4, 2, 3, 0);
    Branch(5, 3, 4, 0);
    Branch(5000, 4, 5, 0);
    TAirTable table(t);
    const struct
    {
        const char *Text;
        std::vector<int> Listed;
    } cases[] = {
        {"5-3", {}},
        {"3, 3", {3, 3}},
        {"5 3; 4", {5, 3, 4}},
        {"1..4", {3, 4}},
        {"4999-5003, 6000", {5000}},
        {"", {}},
        {"3, x, 4", {3, 4}},
        {"99999999999, 3", {}},
    };
    for (const auto &c : cases) {
        table.SelectRangeText(QString::fromUtf8(c.Text));
        EXPECT_EQ(Listed(table), c.Listed) << c.Text;
        EXPECT_EQ(table.Category(), acTypedText);
        EXPECT_FALSE(table.HasTotals()) << c.Text;
    }
}

// The list stops at MaxItems entries, so the second full range adds nothing, and the last entry is
// branch MaxItems.
TEST_F(AirTableTest, TypedListIsBoundedByTheTables)
{
    for (int b = 1; b <= MaxItems; ++b)
        Branch(b, 1, 2, 0);
    TAirTable table(t);
    EXPECT_EQ(table.SelectRangeText(QStringLiteral("1-5000, 1-5000")), MaxItems);
    EXPECT_EQ(table.SelectedBranches.back(), MaxItems);
}

TEST_F(AirTableTest, RowsAndTitles)
{
    Branch(7, 3, 4, 6, -2.5, 2, 30);
    SetBranchName(t, 7, QStringLiteral("Штрек"));
    Branch(8, 4, 5, 0, 1.25, 0.5, 0);
    t.BranchFixedDepression[7] = 12.5;
    t.BranchFixedDepression[8] = 0.00001;
    TAirTable table(t);

    // The depression of 30 drives against the air running back through the
    // branch: the pressure across it is |2 × (−2,5) × 2,5 − 30| = 42,5.
    EXPECT_EQ(table.BranchRow(7), (QStringList{"7. Штрек", "3", "4", "-2,50", "-150,0", "2,00000", "42,5", "30,00"}));
    // In fixed depression mode the pressure column shows " - " and the last column shows the fixed
    // depression, 12,50, instead of the auxiliary 30.
    table.FixedDepressionMode = true;
    EXPECT_EQ(table.BranchRow(7), (QStringList{"7. Штрек", "3", "4", "-2,50", "-150,0", "2,00000", " - ", "12,50"}));
    // A fixed depression of 0.00001 counts as none.
    EXPECT_EQ(table.BranchRow(8)[6], "0,8");
    // Branch 8's pressure column is 0,5 × 1,25 × 1,25 − 0 = 0,78, shown as 0,8.
    EXPECT_EQ(table.BranchRow(8)[7], "0,00");

    EXPECT_EQ(table.MakeTitle(acAllBranches), " НОРМАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ  (Фикс. депрессия)");
    table.FixedDepressionMode = false;
    EXPECT_EQ(table.MakeTitle(acAllBranches), " НОРМАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ ");
    // A chosen category's name follows the title after a colon. All branches and all objects add
    // nothing after it.
    EXPECT_EQ(table.MakeTitle(acLongwalls), " НОРМАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ : Лавы");
    EXPECT_EQ(table.MakeTitle(acAllObjects), " НОРМАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ ");
}
