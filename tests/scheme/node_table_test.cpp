/*
 * Tests the node table editor. The fixture builds four nodes joined in a chain by three branches
 * and opens a TNodeTable over those tables, with a host that records each object change it is
 * handed. Tests drive the table as a user would: they leave a cell to enter it, set its text, then
 * leave it again, and the second leave is where the cell is checked and stored. They cover the
 * rows and filters shown, the rule that only a cell typed into is checked, the notes column's
 * surface and lift flags, and a new row that creates a node which a TTableBackup taken earlier
 * takes back.
 */
#include "scheme/node_table.h"

#include "scheme/branch_table.h"
#include "platform/prompt.h"
#include "scheme_test_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The message every refused cell value must raise; tests compare it as whole text against the
// texts the scripted prompt collected.
const QString Invalid = QStringLiteral("Недопустимое значение");

// Nodes 1..4 joined by branches 1..3; node 1 on the surface, node 3 with
// 3D coordinates, node 4 with its altitude unset.
struct NodeTable : ::testing::Test
{
    std::unique_ptr<TNetworkTables> Tables = std::make_unique<TNetworkTables>();
    TNetworkTables &t = *Tables;
    TScriptedPrompt Prompt;
    std::vector<std::pair<int, TChangeKind>> Handed;

    void SetUp() override
    {
        // Node n sits at (n×100, 50) with altitude −100n, so node 2 is at (200, 50) with altitude
        // −200, which the cell tests read back as "-200,0".
        for (int n = 1; n <= 4; ++n) {
            AddTestNode(t, n, n * 100, 50);
            t.NodeAltitude[n] = -100 * n;
        }
        // Branch n runs from node n to node n+1, so every node has at least one branch.
        for (int n = 1; n <= 3; ++n)
            AddTestBranch(t, n, n, n + 1);
        t.NodeIsSurface[1] = 1;
        t.Node3dX[3] = 12.5;
        t.Node3dY[3] = 7;
        // Overwrites node 4's altitude, so its altitude cell is empty and it is the one row the
        // incomplete filter keeps.
        t.NodeAltitude[4] = AltitudeNotGiven;
    }

    // Filter 0 shows every node; a nonzero filter indexes FilterItems, where 1 is the
    // incomplete-information item.
    std::unique_ptr<TNodeTable> Open(int filter = 0)
    {
        TBranchFormHost host;
        host.ObjectChanged = [this](std::unique_ptr<TMineObject> s, TChangeKind kind) {
            Handed.emplace_back(s->Number, kind);
        };
        auto table = std::make_unique<TNodeTable>(t, host);
        table->Open(filter);
        return table;
    }

    // The first leave enters the cell. The second leave moves on to the next column, or back to
    // ncX from ncY, and its verdict is returned: Allowed means the text was taken, Refused means
    // the cursor stays.
    static TLeave Type(TNodeTable &table, int col, int row, const QString &text)
    {
        table.LeaveCell(col, row);
        table.SetCell(col, row, text);
        return table.LeaveCell(col == ncY ? ncX : col + 1, row);
    }

    // Returns the text of every prompt asked so far, in order, so a test can require exactly the
    // expected messages and no others.
    QStringList Messages() const
    {
        QStringList texts;
        for (const auto &asked : Prompt.Asked)
            texts << asked.Text;
        return texts;
    }
};

TEST_F(NodeTable, RowsShowTheNodes)
{
    // Row r shows node r, so the four nodes give five rows. Altitudes show one decimal with a
    // comma, and a 3D coordinate or altitude not given shows empty.
    auto table = Open();
    ASSERT_EQ(table->RowCount(), 5);
    EXPECT_EQ(table->FilterItems(), (QStringList{QStringLiteral("1-4"), QStringLiteral("С неполной информацией")}));
    EXPECT_EQ(table->Cell(ncNotes, 1), QStringLiteral("узел поверхности"));
    EXPECT_EQ(table->Cell(ncAltitude, 2), QStringLiteral("-200,0"));
    EXPECT_EQ(table->Cell(nc3dX, 3), QStringLiteral("12,5"));
    EXPECT_EQ(table->Cell(nc3dX, 2), QString());
    EXPECT_EQ(table->Cell(ncAltitude, 4), QString());
    EXPECT_EQ(table->Cell(ncX, 4), QStringLiteral("400"));

    // Only node 4 remains, although nodes 1, 2 and 4 have no 3D coordinates, so a missing 3D
    // coordinate alone does not make a row incomplete.
    auto incomplete = Open(1);
    ASSERT_EQ(incomplete->RowCount(), 2);
    EXPECT_EQ(incomplete->RowNumber(1), 4);
}

TEST_F(NodeTable, CellsAreCheckedAndStoredWhenLeft)
{
    // Altitudes are taken from −2500 to 2000 inclusive, and half a metre past either end is
    // refused. An emptied altitude is taken as not given. Typed X and Y are accepted without a
    // message but leave node 2 at (200, 50).
    const struct
    {
        int Col;
        QString Text;
        bool Accepted;
        std::function<bool(const TNetworkTables &)> Stored;
    } cases[] = {
        {ncAltitude, QStringLiteral("2000"), true, [](const TNetworkTables &t) { return t.NodeAltitude[2] == 2000; }},
        {ncAltitude, QStringLiteral("-2500"), true, [](const TNetworkTables &t) { return t.NodeAltitude[2] == -2500; }},
        {ncAltitude, QStringLiteral("2000,5"), false, {}},
        {ncAltitude, QStringLiteral("-2500,5"), false, {}},
        {ncAltitude, QString(), true, [](const TNetworkTables &t) { return t.NodeAltitude[2] == AltitudeNotGiven; }},
        {ncNotes, QStringLiteral("подъем на поверхность"), true,
         [](const TNetworkTables &t) { return t.NodeLiftToSurface[2] && !t.NodeIsSurface[2]; }},
        {ncNotes, QStringLiteral("прочее"), false, {}},
        {nc3dX, QStringLiteral("3dX"), false, {}},
        {nc3dY, QStringLiteral("4,25"), true, [](const TNetworkTables &t) { return t.Node3dY[2] == 4.25; }},
        {ncX, QStringLiteral("777"), true, [](const TNetworkTables &t) { return t.NodeX[2] == 200; }},
        {ncY, QStringLiteral("abc"), true, [](const TNetworkTables &t) { return t.NodeY[2] == 50; }},
    };
    for (const auto &c : cases) {
        // Reassigns the fixture's values, so each case starts from node 2's original altitude,
        // flags and position.
        SetUp();
        Prompt.Asked.clear();
        auto table = Open();
        const TLeave result = Type(*table, c.Col, 2, c.Text);
        const std::string what = std::to_string(c.Col) + " " + c.Text.toStdString();
        if (c.Accepted) {
            EXPECT_EQ(result, TLeave::Allowed) << what;
            EXPECT_TRUE(Prompt.Asked.empty()) << what;
            EXPECT_TRUE(c.Stored(t)) << what;
        } else {
            EXPECT_EQ(result, TLeave::Refused) << what;
            EXPECT_EQ(Messages(), QStringList{Invalid}) << what;
            // A refused value keeps the cursor in the column typed into.
            EXPECT_EQ(table->CurCol, c.Col) << what;
        }
    }
}

TEST_F(NodeTable, NotesOnASurfaceNode)
{
    auto table = Open();
    // The combined text is accepted and changes nothing.
    ASSERT_EQ(Type(*table, ncNotes, 1, QStringLiteral("узел поверхности, подъем на поверхность")), TLeave::Allowed);
    EXPECT_TRUE(t.NodeIsSurface[1]);
    EXPECT_FALSE(t.NodeLiftToSurface[1]);
    EXPECT_FALSE(table->ChangedNodes[1]);
    // The notes text replaces both flags: the lift text alone clears the surface flag that node 1
    // had.
    ASSERT_EQ(Type(*table, ncNotes, 1, QStringLiteral("подъем на поверхность")), TLeave::Allowed);
    EXPECT_FALSE(t.NodeIsSurface[1]);
    EXPECT_TRUE(t.NodeLiftToSurface[1]);
    // Empty notes clear the lift flag as well.
    ASSERT_EQ(Type(*table, ncNotes, 1, QString()), TLeave::Allowed);
    EXPECT_FALSE(t.NodeLiftToSurface[1]);
}

// A cell passed over is neither checked nor stored, whatever it holds (an
// empty 3D coordinate, an altitude no typing would give); typed, it is held
// to its column's rule.
TEST_F(NodeTable, OnlyACellTypedIntoIsCheckedAndStored)
{
    // 2600.04 lies outside the altitude range, so no typing could store it, yet passing over its
    // cell must still be allowed.
    t.NodeAltitude[2] = 2600.04;
    const TNetworkTables before = t;
    auto table = Open();
    // Each leave targets the next cell, wrapping to column 0 of the next row. For example, the
    // last column of row 1 leaves to (0, 2). The row is capped at 4 so the final leave stays in
    // the table.
    for (int row = 1; row < table->RowCount(); ++row)
        for (int col = 0; col < NodeColumnCount; ++col)
            ASSERT_EQ(table->LeaveCell((col + 1) % NodeColumnCount, std::min(row + (col + 1) / NodeColumnCount, 4)),
                      TLeave::Allowed)
                << row << " " << col;
    // After only passing over cells, Confirm asks nothing and hands on no change.
    table->Confirm();
    EXPECT_TRUE(Prompt.Asked.empty());
    EXPECT_EQ(t.NodeAltitude, before.NodeAltitude);
    EXPECT_EQ(t.Node3dX, before.Node3dX);
    EXPECT_TRUE(Handed.empty());

    // Typed, an empty 3D coordinate is refused, and node 3 keeps 12.5.
    EXPECT_EQ(Type(*table, nc3dX, 3, QString()), TLeave::Refused);
    table = Open();
    // Retyping the altitude cell's own shown text is refused because the value is out of range.
    EXPECT_EQ(Type(*table, ncAltitude, 2, table->Cell(ncAltitude, 2)), TLeave::Refused);
    EXPECT_EQ(Messages(), (QStringList{Invalid, Invalid}));
    EXPECT_EQ(t.Node3dX[3], 12.5);
}

TEST_F(NodeTable, ANewRowMakesTheNodeWithWhatWasTypedAndCancelTakesItBack)
{
    const TNetworkTables before = t;
    const TTableBackup backup(t);
    auto table = Open();
    // The appended row is the last one; its node exists only once a number is left with a valid
    // value.
    ASSERT_TRUE(table->AppendRow());
    const int row = table->RowCount() - 1;
    table->LeaveCell(ncNumber, row);
    table->SetCell(ncNumber, row, QStringLiteral("2"));
    // Leaving a duplicate number raises two messages: the duplicate text first, then the generic
    // refusal.
    EXPECT_EQ(table->LeaveCell(ncAltitude, row), TLeave::Refused);
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("Узел с таким номером уже есть"), Invalid}));

    table->SetCell(ncNumber, row, QStringLiteral("9"));
    ASSERT_EQ(table->LeaveCell(ncAltitude, row), TLeave::Allowed);
    table->SetCell(ncAltitude, row, QStringLiteral("-300"));
    ASSERT_EQ(table->LeaveCell(ncNotes, row), TLeave::Allowed);
    table->SetCell(ncNotes, row, QStringLiteral("подъем на поверхность"));
    ASSERT_EQ(table->LeaveCell(nc3dX, row), TLeave::Allowed);
    // The node is created while the row is edited, before Confirm, with the altitude and lift
    // typed into its cells.
    ASSERT_TRUE(NodeExist(t, 9));
    EXPECT_EQ(t.NodeAltitude[9], -300);
    EXPECT_TRUE(t.NodeLiftToSurface[9]);

    table->Confirm();
    // Confirm hands on the new node once, as created.
    EXPECT_EQ(Handed, (std::vector<std::pair<int, TChangeKind>>{{9, ckCreated}}));

    // A node renumbered in its dialog comes back with its branches' ends.
    ASSERT_TRUE(RenumberNode(t, 30, 2));
    // The backup was taken before the table opened, so restoring removes node 9 and undoes the
    // renumbering.
    backup.Restore(t);
    EXPECT_EQ(t.NodeNo, before.NodeNo);
    EXPECT_EQ(t.NodeAltitude, before.NodeAltitude);
    EXPECT_EQ(t.NodeLiftToSurface, before.NodeLiftToSurface);
    EXPECT_EQ(t.NodeX, before.NodeX);
    EXPECT_EQ(t.BranchEndNode, before.BranchEndNode);
    EXPECT_EQ(t.BranchStartNode, before.BranchStartNode);
    // Branch 1 ends at node 2, whose x is 200, so its last turn is back at the restored node.
    EXPECT_EQ(t.BranchTurns[1]->back().X, 200);
}

} // namespace
