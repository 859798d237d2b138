// The mouse tools on the main window's paint box, driven by Qt Test's mouse
// events, with the dialogs they open answered from inside their loops.
#include "model/branch_values.h"
#include "model/scheme_file.h"
#include "platform/prompt.h"
#include "platform/ui/qt_canvas.h"
#include "scheme/ui/frm_branch.h"
#include "scheme/ui/frm_choose_margin.h"
#include "scheme/ui/frm_new_node.h"
#include "scheme/ui/frm_text_prop.h"
#include "scheme/ui/scheme_paint_box.h"
#include "scheme/ui/fire_tool_hook.h"
#include "scheme/ui/vent_boost_hook.h"
#include "shell/documents.h"
#include "shell/scheme_storage.h"
#include "shell/ui/branch_dialog_host.h"
#include "shell/ui/frm_main.h"
#include "shell/ui/scheme_objects_host.h"
#include "shell/ui/scheme_tools.h"

#include "file_dialog_choice.h"
#include "main_window_fixture.h"
#include "modal.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QFontInfo>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>

#include <utility>

namespace {

class SchemeToolsTest : public ::testing::Test
{
protected:
    // Net is not a member of the fixture, so it would carry nodes and branches from one test into
    // the next unless it is cleared; clearing it here makes a file's first node number 1 in every
    // test.
    void SetUp() override
    {
        ASSERT_TRUE(Config.isValid());
        // The variable is set before any window opens, so any config read during the test uses
        // this test's own temporary directory.
        qputenv("TUNVEX_CONFIG_DIR", Config.path().toUtf8());
        ClearAllItems(Net);
    }
    // Open modals are closed first, so a dialog left open by a failed assertion cannot block the
    // rest of the teardown.
    void TearDown() override
    {
        CloseOpenModals();
        // The hooks are reset because tests set them to lambdas that capture test locals by
        // reference (asked, boosted); left in place, they would point at dead variables in the
        // next test.
        BranchDialogHost = {};
        BranchDialogHooks = {};
        NodeDialogHost = {};
        FireToolClick = nullptr;
        ShowVentBoost = nullptr;
        SchemeObjects = {};
        ClearAllItems(Net);
    }

    // Every call writes the same tools.mine, so a second call overwrites the first; EXPECT rather
    // than ASSERT is used because gtest's ASSERT needs a void function.
    QString Write(const std::vector<TPoint> &nodes, const std::vector<TTestBranch> &branches)
    {
        const QString file = Folder.filePath(QStringLiteral("tools.mine"));
        EXPECT_TRUE(WriteTestScheme(file, nodes, branches));
        return file;
    }

    // A shown main window on the file: an 800 × 600 paint box at zoom 1,
    // scheme point (x, y) at pixel (x, y).
    std::unique_ptr<TfrmMain> Open(const QString &file)
    {
        auto w = OpenShownMainWindow(file, Folder.path());
        InstallBranchDialogHost(*w);
        TViewport &v = w->View();
        v.Zoom = 1;
        v.ZoomStep = 0;
        v.ScrollX = v.ScrollY = 0;
        // With snapping on a 10-unit grid, a click at (203, 297) lands at (200, 300) and one at
        // (303, 298) at (300, 300).
        w->Options().SnapToGrid = true;
        w->Options().GridStep = 10;
        w->Redraw();
        // The flag is cleared after the setup redraw, so Modified() later reports only what the
        // test itself did.
        w->Document().SetModified(false);
        return w;
    }

    // The dialog that the next click opens is answered by drive.
    void Answer(std::function<void()> drive) { m_drive = std::move(drive); }

    // Moving the pointer pumps the event queue: the answer waits for the click.
    void Click(TfrmMain &w, QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseMove(w.PaintBox(), p);
        // Only a queued answer is handed over; exchange leaves m_drive empty, so a later click
        // without Answer opens its dialog unanswered.
        if (m_drive)
            WhenModal(std::exchange(m_drive, {}));
        // If the click opens a modal dialog, this call returns only after drive has closed it.
        QTest::mouseClick(w.PaintBox(), button, keys, p);
    }

    // The press, a move via the midpoint and the move to the end give the paint box movement with
    // the button held; for (50, 50) to (350, 150) the midpoint is (200, 100).
    static void Drag(TfrmMain &w, QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseMove(w.PaintBox(), from);
        QTest::mousePress(w.PaintBox(), Qt::LeftButton, keys, from);
        QTest::mouseMove(w.PaintBox(), (from + to) / 2);
        QTest::mouseMove(w.PaintBox(), to);
        QTest::mouseRelease(w.PaintBox(), Qt::LeftButton, keys, to);
    }

    // A click that must open no dialog: true when one opened (it is closed).
    static bool ClickOpensDialog(TfrmMain &w, QPoint p)
    {
        // A zero timer runs only when events are next processed: if the press opens a modal
        // dialog, that dialog's loop runs it, and the timer records the dialog and closes it;
        // otherwise processEvents below runs it with no modal widget, and opened stays false.
        QTest::mouseMove(w.PaintBox(), p);
        bool opened = false;
        QTimer::singleShot(0, [&] {
            opened = QApplication::activeModalWidget() != nullptr;
            CloseOpenModals();
        });
        QTest::mousePress(w.PaintBox(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(w.PaintBox(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
        return opened;
    }

    template <typename Dialog>
    static Dialog *Modal()
    {
        // qobject_cast yields null when no modal widget is active or it is of another class, which
        // is why the answer lambdas check the pointer before using it.
        return qobject_cast<Dialog *>(QApplication::activeModalWidget());
    }

    static QString Label(TfrmMain &w, const char *name)
    {
        // The status label is found by its object name, and its current text is returned.
        return w.findChild<QLabel *>(QString::fromLatin1(name))->text();
    }

    // Both directories are removed when the fixture is destroyed; Config backs the config variable
    // and Folder holds the scheme files and the window's working folder.
    QTemporaryDir Config;
    QTemporaryDir Folder;
    // Tests read the questions the code asked from Asked and Queried, and queue text answers with
    // AnswerText.
    TScriptedPrompt Prompt;
    // Holds an answer only between Answer and the next Click.
    std::function<void()> m_drive;
};

} // namespace

TEST_F(SchemeToolsTest, NodeToolPlacesASnappedNodeAndNothingOnANodeOrBranch)
{
    auto w = Open(Write({{100, 100}, {600, 100}}, {{1, 2}}));
    w->Action("sbtnNode")->trigger();
    EXPECT_EQ(w->ToolMode(), tmNode);
    EXPECT_TRUE(w->Action("sbtnNode")->isChecked());

    QString title;
    Answer([&] {
        auto *dialog = Modal<TfrmNewNode>();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->bbtnOK->click();
    });
    // The click snaps from (203, 297) to (200, 300), and the new node is numbered 3, after the
    // file's two nodes.
    Click(*w, {203, 297});
    EXPECT_EQ(title, QStringLiteral("Новый узел, №3"));
    ASSERT_TRUE(NodeExist(Net, 3));
    EXPECT_EQ(Net.NodeX[3], 200);
    EXPECT_EQ(Net.NodeY[3], 300);
    EXPECT_TRUE(w->Document().Modified());

    // Clicks within a few pixels of node 1, or on the line of branch 1 between (100, 100) and
    // (600, 100), add no node and open no node dialog.
    EXPECT_FALSE(ClickOpensDialog(*w, {102, 98}));   // on node 1
    EXPECT_FALSE(ClickOpensDialog(*w, {350, 101}));  // on the branch
    EXPECT_EQ(NodeCount(Net), 3);

    // Cancelling the dialog leaves the count at 3, and the number it offered (4) stays unused.
    Answer([] { Modal<TfrmNewNode>()->bbtnCancel->click(); });
    Click(*w, {400, 400});
    EXPECT_FALSE(NodeExist(Net, 4));
    EXPECT_EQ(NodeCount(Net), 3);
}

TEST_F(SchemeToolsTest, BranchToolDrawsThroughABendPointAndAsksForTheNewBranch)
{
    auto w = Open(Write({{100, 100}, {600, 100}}, {}));
    w->Action("sbtnBranch")->trigger();
    // The first click, near node 1, starts a draft and switches to tmBranchDrawing.
    Click(*w, {101, 99});
    EXPECT_EQ(w->ToolMode(), tmBranchDrawing);
    // A Ctrl-click on empty ground adds a bend at (300, 300) after snapping, with no node dialog;
    // it becomes the middle one of the branch's three turn points.
    Click(*w, {302, 298}, Qt::LeftButton, Qt::ControlModifier);
    QString title, name;
    bool deletable = true;
    Answer([&] {
        auto *dialog = Modal<TfrmBranch>();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        name = dialog->edName->text();
        deletable = dialog->bbtnDelete->isEnabled();
        dialog->bbtnOK->click();
    });
    // Ending near node 2 opens the branch dialog for a branch that does not exist yet, so Delete
    // is disabled.
    Click(*w, {599, 101});
    EXPECT_EQ(title, QStringLiteral("Новая ветвь"));
    EXPECT_EQ(name, UnnamedBranchName);
    EXPECT_FALSE(deletable);
    ASSERT_TRUE(BranchExist(Net, 1));
    EXPECT_EQ(Net.BranchStartNode[1], 1);
    EXPECT_EQ(Net.BranchEndNode[1], 2);
    ASSERT_EQ(Net.BranchTurns[1]->size(), 3u);
    EXPECT_EQ((*Net.BranchTurns[1])[1].X, 300);
    EXPECT_EQ((*Net.BranchTurns[1])[1].Y, 300);
    // Once the branch is finished, the tool falls back to tmNode.
    EXPECT_EQ(w->ToolMode(), tmNode);
    EXPECT_TRUE(w->Document().Modified());
}

TEST_F(SchemeToolsTest, TheTasksMenuOpensOnceTwoBranchesAreDrawnByHand)
{
    auto w = Open(Write({{100, 100}, {600, 100}, {600, 400}}, {}));
    QAction *tasks = nullptr;
    // The menu is found by its visible text, including the & that marks its accelerator.
    for (QAction *menu : w->menuBar()->actions())
        if (menu->text() == QStringLiteral("&Задачи"))
            tasks = menu;
    ASSERT_NE(tasks, nullptr);
    EXPECT_FALSE(tasks->isEnabled());

    // Finishing a branch leaves tmNode, so each drawing triggers the branch tool again.
    const auto draw = [&](QPoint from, QPoint to) {
        w->Action("sbtnBranch")->trigger();
        Click(*w, from);
        Answer([] { Modal<TfrmBranch>()->bbtnOK->click(); });
        Click(*w, to);
    };
    draw({100, 100}, {600, 100});
    ASSERT_EQ(BranchCount(Net), 1);
    // One branch is not enough; the menu becomes enabled only with the second.
    EXPECT_FALSE(tasks->isEnabled());
    draw({600, 100}, {600, 400});
    ASSERT_EQ(BranchCount(Net), 2);
    EXPECT_TRUE(tasks->isEnabled());
}

TEST_F(SchemeToolsTest, BranchToolRefusesOneNodeAsBothEndsAndCancelKeepsItsNewStartNode)
{
    auto w = Open(Write({{100, 100}, {600, 100}}, {}));
    w->Action("sbtnBranch")->trigger();
    // The start on empty ground makes a node first.
    Answer([] { Modal<TfrmNewNode>()->bbtnOK->click(); });
    // The start point (300, 400) has no node, so a node dialog opens first; accepting it makes
    // node 3, and the draft goes on from it.
    Click(*w, {300, 400});
    ASSERT_TRUE(NodeExist(Net, 3));
    EXPECT_EQ(w->ToolMode(), tmBranchDrawing);

    // (301, 401) lies on node 3, the draft's own start, so the prompt shows SameEndNodesMessage
    // and the draft stays open.
    Click(*w, {301, 401});
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Text, SameEndNodesMessage);
    EXPECT_EQ(w->ToolMode(), tmBranchDrawing);

    // Cancelling the branch dialog drops the branch but keeps node 3, which was created when the
    // draft started.
    Answer([] { Modal<TfrmBranch>()->bbtnCancel->click(); });
    Click(*w, {600, 100});
    EXPECT_EQ(BranchCount(Net), 0);
    EXPECT_TRUE(NodeExist(Net, 3));
    EXPECT_EQ(w->ToolMode(), tmNode);

    // A right click gives up a branch in progress.
    Click(*w, {100, 100});
    EXPECT_EQ(w->ToolMode(), tmBranchDrawing);
    // The right click at (350, 350) lands on empty ground, and the draft is released.
    Click(*w, {350, 350}, Qt::RightButton);
    EXPECT_EQ(w->ToolMode(), tmNode);
    EXPECT_FALSE(w->SchemeTools().Tools().Draft());
    EXPECT_EQ(BranchCount(Net), 0);
}

TEST_F(SchemeToolsTest, AClickNearTheLeftEdgeOnlyScrollsWithAnyTool)
{
    auto w = Open(Write({{100, 100}, {600, 100}}, {{1, 2}}));
    for (const char *tool : {"sbtnArrow", "sbtnNode", "sbtnBranch", "tbtnFindFire", "spbSelection"}) {
        SCOPED_TRACE(tool);
        // ScrollX is reset for each tool because the previous iteration's click scrolled the view.
        w->View().ScrollX = 200;
        w->Redraw();
        w->Action(QString::fromLatin1(tool))->trigger();
        const int tool_mode = w->ToolMode();
        // At scroll 200, pixel x = 7 is scheme x = 207, and the test expects the view to be
        // centred there, with no dialog, no new node and the tool unchanged.
        EXPECT_FALSE(ClickOpensDialog(*w, {7, 300}));
        EXPECT_EQ(w->GetViewCenter().X, 207);
        EXPECT_EQ(NodeCount(Net), 2);
        EXPECT_EQ(w->ToolMode(), tool_mode);
    }
    // The drag of a selection goes on past the scroll.
    EXPECT_TRUE(w->SchemeTools().Tools().Frame().Dragging);
}

TEST_F(SchemeToolsTest, CtrlClickTogglesASelectionAndAFrameSelectsWholeBranches)
{
    auto w = Open(Write({{100, 100}, {300, 100}, {300, 300}, {600, 300}}, {{1, 2}, {2, 3}, {3, 4}}));
    const TBranchColors &colors = w->Document().BranchColors;
    // (200, 100) is the middle of branch 1; a Ctrl-click toggles its selection, and a selected
    // branch is drawn in clMaroon.
    Click(*w, {200, 100}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(IsBranchSelected(Net, 1));
    EXPECT_EQ(colors[1], clMaroon);
    Click(*w, {200, 100}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(IsBranchSelected(Net, 1));
    // Deselecting restores the scheme's colour 1, not a stored earlier colour.
    EXPECT_EQ(colors[1], w->GetSchemeColor(1));

    w->Action("spbSelection")->trigger();
    EXPECT_EQ(w->ToolMode(), tmSelection);
    // The frame from (50, 50) to (350, 150) holds all of branch 1, (100, 100)–(300, 100), but only
    // the start of branch 2, which runs down to (300, 300).
    Drag(*w, {50, 50}, {350, 150});
    EXPECT_TRUE(IsBranchSelected(Net, 1));
    EXPECT_FALSE(IsBranchSelected(Net, 2));  // its end lies outside
    EXPECT_FALSE(IsBranchSelected(Net, 3));
    EXPECT_EQ(colors[1], clMaroon);
    // Shift keeps what was selected.
    Drag(*w, {250, 250}, {650, 350}, Qt::ShiftModifier);
    EXPECT_TRUE(IsBranchSelected(Net, 1));
    EXPECT_TRUE(IsBranchSelected(Net, 3));
    // Without it the selection starts anew.
    Drag(*w, {700, 500}, {750, 550});
    EXPECT_EQ(SelectedBranchCount(Net), 0);
    EXPECT_EQ(colors[1], w->GetSchemeColor(1));
}

TEST_F(SchemeToolsTest, TheSelectionFrameShowsOnTheSchemeAndErasesItself)
{
    auto w = Open(Write({{100, 100}, {300, 100}}, {{1, 2}}));
    w->Action("spbSelection")->trigger();
    // copy() is needed because Image() returns the live image, which changes as the frame is
    // drawn.
    const QImage before = w->PaintBox()->Image().copy();
    // The frame's top edge runs along the branch.
    QTest::mouseMove(w->PaintBox(), {50, 100});
    QTest::mousePress(w->PaintBox(), Qt::LeftButton, {}, {50, 100});
    // Going first to the larger corner (400, 200) and back checks that the larger frame is erased.
    QTest::mouseMove(w->PaintBox(), {400, 200});
    QTest::mouseMove(w->PaintBox(), {200, 150});
    // Only the last frame differs from the scheme, and it shows over the
    // white sheet and over the branch alike.
    const QImage &now = w->PaintBox()->Image();
    int onSheet = 0, onBranch = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x) {
            if (now.pixel(x, y) == before.pixel(x, y))
                continue;
            // A press at (50, 100) with the pointer now at (200, 150) gives a frame covering x 50
            // to 199 and y 100 to 149, so only columns 50 and 199 and rows 100 and 149 may differ.
            const bool onFrame = ((x == 50 || x == 199) && y >= 100 && y < 150) ||
                                 ((y == 100 || y == 149) && x >= 50 && x < 200);
            ASSERT_TRUE(onFrame) << x << ", " << y;
            // Each changed pixel is counted by what lay there before: branch colour 1 means the
            // frame crossed the branch, anything else the sheet.
            ++(QColorToTColor(QColor(before.pixel(x, y))) == w->GetSchemeColor(1) ? onBranch : onSheet);
        }
    EXPECT_GT(onSheet, 50);
    EXPECT_GT(onBranch, 10);
    // The release ends the frame drag, so TearDown does not meet a half-finished drag.
    QTest::mouseRelease(w->PaintBox(), Qt::LeftButton, {}, {200, 150});
}

TEST_F(SchemeToolsTest, DraggingANodeMovesItsBranchEndsButNotTheirBendPoints)
{
    auto w = Open(Write({{100, 100}, {500, 100}, {500, 400}}, {{1, 2, {{300, 200}}}, {2, 3}}));
    w->Action("tbtnMove")->trigger();
    EXPECT_EQ(w->ToolMode(), tmPlacing);
    // The press at (501, 99) hits node 2, and the end (603, 148) snaps to (600, 150); the last
    // point of branch 1 and the first point of branch 2 follow, while the bend at (300, 200)
    // stays.
    Drag(*w, {501, 99}, {603, 148});
    EXPECT_EQ(Net.NodeX[2], 600);
    EXPECT_EQ(Net.NodeY[2], 150);
    const TTurnList &first = *Net.BranchTurns[1];
    EXPECT_EQ(first.back().X, 600);
    EXPECT_EQ(first.back().Y, 150);
    EXPECT_EQ(first[1].X, 300);
    EXPECT_EQ(first[1].Y, 200);
    EXPECT_EQ(Net.BranchTurns[2]->front().X, 600);
    EXPECT_EQ(Net.BranchTurns[2]->front().Y, 150);
    EXPECT_TRUE(w->Document().Modified());

    // An inner bend point is dragged on its own.
    Drag(*w, {301, 201}, {320, 260});
    EXPECT_EQ(first[1].X, 320);
    EXPECT_EQ(first[1].Y, 260);
    EXPECT_EQ(Net.NodeX[1], 100);
    // The mover is released once the drag ends.
    EXPECT_FALSE(w->SchemeTools().Tools().Mover());
}

TEST_F(SchemeToolsTest, OneHitOpensItsDialogAndTwoGiveTheSearchPopup)
{
    auto w = Open(Write({{100, 100}, {600, 100}, {400, 400}}, {{1, 2}}));
    // A free node opens deletable and goes with "Удалить".
    QString title;
    Answer([&] {
        auto *dialog = Modal<TfrmNewNode>();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        ASSERT_TRUE(dialog->bbtnDelete->isEnabled());
        dialog->bbtnDelete->click();
    });
    // Node 3 at (400, 400) has no branch, so its dialog allows deletion.
    Click(*w, {401, 399});
    EXPECT_EQ(title, QStringLiteral("Узел 3"));
    EXPECT_FALSE(NodeExist(Net, 3));

    // The branch opens on its first page, on "ПЛА" in the PLA colouring.
    int page = -1;
    Answer([&] {
        auto *dialog = Modal<TfrmBranch>();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        page = dialog->pcBranch->currentIndex();
        dialog->bbtnCancel->click();
    });
    // (350, 101) lies on branch 1 only; with the default colouring the dialog opens on page 0.
    Click(*w, {350, 101});
    EXPECT_EQ(title, QStringLiteral("Ветвь 1"));
    EXPECT_EQ(page, 0);
    // Switching to the PLA colouring makes the next branch dialog open on the page named for it.
    w->Action("mnuPLA")->trigger();
    QString pageText;
    Answer([&] {
        auto *dialog = Modal<TfrmBranch>();
        ASSERT_NE(dialog, nullptr);
        pageText = dialog->pcBranch->tabText(dialog->pcBranch->currentIndex());
        dialog->bbtnDelete->click();
    });
    Click(*w, {350, 101});
    EXPECT_EQ(pageText, QStringLiteral("ПЛА"));
    EXPECT_FALSE(BranchPresent(Net, 1));
}

TEST_F(SchemeToolsTest, TwoHitsGiveTheSearchPopupAndTheStatusLineFollowsThePointer)
{
    auto w = Open(Write({{100, 100}, {600, 100}}, {{1, 2, {}, QStringLiteral("Штрек 1")}}));
    // A click on a spot with two hits (node 1 and branch 1's start) opens the search popup instead
    // of a dialog.
    Click(*w, {100, 100});  // node 1 lies on branch 1's first point
    QMenu *popup = w->SchemeTools().FoundPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("pmnuFinded"));
    ASSERT_EQ(popup->actions().size(), 2);
    EXPECT_EQ(popup->actions()[0]->text(), QStringLiteral("Узел № 1"));
    EXPECT_EQ(popup->actions()[1]->text(), QStringLiteral("Ветвь № 1: Штрек 1"));
    EXPECT_EQ(popup->actions()[1]->data().toInt(), 0x10001);
    EXPECT_TRUE(popup->isVisible());
    popup->close();

    QTest::mouseMove(w->PaintBox(), {100, 100});
    EXPECT_EQ(Label(*w, "lblNode"), QStringLiteral("Узел 1"));
    // The status line shows the raw pointer position, so Y reads 101, not a snapped 100, and no
    // node is named there.
    QTest::mouseMove(w->PaintBox(), {300, 101});
    EXPECT_EQ(Label(*w, "lblNode"), QString());
    EXPECT_EQ(Label(*w, "lblBranch"), QStringLiteral("Ветвь 1: Штрек 1"));
    EXPECT_EQ(Label(*w, "lblX"), QStringLiteral("X: 300"));
    EXPECT_EQ(Label(*w, "lblY"), QStringLiteral("Y: 101"));

    // Outside the shown sheet the coordinate turns red.
    w->Options().ShowSheet = true;
    w->View().ScrollX = 1000;
    // At ScrollX 1000, pixel x 600 is scheme x 1600; only the coordinate outside the shown sheet
    // turns red, while Y stays black.
    QTest::mouseMove(w->PaintBox(), {600, 200});
    auto *x = w->findChild<QLabel *>(QStringLiteral("lblX"));
    auto *y = w->findChild<QLabel *>(QStringLiteral("lblY"));
    EXPECT_EQ(x->text(), QStringLiteral("X: 1600"));
    EXPECT_EQ(x->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(y->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

TEST_F(SchemeToolsTest, RightClickShowsTheSchemePopupWhoseUndoDoesNothing)
{
    auto w = Open(Write({{100, 100}, {600, 100}}, {{1, 2}}));
    // A right click on empty ground (300, 300) shows the scheme popup.
    Click(*w, {300, 300}, Qt::RightButton);
    auto *menu = w->findChild<QMenu *>(QStringLiteral("pmnuScheme"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(w->Action("mnuCancel")->isEnabled());
    menu->close();
    // The undo action is enabled, yet triggering it leaves the document unmodified.
    w->Action("mnuCancel")->trigger();
    EXPECT_FALSE(w->Document().Modified());
}

TEST_F(SchemeToolsTest, FireSourceSearchColoursWhatLiesUpstream)
{
    // Branches 1, 2 and 3 chain nodes 1–2–3–4 along y = 100, and branch 4 leaves node 3 downward
    // to node 5.
    auto w = Open(Write({{100, 100}, {300, 100}, {500, 100}, {700, 100}, {300, 300}},
                        {{1, 2}, {2, 3}, {3, 4}, {3, 5}}));
    const TBranchColors &colors = w->Document().BranchColors;
    const TColor smoke = w->GetSchemeColor(SchemeColorSmoke);
    ASSERT_NE(smoke, w->GetSchemeColor(1));
    w->Action("tbtnFindFire")->trigger();
    // (600, 101) lies on branch 3, between nodes 3 and 4.
    Click(*w, {600, 101});
    EXPECT_EQ(colors[3], smoke);
    EXPECT_EQ(colors[2], smoke);
    EXPECT_EQ(colors[1], smoke);
    EXPECT_EQ(colors[4], w->GetSchemeColor(1));  // downstream of node 3, not upstream

    // The colours are reset before the right click, and the test expects that click to set the
    // found branches to clWhite while branch 4 keeps colour 1.
    w->SetStandardColors();
    Click(*w, {600, 101}, Qt::RightButton);
    EXPECT_EQ(colors[3], clWhite);
    EXPECT_EQ(colors[1], clWhite);
    EXPECT_EQ(colors[4], w->GetSchemeColor(1));
}

TEST_F(SchemeToolsTest, FireAndBoostToolsWaitForTheirWindowsAndRunThemAtTheHoveredBranch)
{
    auto w = Open(Write({{100, 100}, {600, 100}}, {{1, 2}}));
    // Both tools stay disabled until a hook is set and RefreshHookedTools reads them again.
    EXPECT_FALSE(w->Action("tbtnFireModelling")->isEnabled());
    EXPECT_FALSE(w->Action("tbtnQAccelerate")->isEnabled());
    std::vector<int> asked;
    FireToolClick = [&](int branch) {
        asked.push_back(branch);
        // Returning false reports that no window was made.
        return false;
    };
    w->SchemeTools().RefreshHookedTools();
    ASSERT_TRUE(w->Action("tbtnFireModelling")->isEnabled());
    w->Action("tbtnFireModelling")->trigger();
    // A click off any branch does not call the hook.
    Click(*w, {300, 300});  // no branch there
    Click(*w, {300, 100});
    // A window that could not be made leaves the tool free for the next click.
    Click(*w, {400, 100});
    // Both clicks on branch 1 reach the hook, since the false from the first one left the tool
    // active.
    EXPECT_EQ(asked, (std::vector<int>{1, 1}));

    // The boost tool opens the boost search for the branch clicked.
    std::vector<int> boosted;
    ShowVentBoost = [&](int branch) { boosted.push_back(branch); };
    w->SchemeTools().RefreshHookedTools();
    w->Action("tbtnQAccelerate")->trigger();
    EXPECT_EQ(w->ToolMode(), tmBoost);
    // As with the fire tool, empty ground calls nothing and only the branch click reaches
    // ShowVentBoost.
    Click(*w, {300, 300});
    Click(*w, {300, 100});
    EXPECT_EQ(boosted, (std::vector<int>{1}));
}

TEST_F(SchemeToolsTest, AClickWithoutMovingTakesTheBranchUnderThePointerNow)
{
    // Branch 1 lies under the pointer; another file is opened with branch 2
    // there, then branch 2 is deleted in its dialog. Each click is made
    // where the pointer already is, without moving it.
    const QPoint spot{300, 100};
    // Each tool gets its own fresh window and files, so the two passes do not share state.
    for (const char *action : {"tbtnQAccelerate", "tbtnFireModelling"}) {
        const QString second = Folder.filePath(QStringLiteral("second.mine"));
        // In this file branch 2 runs from (100, 100) to (600, 100), through the spot that branch 1
        // covered in the first file.
        ASSERT_TRUE(WriteTestScheme(second, {{100, 300}, {600, 300}, {100, 100}, {600, 100}},
                                    {{1, 2}, {3, 4, {}, QStringLiteral("Штрек 2")}}));
        auto w = Open(Write({{100, 100}, {600, 100}}, {{1, 2, {}, QStringLiteral("Штрек 1")}}));
        std::vector<int> asked;
        ShowVentBoost = [&](int branch) { asked.push_back(branch); };
        FireToolClick = [&](int branch) {
            asked.push_back(branch);
            return false;
        };
        w->SchemeTools().RefreshHookedTools();
        const auto clickHere = [&] {
            QTest::mouseClick(w->PaintBox(), Qt::LeftButton, {}, spot);
            QApplication::processEvents();
        };
        w->Action(action)->trigger();
        // Through another point: a move to where the pointer already is sends nothing.
        QTest::mouseMove(w->PaintBox(), {400, 400});
        QTest::mouseMove(w->PaintBox(), spot);
        ASSERT_EQ(Label(*w, "lblBranch"), QStringLiteral("Ветвь 1: Штрек 1")) << action;

        // The next file dialog is answered with the first open filter and the second file.
        ChooseInFileDialog(OpenDialogFilters()[0].Text, second);
        w->Action("FileOpen")->trigger();
        ASSERT_EQ(BranchCount(Net), 2) << action;
        // The view is reset again so that the spot maps to the same scheme point in the new file.
        TViewport &v = w->View();
        v.Zoom = 1;
        v.ZoomStep = 0;
        v.ScrollX = v.ScrollY = 0;
        w->Redraw();
        ASSERT_TRUE(w->Action(action)->isChecked()) << action;
        // No move precedes this click, so the hook must receive 2 from the current file, not the 1
        // that was hovered earlier.
        clickHere();
        EXPECT_EQ(asked, std::vector<int>{2}) << action;
        EXPECT_EQ(Label(*w, "lblBranch"), QStringLiteral("Ветвь 2: Штрек 2")) << action;

        // The arrow's click opens the dialog of the branch there, which deletes it.
        w->Action("sbtnArrow")->trigger();
        QString title;
        // WhenModal is called directly because clickHere bypasses Click and its Answer handling.
        WhenModal([&] {
            auto *dialog = Modal<TfrmBranch>();
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            dialog->bbtnDelete->click();
        });
        clickHere();
        EXPECT_EQ(title, QStringLiteral("Ветвь 2")) << action;
        ASSERT_FALSE(BranchPresent(Net, 2)) << action;
        w->Action(action)->trigger();
        // Branch 2 is gone, so the click at the same spot calls no hook and the branch label is
        // empty.
        clickHere();
        EXPECT_EQ(asked, std::vector<int>{2}) << action;
        EXPECT_EQ(Label(*w, "lblBranch"), QString()) << action;
        // The hooks are cleared inside the loop because they capture this pass's asked by
        // reference.
        ShowVentBoost = nullptr;
        FireToolClick = nullptr;
        CloseOpenModals();
    }
}

TEST_F(SchemeToolsTest, ShiftMovesEveryObjectToTheMarginsAndCancelChangesNothing)
{
    auto w = Open(Write({{250, 300}, {600, 100}}, {{1, 2, {{400, 500}}}}));
    // Node 7 holds the unplaced coordinates and must keep them through the shift.
    CreateNode(Net, 7);  // never placed
    Net.NodeX[7] = UnplacedX;
    Net.NodeY[7] = UnplacedY;

    // Button2 closes the margin dialog without any change, and the document stays unmodified.
    WhenModal([] { Modal<TfrmChooseMargin>()->Button2->click(); });
    w->Action("mnuCutMap")->trigger();
    EXPECT_EQ(Net.NodeX[1], 250);
    EXPECT_FALSE(w->Document().Modified());

    QString title;
    int left = 0, top = 0;
    WhenModal([&] {
        auto *dialog = Modal<TfrmChooseMargin>();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        left = dialog->SpinEdit1->value();
        top = dialog->SpinEdit2->value();
        dialog->Button1->click();
    });
    w->Action("mnuCutMap")->trigger();
    EXPECT_EQ(title, QStringLiteral("Установка отступов"));
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, 10);
    // With margins (10, 10), the smallest placed X is 250 and the smallest Y is 100, so everything
    // moves by (−240, −90): node 1 (250, 300) goes to (10, 210), node 2 (600, 100) to (360, 10)
    // and the bend (400, 500) to (160, 410).
    EXPECT_EQ((TPoint{Net.NodeX[1], Net.NodeY[1]}), (TPoint{10, 210}));
    EXPECT_EQ((TPoint{Net.NodeX[2], Net.NodeY[2]}), (TPoint{360, 10}));
    const TTurnList &turns = *Net.BranchTurns[1];
    EXPECT_EQ((TPoint{turns[1].X, turns[1].Y}), (TPoint{160, 410}));
    EXPECT_EQ((TPoint{turns[2].X, turns[2].Y}), (TPoint{360, 10}));
    EXPECT_EQ((TPoint{Net.NodeX[7], Net.NodeY[7]}), (TPoint{UnplacedX, UnplacedY}));
    EXPECT_TRUE(w->Document().Modified());

    // Margins that the 16-bit coordinates cannot hold are refused whole.
    WhenModal([] {
        auto *dialog = Modal<TfrmChooseMargin>();
        // With a left margin of 32500, the largest X becomes 600 − 250 + 32500 = 32850, which
        // exceeds 32767, so the whole shift is refused.
        dialog->SpinEdit1->setValue(32500);
        dialog->Button1->click();
    });
    w->Action("mnuCutMap")->trigger();
    ASSERT_FALSE(Prompt.Asked.empty());
    EXPECT_EQ(Prompt.Asked.back().Text, ShiftOutOfRangeMessage);
    EXPECT_EQ(Net.NodeX[1], 10);
    EXPECT_EQ(turns[1].X, 160);
}

TEST_F(SchemeToolsTest, PlacedObjectsArePlacedDraggedFoundAndShifted)
{
    auto w = Open(Write({{100, 100}, {600, 100}}, {{1, 2}}));
    InstallSchemeObjects(*w);
    w->SchemeTools().RefreshHookedTools();
    // The placing tool stays disabled until mnuPhones shows telephones.
    EXPECT_FALSE(w->Action("tbtnPlaceTelephone")->isEnabled());  // while telephones are hidden
    w->Action("mnuPhones")->trigger();
    ASSERT_TRUE(w->Action("tbtnPlaceTelephone")->isEnabled());
    w->Action("tbtnPlaceTelephone")->trigger();
    EXPECT_EQ(w->ToolMode(), tmPhone);
    // The text prompt that placing asks is answered with "101".
    Prompt.AnswerText(QStringLiteral("101"));
    // (303, 298) snaps to (300, 300).
    Click(*w, {303, 298});
    const TPhonePlaces &phones = w->Storage().Doc.PhoneList;
    ASSERT_EQ(phones.Count(), 1);
    EXPECT_EQ((TPoint{phones[0].X, phones[0].Y}), (TPoint{300, 300}));
    EXPECT_TRUE(w->Document().Modified());

    // Dragged with the move tool it follows the pointer unsnapped, and the
    // document knows.
    w->Document().SetModified(false);
    w->Action("tbtnMove")->trigger();
    // The move tool takes the telephone to exactly (353, 321), with no snapping.
    Drag(*w, {300, 300}, {353, 321});
    EXPECT_EQ((TPoint{phones[0].X, phones[0].Y}), (TPoint{353, 321}));
    EXPECT_TRUE(w->Document().Modified());

    // The object search finds it and opens its own editing.
    w->Action("sbtnArrow")->trigger();
    // An arrow click on the telephone queries its text, and the query starts from the stored
    // "101".
    Click(*w, {353, 321});
    ASSERT_FALSE(Prompt.Queried.empty());
    EXPECT_EQ(Prompt.Queried.back().Start, QStringLiteral("101"));
    EXPECT_EQ(phones.Count(), 1);

    // The shift moves it with the network.
    WhenModal([] { Modal<TfrmChooseMargin>()->Button1->click(); });
    w->Action("mnuCutMap")->trigger();
    // Default margins (10, 10) with smallest X 100 and smallest Y 100 give a shift of (−90, −90):
    // the telephone goes from (353, 321) to (263, 231), and node 1 to (10, 10).
    EXPECT_EQ((TPoint{phones[0].X, phones[0].Y}), (TPoint{263, 231}));
    EXPECT_EQ((TPoint{Net.NodeX[1], Net.NodeY[1]}), (TPoint{10, 10}));
}

TEST_F(SchemeToolsTest, ANewTextShowsTheFontThatStandsForArialAndKeepsItsName)
{
    auto w = Open(Write({{100, 100}, {600, 100}}, {{1, 2}}));
    InstallSchemeObjects(*w);
    w->SchemeTools().RefreshHookedTools();
    w->Action("mnuTexts")->trigger();
    ASSERT_TRUE(w->Action("tbtnText")->isEnabled());
    w->Action("tbtnText")->trigger();
    // Where Arial is missing, the family drawn in its place (Liberation Sans).
    const QString drawnIn = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    QString shown;
    Answer([&] {
        auto *dialog = Modal<TfrmTextProp>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Новая надпись"));
        shown = dialog->ComboBox1->currentText();
        QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
    });
    Click(*w, {300, 300});
    // The dialog's combo box shows the resolved family, while the stored text keeps the requested
    // name Arial.
    EXPECT_EQ(shown, drawnIn);
    const TMapTextList &texts = w->Storage().Doc.MapTexts;
    ASSERT_EQ(texts.Count(), 1);
    EXPECT_EQ(texts[0].FontName, QStringLiteral("Arial"));
}
