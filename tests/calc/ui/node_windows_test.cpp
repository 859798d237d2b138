// The node pressure and node altitude windows: ten nodes a row.
#include "calc/node_pressures.h"
#include "calc/ui/frm_altitude.h"
#include "calc/ui/frm_pres.h"
#include "calc/ui/node_commands.h"
#include "platform/float_format.h"
#include "platform/prompt.h"
#include "scheme/scheme_render.h"
#include "shell/ui/frm_main.h"
#include "../four_branches.h"
#include "cut_texts.h"
#include "modal.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QTableWidget>

#include <memory>

namespace {
// Returns an empty QString when the grid holds no item at that cell, so the tests can tell a cell
// that was never filled from one that holds text.
QString Cell(QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}
} // namespace

// Nodes 1 to 9 are created and node 4 is then destroyed. The grid keeps row 0 for the digits and
// gives one row to each ten nodes, with node n in column n % 10 + 1. So node 3 is read at column
// 4, node 4 at column 5 and node 9 at column 10.
TEST(NodeWindows, AltitudesStandTenARow)
{
    auto t = std::make_unique<TNetworkTables>();
    ClearAllItems(*t);
    for (int n = 1; n <= 9; ++n)
        CreateNode(*t, n);
    DestroyNode(*t, 4);
    // Node 3 is given an altitude that the test expects the grid to show as " ?", not as digits.
    t->NodeAltitude[3] = 10000;
    t->NodeAltitude[9] = 12.5;
    {
        // The first form lives in its own scope, so it is gone before the second form is built on
        // the same tables with node 10 added.
        TfrmAltitude form(nullptr, *t);
        ASSERT_EQ(form.SGAltitude->rowCount(), 2); // the digits and one row of nodes
        EXPECT_EQ(Cell(form.SGAltitude, 0, 1), QStringLiteral("0"));
        EXPECT_EQ(Cell(form.SGAltitude, 1, 4), QStringLiteral(" ?"));
        EXPECT_EQ(Cell(form.SGAltitude, 1, 5), QString());
        EXPECT_EQ(Cell(form.SGAltitude, 1, 10), QStringLiteral("12,5"));
    }
    // Node 10 opens a third row: column 0 carries the label "10" and column 1 carries node 10's
    // altitude.
    CreateNode(*t, 10);
    TfrmAltitude form(nullptr, *t);
    ASSERT_EQ(form.SGAltitude->rowCount(), 3);
    EXPECT_EQ(Cell(form.SGAltitude, 2, 0), QStringLiteral("10"));
    EXPECT_EQ(Cell(form.SGAltitude, 2, 1), QStringLiteral("0,0"));
}

// As the program opens it, on the sample mine: the eleven columns of the
// fixed window stand side by side, none cut.
TEST(NodeWindows, AltitudesFromTheMenuShowEveryColumn)
{
    // The config variable points at a temporary folder, so the window's settings go there. Net is
    // cleared because the main window loads the sample mine into that global table.
    QTemporaryDir config, folder;
    qputenv("TUNVEX_CONFIG_DIR", config.path().toUtf8());
    TScriptedPrompt prompt;
    ClearAllItems(Net);
    {
        TfrmMain w(QStringList{QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine")}, folder.path());
        InstallNodePressureCommands(w);
        w.FormActivate();
        ASSERT_GT(NodeCount(Net), 10);
        bool opened = false;
        // The callback runs once the altitude window is up as the modal widget. The window must
        // have a fixed size, 11 columns each at least 45 wide, its last column's right edge inside
        // the viewport, and no cut text.
        WhenModal([&] {
            auto *form = qobject_cast<TfrmAltitude *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            opened = true;
            EXPECT_EQ(form->minimumSize(), form->maximumSize());
            QTableWidget *grid = form->SGAltitude;
            ASSERT_EQ(grid->columnCount(), 11);
            for (int c = 0; c < 11; ++c)
                EXPECT_GE(grid->columnWidth(c), 45) << c;
            EXPECT_LE(grid->columnViewportPosition(10) + grid->columnWidth(10), grid->viewport()->width());
            EXPECT_EQ(CutTexts(*grid), "");
        });
        w.Action(QStringLiteral("mnuNodeAlt"))->trigger();
        // The opened flag shows that the callback really ran; without it a window that never
        // appeared would pass every check inside.
        EXPECT_TRUE(opened);
    }
    // An empty Asked list means no message box was raised while the window opened.
    EXPECT_TRUE(prompt.Asked.empty());
    ClearAllItems(Net);
}

TEST(NodeWindows, PressuresOfTheSolvedSnapshot)
{
    auto t = std::make_unique<TNetworkTables>();
    MakeFourBranches(*t);
    CreateNode(*t, 1012);
    // The tables must be solved before the form is built, because the form shows the pressures of
    // that solved snapshot.
    ASSERT_EQ(CalcTablesAir(*t), crSolved);
    TfrmPres form(nullptr, *t);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Давление в узлах, ДаПа"));
    // The row count is one row for the digits plus one row for each ten nodes from 0 to 1010: 1012
    // / 10 + 2 = 103.
    ASSERT_EQ(form.StringGrid2->rowCount(), 1012 / 10 + 2);
    EXPECT_EQ(Cell(form.StringGrid2, 1, 2), QStringLiteral("0.0"));
    EXPECT_EQ(Cell(form.StringGrid2, 1, 3), QStringLiteral("-47,1"));
    EXPECT_EQ(Cell(form.StringGrid2, 1, 4), QStringLiteral("-105,9"));
    EXPECT_EQ(Cell(form.StringGrid2, 1, 5), QStringLiteral("0.0"));
    EXPECT_EQ(Cell(form.StringGrid2, 102, 0), QStringLiteral("1010"));
    EXPECT_EQ(Cell(form.StringGrid2, 102, 3), QString()); // node 1012 has no branch
}

TEST(NodeWindows, PressuresFromTheMenuCountAFanWithTheAirAndShowNoneForANodeWithoutBranches)
{
    QTemporaryDir config, folder;
    qputenv("TUNVEX_CONFIG_DIR", config.path().toUtf8());
    TScriptedPrompt prompt;
    ClearAllItems(Net);
    {
        TfrmMain w(QStringList{QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine")}, folder.path());
        InstallNodePressureCommands(w);
        w.FormActivate();
        // The four branches with a fan in the intake 1→2, drawn towards the
        // surface, that the main fan pushes the air through against its drive;
        // node 12 has no branch.
        MakeFourBranches(Net);
        // Swapping the ends reverses how branch 1 is drawn, so the solved flow in it comes out
        // negative.
        std::swap(Net.BranchStartNode[1], Net.BranchEndNode[1]);
        Net.BranchAuxDepression[1] = 50;
        CreateNode(Net, 12);
        ASSERT_EQ(CalcTablesAir(Net), crSolved);
        const double q = Net.BranchQ[1];
        ASSERT_LT(q, 0);
        bool opened = false;
        WhenModal([&] {
            auto *form = qobject_cast<TfrmPres *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            opened = true;
            // The expected text is built with the same FloatToStrF call, so only the value
            // matters. Because q is squared, the loss term keeps its sign even though the flow
            // runs backwards.
            EXPECT_EQ(Cell(form->StringGrid2, 1, 3), FloatToStrF(-50 - 0.01 * q * q, ffFixed, 15, 1));
            EXPECT_EQ(Cell(form->StringGrid2, 2, 3), QString()); // node 12
        });
        w.Action(QStringLiteral("TaskNodePress"))->trigger();
        EXPECT_TRUE(opened);

        // The scheme's labels: a pressure for node 2, none for node 12.
        std::vector<double> p;
        // The vector p is indexed by node number. With the node-pressure check on, node 2 gets one
        // label line and node 12, which has no branch, gets none.
        ASSERT_TRUE(w.SchemeOverlays().NodePressures(p));
        TViewChecks checks;
        checks.NodePressures = true;
        EXPECT_EQ(NodeLabelLines(Net, 2, p[2], checks).size(), 1u);
        EXPECT_TRUE(NodeLabelLines(Net, 12, p[12], checks).empty());
    }
    EXPECT_TRUE(prompt.Asked.empty());
    ClearAllItems(Net);
}

// The designed column widths are a minimum: a value wider than its column is
// not cut.
TEST(NodeWindows, CrossGridColumnsFitTheirValues)
{
    QTableWidget grid;
    grid.setColumnCount(11);
    for (int c = 0; c < 11; ++c)
        grid.setColumnWidth(c, 45);
    // The vector has MaxItems + 1 entries so that a node number indexes it directly; only node 3
    // is given text.
    std::vector<QString> texts(MaxItems + 1);
    texts[3] = QStringLiteral("-12345,6");
    FillNodeCrossGrid(grid, texts, 9);
    const QFontMetrics metrics(grid.font());
    // Node 3 lands in column 4, which must grow past its value's width. Column 5, left empty,
    // keeps its designed 45.
    EXPECT_GT(grid.columnWidth(4), metrics.horizontalAdvance(texts[3]));
    EXPECT_EQ(grid.columnWidth(5), 45);
}
