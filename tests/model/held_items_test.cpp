#include "model/held_items.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<TNetworkTables> ChainOfFive()
{
    auto t = std::make_unique<TNetworkTables>();
    for (int n = 1; n <= 6; ++n)
        CreateNode(*t, n);
    for (int b = 1; b <= 5; ++b) {
        CreateBranch(*t, b);
        t->BranchStartNode[b] = static_cast<std::int16_t>(b);
        t->BranchEndNode[b] = static_cast<std::int16_t>(b + 1);
    }
    return t;
}

void MoveNode(TNetworkTables &t, int from, int to) { ASSERT_TRUE(RenumberNode(t, to, from)); }

} // namespace

// A holder finds its item under the number it has now, whatever happened to
// the number it was held under; a deleted item is lost, and never replaced
// by the item that takes its number later.
TEST(HeldItems, AHolderFindsItsItemUnderItsNumberNowOrNotAtAll)
{
    using TEdit = std::function<void(TNetworkTables &)>;
    const struct
    {
        const char *Name;
        THeldKind Kind;
        TEdit Edit;
        int Found;
    } cases[] = {
        {"a branch renumbered", THeldKind::Branches, [](TNetworkTables &t) { MoveBranchEntry(t, 3, 9); }, 9},
        {"a chain through the freed number", THeldKind::Branches,
         [](TNetworkTables &t) {
             MoveBranchEntry(t, 3, 9);
             MoveBranchEntry(t, 4, 3);
         },
         9},
        {"a branch deleted, its number used again", THeldKind::Branches,
         [](TNetworkTables &t) {
             DestroyBranch(t, 3);
             CreateBranch(t, 3);
         },
         0},
        {"a branch whose end nodes are gone", THeldKind::Branches, [](TNetworkTables &t) { DestroyNode(t, 4); }, 3},
        {"a node renumbered", THeldKind::Nodes, [](TNetworkTables &t) { MoveNode(t, 3, 9); }, 9},
        {"a node chain through the freed number", THeldKind::Nodes,
         [](TNetworkTables &t) {
             MoveNode(t, 3, 9);
             MoveNode(t, 4, 3);
         },
         9},
        {"a node deleted, its number used again", THeldKind::Nodes,
         [](TNetworkTables &t) {
             DestroyNode(t, 3);
             CreateNode(t, 3);
         },
         0},
        {"renumbered in a table that was cancelled", THeldKind::Branches,
         [](TNetworkTables &t) {
             const auto opened = std::make_unique<TNetworkTables>(t);
             MoveBranchEntry(t, 3, 9);
             t = *opened;
         },
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto t = ChainOfFive();
        THeldItem held(*t, c.Kind);
        // A second holder of the same item, gone before the edit, takes
        // nothing of the first one's mark with it.
        {
            THeldItem other(*t, c.Kind);
            other.Hold(3);
        }
        held.Hold(3);
        c.Edit(*t);
        EXPECT_EQ(held.Item(), c.Found);
        EXPECT_EQ(held.Lost(), c.Found == 0);
        EXPECT_EQ(held.Number(), c.Found ? c.Found : 3);
    }
}

TEST(HeldItems, NothingHeldIsNeitherFoundNorLostAndAGoneHolderLeavesNoMark)
{
    auto t = ChainOfFive();
    {
        THeldItem held(*t, THeldKind::Branches);
        held.Hold(77);
        EXPECT_EQ(held.Item(), 0);
        EXPECT_FALSE(held.Lost());
        held.Hold(2);
        EXPECT_EQ(held.Item(), 2);
        held.Hold(0);
        EXPECT_EQ(held.Item(), 0);
        EXPECT_FALSE(held.Lost());
        held.Hold(2);
    }
    for (int n = 1; n < TableSize; ++n)
        ASSERT_EQ(t->HeldDialogMarks[n], 0u) << n;
}

// More holders than the column has bits: the last one still finds its item
// under the number it was given, and a bit given back serves the next
// holder.
TEST(HeldItems, AHolderBeyondTheColumnsBitsStillFindsItsItem)
{
    auto t = ChainOfFive();
    std::vector<std::unique_ptr<THeldItem>> holders;
    for (int k = 0; k < 32; ++k)
        holders.push_back(std::make_unique<THeldItem>(*t, THeldKind::Branches));
    {
        THeldItem last(*t, THeldKind::Branches);
        last.Hold(3);
        EXPECT_EQ(last.Item(), 3);
    }
    holders.pop_back();
    THeldItem next(*t, THeldKind::Branches);
    next.Hold(5);
    MoveBranchEntry(*t, 5, 11);
    EXPECT_EQ(next.Item(), 11);
}

// The colour a command gave a working goes with it; a working made later at
// a freed number is drawn as nobody coloured it.
TEST(HeldItems, AWorkingsSchemeColourFollowsItsNumber)
{
    auto t = ChainOfFive();
    constexpr std::int32_t standard = 0x00FF00, red = 0x0000FF;
    t->BranchSchemeColor.fill(standard);
    t->BranchSchemeColor[3] = red;
    MoveBranchEntry(*t, 3, 9);
    MoveBranchEntry(*t, 4, 3);
    EXPECT_EQ(t->BranchSchemeColor[9], red);
    EXPECT_EQ(t->BranchSchemeColor[3], standard);
    DestroyBranch(*t, 9);
    CreateBranch(*t, 9);
    EXPECT_EQ(t->BranchSchemeColor[9], standard);
}
