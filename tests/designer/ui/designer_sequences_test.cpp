// The designer used as an author uses it: sequences of commands, keys and
// mouse gestures, after each of which the selection count, the enabled
// controls, the undo buttons and the pixels of the page must agree with the
// page's objects.
#include "designer/design_editing_rules.h"
#include "designer/design_state.h"
#include "designer/ui/color_selector.h"
#include "designer/ui/design_page.h"
#include "designer/ui/designer_dialog_hooks.h"
#include "designer/ui/dock.h"
#include "designer/ui/frm_designer.h"
#include "designer/ui/frm_insp.h"
#include "platform/prompt.h"
#include "report/engine.h"
#include "report/report_page.h"
#include "report/ui/speed_button.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

namespace {

// No message box may wait for a user here.
class TNoAnswers : public TPrompt
{
public:
    int MessageBox(const QString &, const QString &, int) override { return idNo; }
};

// Fixture for the designer tests: each test builds pages on `report`, then runs its steps through
// Design while the designer form is up, checking state with ExpectInStep.
class DesignerSequences : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keeps the prompt that was installed before so TearDown can put it back; until then any
        // message box answers No at once.
        previous = SetPrompt(&prompt);
        ResetNewObjectDefaults();
        InstallDesignerDialogHooks();
        InstallReportDesigner();
        form = CurrentDesignerForm;
        ClearDesignClipboard();
        // Two template pages, so tests can switch tabs and paste onto a second page.
        report.TemplatePages.Add();
        report.TemplatePages.Add();
    }
    void TearDown() override
    {
        // Teardown runs in reverse order of SetUp, and the clipboard is emptied again so no copied
        // objects reach the next test.
        ClearDesignClipboard();
        RemoveReportDesigner();
        RemoveDesignerDialogHooks();
        SetPrompt(previous);
    }
    void Design(const std::function<void()> &inside)
    {
        // The body is queued on the event loop, so it runs only once report.DesignReport below is
        // processing events with the form up; the closing form->accept() ends that run and lets
        // DesignReport return.
        QTimer::singleShot(0, form, [this, inside] {
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            // The options are set again on every run, so tests that change the grid size still
            // start from 4 with snapping on and no editor after an insert.
            form->Options.GridSize = 4;
            form->Options.GridAlign = true;
            form->Options.EditAfterInsert = false;
            inside();
            form->accept();
        });
        report.DesignReport();
    }
    TfrPage &Page() { return *form->Page; }
    // Adds a framed text object whose single line is its own name. The page's list owns it, and
    // the returned reference stays usable while the object is still in that list.
    TfrMemoView &Memo(TfrPage &page, const QString &name, int l, int t, int w = 100, int h = 20)
    {
        std::unique_ptr<TfrView> created = CreateReportObject(gtMemo);
        auto &m = static_cast<TfrMemoView &>(*created);
        m.Name = name;
        m.Lines = QStringList{name};
        m.Left = l, m.Top = t, m.Width = w, m.Height = h;
        m.FrameTyp = frame::All;
        page.TemplateObjects.push_back(std::move(created));
        return m;
    }
    // "Band1", a master data band from 200 to 260.
    void MasterBand(TfrPage &page)
    {
        std::unique_ptr<TfrView> created = CreateReportObject(gtBand);
        auto &band = static_cast<TfrBandView &>(*created);
        band.SetBandType(btMasterData);
        band.Name = QStringLiteral("Band1");
        band.Top = 200;
        band.Height = 60;
        page.TemplateObjects.push_back(std::move(created));
    }
    // The widget all mouse events are sent to; its coordinates are the ones used throughout these
    // tests.
    TfrDesignerPage &Surface() { return *form->PageView; }
    // A move over the page with the left button held or not.
    void Move(QPoint p, bool held, Qt::KeyboardModifiers m = {})
    {
        // QTest's own mouse move carries no button state, so the event is built here with the left
        // button in its buttons while a drag is under way.
        QMouseEvent move(QEvent::MouseMove, p, Surface().mapToGlobal(p), Qt::NoButton,
                         held ? Qt::LeftButton : Qt::NoButton, m);
        QApplication::sendEvent(&Surface(), &move);
    }
    void Click(QPoint p, Qt::KeyboardModifiers m = {})
    {
        // A move comes first, so the page sees the pointer over the point before the press, as a
        // real mouse would give it.
        Move(p, false, m);
        QTest::mousePress(&Surface(), Qt::LeftButton, m, p);
        QTest::mouseRelease(&Surface(), Qt::LeftButton, m, p);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers m = {})
    {
        // The press, a move with the button held and the release make one gesture; a drag to the
        // same point is a click that still goes through the move handler.
        Move(from, false, m);
        QTest::mousePress(&Surface(), Qt::LeftButton, m, from);
        Move(to, true, m);
        QTest::mouseRelease(&Surface(), Qt::LeftButton, m, to);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // Menu shortcuts fire only in the active window, so the form is activated again if a
        // dialog or the inspector took focus.
        if (QApplication::activeWindow() != form) {
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        }
        QTest::keyClick(form, Qt::Key(key), modifiers);
    }
    QStringList Names()
    {
        QStringList names;
        for (const auto &v : Page().TemplateObjects)
            names << v->Name;
        return names;
    }
    bool Enabled(const QString &name)
    {
        // Looks for a toolbar button first, then a menu action, then any child widget by object
        // name; a name matching none of them counts as disabled.
        if (TfrTBButton *b = form->Button(name))
            return b->isEnabled();
        if (QAction *a = form->Item(name))
            return a->isEnabled();
        QWidget *w = form->findChild<QWidget *>(name);
        return w && w->isEnabled();
    }
    // The selection count, the controls that follow the selection, the undo
    // buttons and the page's pixels agree with the objects.
    void ExpectInStep(const char *step)
    {
        // Counts the objects whose Selected flag is set; the form's own Selection.Count must agree
        // with it.
        int flagged = 0;
        for (const auto &v : Page().TemplateObjects)
            flagged += v->Selected;
        EXPECT_EQ(form->Selection.Count, flagged) << step;
        // Every control that depends on the selection is compared with what the editing rules
        // expect for the current kind of selection.
        for (const auto &[name, on] : EnabledControls(SelectionKind(Page(), form->Selection)))
            EXPECT_EQ(Enabled(name), on) << step << ": " << name.toStdString();
        EXPECT_EQ(Enabled(QStringLiteral("UndoB")), form->UndoList.Count() > 0) << step;
        EXPECT_EQ(Enabled(QStringLiteral("RedoB")), form->RedoList.Count() > 0) << step;
        // Copies what is on screen now, then repaints the whole page; any pixel left over from an
        // incremental redraw shows up as a difference.
        const QImage shown = Surface().Image().copy();
        Surface().DrawPage();
        const QImage &full = Surface().Image();
        if (shown == full)
            return;
        // Grows a bounding box over every differing pixel, so the failure message reports one
        // rectangle instead of one line per pixel.
        QRect diff;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                if (shown.pixel(x, y) != full.pixel(x, y))
                    diff |= QRect(x, y, 1, 1);
        EXPECT_TRUE(diff.isEmpty()) << step << ": the page differs from a full repaint at (" << diff.x() << ", "
                                    << diff.y() << ") " << diff.width() << " x " << diff.height();
    }

    // Members are built in declaration order, so the engine scope exists before the report and
    // outlives it.
    TfrEngineScope engine;
    TNoAnswers prompt;
    TPrompt *previous = nullptr;
    TfrReport report;
    // Set in SetUp to the designer form the install step created, and shared by every helper.
    TfrDesignerForm *form = nullptr;
};

} // namespace

// Clipboard, ordering, alignment, nudge and delete commands, each checked against the object list,
// the controls and the page pixels, then undone.
TEST_F(DesignerSequences, ClipboardOrderDeleteAndUndoKeepControlsAndPageInStep)
{
    TfrPage &first = report.TemplatePages.GetPage(0);
    Memo(first, QStringLiteral("A"), 40, 40);
    Memo(first, QStringLiteral("B"), 80, 50);
    Memo(first, QStringLiteral("C"), 120, 60);
    // A at 40,40 and C at 120,60 are selected; B stays unselected throughout the key steps.
    Design([&] {
        ExpectInStep("shown");
        Click({50, 45});
        ExpectInStep("click A");
        Click({190, 75}, Qt::ShiftModifier);
        ExpectInStep("shift-click C");
        ASSERT_EQ(form->Selection.Count, 2);

        // Ctrl+ each key in turn; the last undo finds nothing left to undo.
        const struct
        {
            Qt::Key Key;
            QStringList Names;
            const char *Step;
        } steps[] = {
            {Qt::Key_X, {"B"}, "cut"},          {Qt::Key_Z, {"A", "B", "C"}, "undo cut"},
            {Qt::Key_Y, {"B"}, "redo cut"},     {Qt::Key_V, {"B", "A", "C"}, "paste"},
            {Qt::Key_Z, {"B"}, "undo paste"},   {Qt::Key_Z, {"A", "B", "C"}, "undo cut again"},
            {Qt::Key_Z, {"A", "B", "C"}, "nothing to undo"},
        };
        for (const auto &step : steps) {
            Key(step.Key);
            EXPECT_EQ(Names(), step.Names) << step.Step;
            ExpectInStep(step.Step);
        }

        Click({50, 45});
        // The bring-to-front command moves the selected A to the end of the list, so it is drawn
        // last.
        form->Item(QStringLiteral("N32"))->trigger();
        EXPECT_EQ(Names(), QStringList({"B", "C", "A"}));
        ExpectInStep("bring to front");
        Key(Qt::Key_Z);
        EXPECT_EQ(Names(), QStringList({"A", "B", "C"}));
        ExpectInStep("undo bring to front");

        Key(Qt::Key_A);
        ExpectInStep("select all");
        form->Button(QStringLiteral("Align1"))->Click();
        ExpectInStep("align lefts");
        form->Button(QStringLiteral("GB3"))->Click();
        ExpectInStep("fit to grid");
        Key(Qt::Key_Right, Qt::NoModifier);
        // Align and fit-to-grid are the only steps so far; with several objects selected, a plain
        // arrow adds no undo step.
        EXPECT_EQ(form->UndoList.Count(), 2);
        ExpectInStep("arrow with several");
        Key(Qt::Key_Right, Qt::ControlModifier);
        ExpectInStep("nudge");
        Key(Qt::Key_Delete, Qt::NoModifier);
        EXPECT_TRUE(Page().TemplateObjects.empty());
        ExpectInStep("delete");
        Key(Qt::Key_Z);
        EXPECT_EQ(Names(), QStringList({"A", "B", "C"}));
        ExpectInStep("undo delete");
        // Three undos revert the nudge, the fit to grid and the alignment, so A is back at 40 and
        // C at 120.
        for (int i = 0; i < 3; ++i)
            Key(Qt::Key_Z);
        EXPECT_EQ(Page().TemplateObjects[0]->Left, 40);
        EXPECT_EQ(Page().TemplateObjects[2]->Left, 120);
        ExpectInStep("undo nudge, fit and alignment");
    });
}

// Switching pages empties the undo list but keeps the clipboard, and a paste into a scrolled view
// lands where the view shows it.
TEST_F(DesignerSequences, PagesSwitchedWithUndoPendingAndPasteWhereScrolled)
{
    TfrPage &first = report.TemplatePages.GetPage(0);
    Memo(first, QStringLiteral("A"), 40, 40);
    Memo(report.TemplatePages.GetPage(1), QStringLiteral("P2"), 40, 40);
    Design([&] {
        Click({50, 45});
        Key(Qt::Key_C);
        // Ctrl+Right moves A by one pixel, so it sits at 41 and makes the one undo step checked
        // next.
        Key(Qt::Key_Right, Qt::ControlModifier);
        ASSERT_EQ(form->UndoList.Count(), 1);
        form->Tab1->setCurrentIndex(1);
        EXPECT_EQ(form->CurPage, 1);
        // The new page starts with no undo steps, so the undo button must be disabled too.
        EXPECT_EQ(form->UndoList.Count(), 0);
        ExpectInStep("other page");
        Key(Qt::Key_V);
        ASSERT_EQ(Page().TemplateObjects.size(), 2u);
        // "A" is still on the first page: the copy takes a name of its own.
        EXPECT_NE(Page().TemplateObjects[1]->Name, QStringLiteral("A"));
        ExpectInStep("paste on the other page");
        form->Tab1->setCurrentIndex(0);
        // The nudge made before the switch stays on the first page even though its undo step is
        // gone.
        EXPECT_EQ(first.TemplateObjects[0]->Left, 41);
        ExpectInStep("back on the first page");

        // Scrolled down: the group lands on the first grid line in view.
        form->Options.GridSize = 8;
        QScrollBar *bar = form->ScrollBox1->verticalScrollBar();
        // The page must be tall enough to scroll by 110, or the expected place would not be
        // reached.
        ASSERT_GT(bar->maximum(), 110);
        bar->setValue(110);
        QApplication::processEvents();
        Key(Qt::Key_V);
        ASSERT_EQ(Page().TemplateObjects.size(), 2u);
        // With grid 8 and the view scrolled by 110, the pasted copy is expected at top 96 and left
        // 0.
        EXPECT_EQ(Page().TemplateObjects[1]->Top, 96);
        EXPECT_EQ(Page().TemplateObjects[1]->Left, 0);
        ExpectInStep("paste where scrolled");
        // The grid is set back so later checks in this run use the usual 4.
        form->Options.GridSize = 4;
    });
}

// Inserts one object of each of four kinds with the tool buttons, then formats, inspects and opens
// the subreport.
TEST_F(DesignerSequences, EachObjectInsertedFormattedAndUndone)
{
    Design([&] {
        const auto insert = [&](const char *button, QPoint from, QPoint to) {
            // A click on a tool button arms it; the drag that follows places the object, and a
            // drag to the same point gives its default size.
            QTest::mouseClick(form->Button(QLatin1String(button)), Qt::LeftButton);
            Drag(from, to);
        };
        insert("OB2", {20, 20}, {20, 20});
        ExpectInStep("text inserted");
        insert("OB4", {200, 20}, {200, 20});
        ExpectInStep("picture inserted");
        insert("OB6", {20, 100}, {220, 140});
        ExpectInStep("line drawn");
        insert("OB5", {300, 200}, {300, 200});
        ExpectInStep("subreport inserted");
        ASSERT_EQ(Page().TemplateObjects.size(), 4u);
        EXPECT_EQ(form->UndoList.Count(), 4);
        // The subreport added a page of its own, so there are three tabs.
        EXPECT_EQ(form->Tab1->count(), 3);

        // Several objects take a format button each; one undo step.
        Key(Qt::Key_A);
        ExpectInStep("select all");
        // One frame button on four selected objects; every one except the line must get all frame
        // sides, and a single undo removes it from all of them.
        form->Button(QStringLiteral("FrB5"))->Click();
        for (const auto &v : Page().TemplateObjects)
            if (v->ReportObjectType != gtLine)
                EXPECT_EQ(v->FrameTyp & frame::All, frame::All) << v->Name.toStdString();
        ExpectInStep("frame on all");
        Key(Qt::Key_Z);
        EXPECT_EQ(Page().TemplateObjects[0]->FrameTyp & frame::All, 0);
        ExpectInStep("frame undone");

        // The inspector in millimetres on the text object.
        Click({30, 25});
        ASSERT_EQ(form->Selection.Count, 1);
        // Units 1 is millimetres: the typed 10 becomes left 36 on the page, and the field is
        // rewritten as 10,00.
        form->SetUnits(1);
        QString value = QStringLiteral("10");
        form->InspectorChanged(irLeft, value);
        EXPECT_EQ(Page().TemplateObjects[0]->Left, 36);
        EXPECT_EQ(value, QStringLiteral("10,00"));
        ExpectInStep("inspector");
        form->SetUnits(0);

        // The context menu of one text object adds the object's items.
        form->Popup1Popup();
        // With one text object selected, the menu holds more items than the general ones.
        EXPECT_GT(form->Popup1->actions().size(), 7);
        ExpectInStep("context menu");

        // The subreport opens its page; nothing of the first page's steps remains.
        Click({310, 205});
        ASSERT_EQ(form->Selection.Count, 1);
        // Double-clicking the subreport opens its page; ExpectInStep then checks that the undo
        // buttons reflect the new page's empty lists.
        QTest::mouseDClick(&Surface(), Qt::LeftButton, {}, {310, 205});
        EXPECT_EQ(form->CurPage, 2);
        EXPECT_EQ(form->Tab1->currentIndex(), 2);
        ExpectInStep("subreport page");
        form->Tab1->setCurrentIndex(0);
        ExpectInStep("back on the first page");
    });
}

// Rubber-band selection, edge and corner drags, band moves and a context-menu flag, all undone
// back to the loaded geometry.
TEST_F(DesignerSequences, MouseGesturesAndContextMenuThenUndo)
{
    TfrPage &first = report.TemplatePages.GetPage(0);
    MasterBand(first);
    Memo(first, QStringLiteral("A"), 40, 40);
    Memo(first, QStringLiteral("B"), 140, 40);
    Memo(first, QStringLiteral("C"), 40, 210);
    Design([&] {
        // A snapshot of every name and geometry as loaded; undoing every later step must give the
        // same string.
        const std::string loaded = [&] {
            std::string s;
            for (const auto &v : Page().TemplateObjects)
                s += QStringLiteral("%1 %2,%3 %4x%5;").arg(v->Name).arg(v->Left).arg(v->Top).arg(v->Width).arg(v->Height).toStdString();
            return s;
        }();
        // A rubber band over A and B.
        Drag({30, 30}, {260, 70});
        EXPECT_EQ(form->Selection.Count, 2);
        ExpectInStep("rubber selection");
        // The edge A and B share, dragged right.
        Drag({140, 50}, {160, 50});
        // A ends at 140 where B starts; dragging that edge 20 to the right widens A from 100 to
        // 120. Index 0 is the band.
        EXPECT_EQ(Page().TemplateObjects[1]->Width, 120);
        ExpectInStep("shared edge");
        // Both resized in proportion by the bottom-right mark.
        Drag({240, 60}, {280, 80});
        ExpectInStep("proportional resize");
        // Both moved.
        Drag({60, 50}, {80, 70});
        ExpectInStep("moved");
        // The band carries C; with Alt only the band moves.
        Drag({500, 250}, {500, 270});
        EXPECT_EQ(form->Selection.Count, 2);
        ExpectInStep("band with its contents");
        Drag({500, 270}, {500, 290}, Qt::AltModifier);
        ExpectInStep("band alone");

        // A context-menu flag on two texts: one step.
        const auto centre = [&](int i) {
            // Centres come from the current geometry, since the drags above have moved and resized
            // the objects.
            const TfrView &v = *Page().TemplateObjects[i];
            return QPoint(v.Left + v.Width / 2, v.Top + v.Height / 2);
        };
        Click(centre(1));
        Click(centre(2), Qt::ShiftModifier);
        ASSERT_EQ(form->Selection.Count, 2);
        // The right click opens Popup1; the item is found by its visible text.
        QTest::mousePress(&Surface(), Qt::RightButton, {}, centre(1));
        QTest::mouseRelease(&Surface(), Qt::RightButton, {}, centre(1));
        QAction *wrap = nullptr;
        for (QAction *a : form->Popup1->actions())
            if (a->text() == QStringLiteral("Перенос слов"))
                wrap = a;
        ASSERT_NE(wrap, nullptr);
        // The menu is hidden first and its item is triggered directly, so no open menu is left
        // waiting for input.
        form->Popup1->hide();
        wrap->trigger();
        for (const auto &v : Page().TemplateObjects)
            if (v->Selected)
                EXPECT_EQ(v->Flags & flags::WordWrap, 0u) << v->Name.toStdString();
        ExpectInStep("context menu item");

        // Undoes every step left in the list, however many the gestures above made.
        while (form->UndoList.Count() > 0)
            Key(Qt::Key_Z);
        std::string undone;
        for (const auto &v : Page().TemplateObjects)
            undone += QStringLiteral("%1 %2,%3 %4x%5;").arg(v->Name).arg(v->Left).arg(v->Top).arg(v->Width).arg(v->Height).toStdString();
        EXPECT_EQ(undone, loaded);
        ExpectInStep("all undone");
    });
}

// Escape, whether pressed on the page or in a toolbar box, must neither close the designer nor
// drop the selection.
TEST_F(DesignerSequences, EscapeDoesNotCloseTheDesigner)
{
    Memo(report.TemplatePages.GetPage(0), QStringLiteral("A"), 40, 40);
    Design([&] {
        Click({50, 45});
        Key(Qt::Key_Escape, Qt::NoModifier);
        EXPECT_TRUE(form->isVisible());
        // Nor from a box of the toolbars.
        form->E1->setFocus();
        QTest::keyClick(form->E1, Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->Selection.Count, 1);
    });
}

// Dialogs opened from the page, the keyboard, the inspector and the palette must each leave one
// undo step and a matching page.
TEST_F(DesignerSequences, DialogsOpenedFromThePageLeaveItInStep)
{
    TfrPage &first = report.TemplatePages.GetPage(0);
    Memo(first, QStringLiteral("A"), 40, 300);
    Memo(first, QStringLiteral("B"), 140, 300);
    // Accepts the next modal dialog once `change` has filled it.
    const auto inDialog = [](std::function<void(QWidget *)> change) {
        auto *wait = new QTimer;
        QObject::connect(wait, &QTimer::timeout, [wait, change] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == CurrentDesignerForm)
                return;
            wait->stop();
            wait->deleteLater();
            change(dialog);
            dialog->accept();
        });
        wait->start(5);
    };
    Design([&] {
        // A band by the band tool and its type dialog.
        inDialog([](QWidget *) {});
        QTest::mouseClick(form->Button(QStringLiteral("OB3")), Qt::LeftButton);
        Click({40, 40});
        ASSERT_EQ(Page().TemplateObjects.size(), 3u);
        // The new band comes first in the list, so A and B move to indexes 1 and 2.
        EXPECT_EQ(Page().TemplateObjects[0]->ReportObjectType, gtBand);
        ExpectInStep("band inserted");

        // The text editor by Enter: one step, then undone.
        Click({50, 305});
        inDialog([](QWidget *dialog) {
            dialog->findChildren<QPlainTextEdit *>().value(0)->setPlainText(QStringLiteral("edited"));
        });
        // Enter on the selected A opens the text editor; the accepted text becomes A's lines in
        // one step.
        Key(Qt::Key_Return, Qt::NoModifier);
        const TfrView &a = *Page().TemplateObjects[1];
        EXPECT_EQ(a.Lines, QStringList{QStringLiteral("edited")});
        ExpectInStep("text edited");
        Key(Qt::Key_Z);
        EXPECT_EQ(Page().TemplateObjects[1]->Lines, QStringList{QStringLiteral("A")});
        ExpectInStep("edit undone");

        // Ctrl+Enter goes straight to the text editor; the status line follows.
        Click({50, 305});
        inDialog([](QWidget *dialog) {
            dialog->findChildren<QPlainTextEdit *>().value(0)->setPlainText(QStringLiteral("again"));
        });
        // Key defaults to Ctrl, so this is Ctrl+Enter; the status line must show the new text
        // straight away.
        Key(Qt::Key_Return);
        EXPECT_EQ(Page().TemplateObjects[1]->Lines, QStringList{QStringLiteral("again")});
        EXPECT_EQ(form->StatusText->text(), QStringLiteral("again"));
        ExpectInStep("text edited by Ctrl+Enter");
        // And after an edit from the inspector's "Memo" row.
        inDialog([](QWidget *dialog) {
            dialog->findChildren<QPlainTextEdit *>().value(0)->setPlainText(QStringLiteral("inspected"));
        });
        form->Inspector->SelectRow(irMemo);
        form->Inspector->SpeedButton1->Click();
        EXPECT_EQ(Page().TemplateObjects[1]->Lines, QStringList{QStringLiteral("inspected")});
        EXPECT_EQ(form->StatusText->text(), QStringLiteral("inspected"));
        ExpectInStep("text edited from the inspector");
        // The two undos revert the inspector edit and the Ctrl+Enter edit, leaving A as it was
        // before them.
        Key(Qt::Key_Z);
        Key(Qt::Key_Z);

        // A colour from the palette and a font size on two texts.
        Click({50, 305});
        Click({150, 305}, Qt::ShiftModifier);
        form->Button(QStringLiteral("ClB1"))->Click();
        ASSERT_TRUE(form->ColorSelector && form->ColorSelector->isVisible());
        // Counted here, since the edits and undos above leave a number of steps this test does not
        // fix.
        const int steps = form->UndoList.Count();
        // Choosing a palette colour is one step for both selected texts; the size entered next
        // with Return is a second one.
        form->ColorSelector->ColorClick(10);
        EXPECT_EQ(form->UndoList.Count(), steps + 1);
        form->C3->setEditText(QStringLiteral("14"));
        form->C3->setFocus();
        QTest::keyClick(form->C3, Qt::Key_Return);
        EXPECT_EQ(form->UndoList.Count(), steps + 2);
        for (int i = 1; i <= 2; ++i) {
            const auto &m = static_cast<const TfrMemoView &>(*Page().TemplateObjects[i]);
            EXPECT_EQ(m.FillColor, TColorSelector::SelectorPalette[10]);
            EXPECT_EQ(m.FontSize, 14);
        }
        ExpectInStep("colour and size");
        Key(Qt::Key_Z);
        Key(Qt::Key_Z);
        // Two undos revert the size and then the colour: B is back to size 10 with no fill.
        EXPECT_EQ(static_cast<const TfrMemoView &>(*Page().TemplateObjects[2]).FontSize, 10);
        EXPECT_EQ(Page().TemplateObjects[2]->FillColor, clNone);
        ExpectInStep("colour and size undone");

        // Leaving the size box applies nothing by itself.
        static_cast<TfrMemoView &>(*Page().TemplateObjects[2]).FontSize = 12;
        Click({50, 305});
        form->C3->setFocus();
        const int before = form->UndoList.Count();
        // Focus leaves the size box by this click; the box must show B's size 12 and add no step.
        Click({150, 305});
        EXPECT_EQ(form->C3->currentText(), QStringLiteral("12"));
        EXPECT_EQ(form->UndoList.Count(), before);
    });
}

// A palette left open when the designer is closed must be hidden when it is opened again.
TEST_F(DesignerSequences, ReopenedDesignerShowsNoPaletteOfTheLastRun)
{
    Memo(report.TemplatePages.GetPage(0), QStringLiteral("A"), 40, 40);
    Design([&] {
        Click({50, 45});
        form->Button(QStringLiteral("ClB1"))->Click();
        ASSERT_TRUE(form->ColorSelector && form->ColorSelector->isVisible());
    });
    // A second run with the same form; the first run ended with the palette shown.
    Design([&] { EXPECT_FALSE(form->ColorSelector->isVisible()); });
}

// Switching units rewrites the inspector at once: 36 in units 0 shows as 10,00 in units 1 and as
// 36 again after switching back.
TEST_F(DesignerSequences, ChangedUnitsShowAtOnceInTheInspector)
{
    Memo(report.TemplatePages.GetPage(0), QStringLiteral("A"), 36, 40);
    Design([&] {
        Click({50, 45});
        EXPECT_EQ(form->InspValues[irLeft], QStringLiteral("36"));
        form->SetUnits(1);
        EXPECT_EQ(form->InspValues[irLeft], QStringLiteral("10,00"));
        // The units' name is not cut in its panel.
        const QLabel &units = *form->StatusUnits;
        // The units label must be wide enough for its whole text in the status bar.
        EXPECT_LE(units.fontMetrics().horizontalAdvance(units.text()), units.contentsRect().width());
        form->SetUnits(0);
        EXPECT_EQ(form->InspValues[irLeft], QStringLiteral("36"));
    });
}

namespace {

// Closes the next modal dialog other than the designer, with OK or Cancel;
// `check` sees it first.
void CloseNextDialog(bool ok, std::function<void(QDialog &)> check = {})
{
    // Same polling as the dialog helper in the dialogs test, but it accepts or rejects, and
    // `check` may inspect the dialog before it closes; the timer deletes itself once it has found
    // one.
    auto *wait = new QTimer;
    QObject::connect(wait, &QTimer::timeout, [wait, ok, check] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == CurrentDesignerForm)
            return;
        wait->stop();
        wait->deleteLater();
        if (check)
            check(*dialog);
        ok ? dialog->accept() : dialog->reject();
    });
    wait->start(5);
}

} // namespace

// Preview and the page and report option dialogs, confirmed or cancelled, must keep the one undo
// step, the selection and the inspector value.
TEST_F(DesignerSequences, PreviewAndOptionsKeepTheUndoListsAndTheSelection)
{
    Memo(report.TemplatePages.GetPage(0), QStringLiteral("A"), 36, 40);
    // An empty preview opener, so the preview command returns at once with no window.
    SetPreviewOpener([](TfrReport &, const QString &, bool) {});
    Design([&] {
        Click({50, 45});
        form->Inspector->SelectRow(irLeft);
        // A committed inspector value is the single undo step every command below must leave in
        // place.
        form->Inspector->CommitValue(QStringLiteral("72"));
        ASSERT_EQ(Page().TemplateObjects[0]->Left, 72);
        ASSERT_EQ(form->UndoList.Count(), 1);
        // The preview, then the page and the report options confirmed and cancelled.
        const std::pair<const char *, int> commands[] = {{"N39", -1}, {"N25", 1}, {"N25", 0}, {"N8", 1}, {"N8", 0}};
        for (auto [item, dialog] : commands) {
            SCOPED_TRACE(std::string(item) + (dialog == 0 ? " cancelled" : ""));
            // The closer is armed before the trigger, since the dialog blocks inside trigger()
            // until it is closed.
            if (dialog >= 0)
                CloseNextDialog(dialog == 1);
            form->Item(QLatin1String(item))->trigger();
            EXPECT_EQ(form->UndoList.Count(), 1);
            EXPECT_EQ(form->Selection.Count, 1);
            EXPECT_TRUE(Page().TemplateObjects[0]->Selected);
            EXPECT_EQ(form->InspValues[irLeft], QStringLiteral("72"));
            ExpectInStep(item);
        }
        Key(Qt::Key_Z);
        EXPECT_EQ(Page().TemplateObjects[0]->Left, 36);
    });
    // The opener is cleared after the run so later tests get the default behaviour.
    SetPreviewOpener(nullptr);
}

// A value the inspector refuses shows exactly one message and leaves no step; a later accepted sum
// is one step.
TEST_F(DesignerSequences, ARefusedInspectorValueGivesOneRussianMessageAndNoStep)
{
    Memo(report.TemplatePages.GetPage(0), QStringLiteral("A"), 36, 40);
    // A message box is a window of its own and takes the activation from the
    // inspector, as a real one does.
    class TActivating : public TPrompt
    {
    public:
        // The text of every message shown, in order, so a repeated message would show up as a
        // second entry.
        QStringList Shown;
        int MessageBox(const QString &text, const QString &, int) override
        {
            Shown << text;
            // A real modal window takes the activation from the inspector while the message is up,
            // and is destroyed when this call returns.
            QWidget box;
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            return idOk;
        }
    } boxes;
    // Replaces the fixture's prompt for this test only; it is put back below, before `boxes` goes
    // out of scope.
    SetPrompt(&boxes);
    Design([&] {
        Click({50, 45});
        TfrInspForm &insp = *form->Inspector;
        insp.show();
        insp.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&insp));
        insp.SelectRow(irLeft);
        insp.Edit1->setFocus();
        // An expression with a missing operand, refused with the one message checked next.
        QTest::keyClicks(insp.Edit1, QStringLiteral("1+"));
        QTest::keyClick(insp.Edit1, Qt::Key_Return);
        EXPECT_EQ(boxes.Shown, QStringList{QStringLiteral("Пропущен операнд")});
        EXPECT_EQ(form->UndoList.Count(), 0);
        EXPECT_EQ(Page().TemplateObjects[0]->Left, 36);

        // An accepted value is one step.
        insp.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&insp));
        insp.Edit1->selectAll();
        // Replaces the refused text; 40+8 is evaluated to a left of 48.
        QTest::keyClicks(insp.Edit1, QStringLiteral("40+8"));
        QTest::keyClick(insp.Edit1, Qt::Key_Return);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_EQ(Page().TemplateObjects[0]->Left, 48);
        EXPECT_EQ(form->UndoList.Count(), 1);
        EXPECT_EQ(boxes.Shown.size(), 1);
    });
    // Restores the fixture's prompt so TearDown hands back the one that was there before the test.
    SetPrompt(&prompt);
}

// The inspector's Memo row opens the text editor for a band too, and an accepted edit marks the
// report as modified.
TEST_F(DesignerSequences, TheInspectorsMemoRowOpensTheTextEditorForAnyObject)
{
    TfrPage &first = report.TemplatePages.GetPage(0);
    MasterBand(first);
    Design([&] {
        // This point lies inside the band, which spans 200 to 260, and the band is the only
        // object.
        Click({300, 230});
        ASSERT_TRUE(Page().TemplateObjects[0]->Selected);
        QString title;
        // Every text box in the editor gets the same script, since the test does not pick one by
        // name.
        CloseNextDialog(true, [&](QDialog &editor) {
            title = editor.windowTitle();
            const auto memos = editor.findChildren<QPlainTextEdit *>();
            for (QPlainTextEdit *memo : memos)
                memo->setPlainText(QStringLiteral("x := 1"));
        });
        form->Inspector->SelectRow(irMemo);
        form->Inspector->SpeedButton1->Click();
        EXPECT_EQ(title, QStringLiteral("Редактор текста"));
        EXPECT_TRUE(form->FileModified);
        ExpectInStep("band's text edited from the inspector");
    });
}

// Two lefts that differ leave the inspector's left empty; after aligning lefts both are 40 and the
// inspector shows it.
TEST_F(DesignerSequences, AnAlignmentShowsTheNewPlaceInTheInspector)
{
    Memo(report.TemplatePages.GetPage(0), QStringLiteral("A"), 40, 40);
    Memo(report.TemplatePages.GetPage(0), QStringLiteral("B"), 140, 100);
    Design([&] {
        Click({50, 45});
        Click({150, 105}, Qt::ShiftModifier);
        EXPECT_EQ(form->InspValues[irLeft], QString());
        form->Button(QStringLiteral("Align1"))->Click();
        EXPECT_EQ(form->InspValues[irLeft], QStringLiteral("40"));
        ExpectInStep("aligned");
    });
}

// The designer must drop its page pointer at the end of each run, so a host that replaces its
// pages between runs does not leave it pointing at a removed page.
TEST_F(DesignerSequences, TheDesignerKeepsNoPageOfTheHostBetweenRuns)
{
    Design([&] { Click({50, 45}); });
    // The host replaces its pages, as the report manager and the journal do,
    // and the designer comes back at another size.
    EXPECT_EQ(form->Page, nullptr);
    report.TemplatePages.Clear();
    report.TemplatePages.Add();
    Memo(report.TemplatePages.GetPage(0), QStringLiteral("New"), 40, 40);
    // A different size, so the second run also lays out the page view again.
    form->resize(640, 480);
    Design([&] {
        // The second run must take the host's new first page, not anything from the first run.
        EXPECT_EQ(form->Page, &report.TemplatePages.GetPage(0));
        Click({50, 45});
        EXPECT_EQ(form->Selection.Count, 1);
        ExpectInStep("reopened on new pages");
    });
    EXPECT_EQ(form->Page, nullptr);
}
