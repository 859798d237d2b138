/*
 * Drives the report designer form through its toolbar buttons, keys, inspector, context menu and
 * colour palette while the form is shown modally, and checks that each control both reflects and
 * changes the selected objects. The DesignEditing fixture swaps in a prompt that records messages,
 * installs the designer and its dialog hooks, and adds a template page; TearDown undoes these in
 * reverse order. Each test passes a lambda to Design, which queues it on the form's event loop so
 * it runs once DesignReport has shown the form, then accepts the form to end the modal loop.
 * Select sets the Selected flags and Selection.Count directly and then calls SyncToolbars, so
 * controls are checked without any mouse hit testing.
 */
#include "../designer_fixture.h"
#include "designer/design_state.h"
#include "designer/ui/color_selector.h"
#include "designer/ui/designer_dialog_hooks.h"
#include "designer/ui/design_page.h"
#include "designer/ui/frm_designer.h"
#include "designer/ui/frm_insp.h"
#include "platform/prompt.h"
#include "report/report_page.h"
#include "report/ui/speed_button.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Prompt replacement that records each message text and answers idOk without showing anything, so
// tests can count and read error messages.
class TErrors : public TPrompt
{
public:
    QStringList Shown;
    // The caption and button arguments are ignored; only the text is kept.
    int MessageBox(const QString &text, const QString &, int) override
    {
        Shown << text;
        return idOk;
    }
};

class DesignEditing : public ::testing::Test, protected TDesignerFixture
{
protected:
    void SetUp() override
    {
        // The previous prompt is kept so TearDown can put it back.
        previous = SetPrompt(&errors);
        InstallDesignerDialogHooks();
        InstallReportDesigner();
        // CurrentDesignerForm is read only after InstallReportDesigner has run.
        form = CurrentDesignerForm;
        // Gives the report one template page for the designer to open.
        Report.TemplatePages.Add();
        // Called both here and in TearDown so no test starts from defaults another one changed,
        // such as the last frame type and font size checked below.
        ResetNewObjectDefaults();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: designer, then hooks, then the prompt.
        RemoveReportDesigner();
        RemoveDesignerDialogHooks();
        SetPrompt(previous);
        ResetNewObjectDefaults();
    }
    // Shows the designer as the engine does and runs `inside` while it is up.
    void Design(const std::function<void()> &inside)
    {
        // A zero-delay single shot runs only once DesignReport has entered its modal loop; with
        // the form as context it is dropped if the form is destroyed first.
        QTimer::singleShot(0, form, [this, inside] {
            inside();
            // Accepting closes the form so DesignReport returns.
            form->accept();
        });
        Report.DesignReport();
    }
    // Creates an object of type T with the given bounds, gives it a unique name and appends it to
    // the current designer page, which takes ownership; the returned reference points at the
    // object the page now owns.
    template <class T = TfrMemoView> T &Add(int left, int top, int width, int height)
    {
        auto v = std::make_unique<T>();
        v->Left = left;
        v->Top = top;
        v->Width = width;
        v->Height = height;
        v->CreateUniqueName();
        T &ref = *v;
        form->Page->TemplateObjects.push_back(std::move(v));
        return ref;
    }
    // A master-data band 500 wide and 40 high at top 200, below the texts that the tests place
    // near the top of the page.
    TfrBandView &Band()
    {
        TfrBandView &b = Add<TfrBandView>(0, 200, 500, 40);
        b.SetBandType(btMasterData);
        return b;
    }
    // Selects exactly these objects as a click would and steps the controls.
    void Select(std::initializer_list<TfrView *> views)
    {
        // Clears any earlier selection first so the given views are exactly the selected ones.
        DeselectAll(*form->Page, form->Selection);
        for (TfrView *v : views)
            v->Selected = true;
        // Count is set by hand to match; an empty list leaves nothing selected with a count of
        // zero.
        form->Selection.Count = int(views.size());
        // SyncToolbars refreshes buttons, boxes, menu items and the status text from the new
        // selection.
        form->SyncToolbars();
    }
    // Looks up a toolbar button of the form by its object name.
    TfrTBButton *B(const char *name) { return form->Button(QLatin1String(name)); }
    // A click of the mouse, which also toggles a button that stays down.
    void Press(const char *name) { QTest::mouseClick(B(name), Qt::LeftButton); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Keys go to the form itself, so the form's own key handling sees them.
        QTest::keyClick(form, Qt::Key(key), mods);
    }

    TErrors errors;
    TPrompt *previous = nullptr;
    TfrDesignerForm *form = nullptr;
};

} // namespace

TEST_F(DesignEditing, ToolbarsFollowTheSelection)
{
    Design([this] {
        // With nothing selected, the frame button, menu item N27 and the font box are off.
        EXPECT_FALSE(B("FrB5")->isEnabled());
        EXPECT_FALSE(form->Item(QStringLiteral("N27"))->isEnabled());
        EXPECT_EQ(form->C2->currentIndex(), -1);

        // The stored values are checked against controls below: frame type 9 gives FrB1 and FrB4
        // down, style 1 gives FnB2 down, and adjustment 0x12 gives AlB3 and AlB7 down.
        TfrMemoView &memo = Add(10, 10, 100, 20);
        memo.FrameTyp = 9;
        memo.FrameWidth = 3;
        memo.FontStyle = 1;
        memo.Adjust = 0x12;
        memo.Lines = QStringList{QStringLiteral("[Orders.\"Num\"]"), QStringLiteral("second")};
        Select({&memo});
        EXPECT_TRUE(B("FrB1")->Down());
        EXPECT_FALSE(B("FrB2")->Down());
        EXPECT_FALSE(B("FrB3")->Down());
        EXPECT_TRUE(B("FrB4")->Down());
        EXPECT_EQ(form->E1->text(), QStringLiteral("3"));
        EXPECT_TRUE(B("FnB2")->Down());
        EXPECT_FALSE(B("FnB1")->Down());
        EXPECT_TRUE(B("AlB3")->Down());
        EXPECT_TRUE(B("AlB7")->Down());
        // Font name and size are not set by the test, so they come from what a new memo gets.
        EXPECT_EQ(form->C2->currentText(), QStringLiteral("Arial"));
        EXPECT_EQ(form->C3->currentText(), QStringLiteral("10"));
        EXPECT_TRUE(form->C2->isEnabled());
        EXPECT_TRUE(form->Item(QStringLiteral("N6"))->isEnabled());
        EXPECT_FALSE(B("PstB")->isEnabled());
        // The status line shows the first line of the memo's text.
        EXPECT_EQ(form->StatusText->text(), QStringLiteral("[Orders.\"Num\"]"));

        // A band alone leaves the text and frame controls off; several
        // objects show the neutral state.
        TfrBandView &band = Band();
        Select({&band});
        EXPECT_FALSE(B("FrB5")->isEnabled());
        EXPECT_FALSE(form->C2->isEnabled());
        EXPECT_TRUE(form->Item(QStringLiteral("N36"))->isEnabled());
        EXPECT_TRUE(form->StatusText->text().isEmpty());
        // With a text and a band together the controls fall back to neutral values rather than the
        // memo's, and N36, on for the band alone, goes off.
        Select({&memo, &band});
        EXPECT_FALSE(B("FrB1")->Down());
        EXPECT_TRUE(B("AlB1")->Down());
        EXPECT_EQ(form->E1->text(), QStringLiteral("1"));
        EXPECT_FALSE(form->Item(QStringLiteral("N36"))->isEnabled());
    });
}

TEST_F(DesignEditing, FormattingButtonsChangeTheSelectedTextsOnly)
{
    Design([this] {
        TfrMemoView &memo = Add(10, 10, 100, 20);
        TfrBandView &band = Band();
        const std::uint16_t bandTyp = band.FrameTyp;
        Select({&memo, &band});
        // FrB5 changes only the memo; the band keeps its frame type, and the result also becomes
        // the frame type remembered for new objects.
        Press("FrB5");
        EXPECT_EQ(memo.FrameTyp, 15);
        EXPECT_EQ(band.FrameTyp, bandTyp);
        EXPECT_EQ(LastFrameTyp, 15);
        // The change is one undo step and marks the file modified.
        EXPECT_EQ(form->UndoList.Count(), 1);
        EXPECT_TRUE(form->FileModified);
        form->UndoBClick();
        // Index 0 is the memo, the first object added.
        EXPECT_EQ(form->Page->TemplateObjects[0]->FrameTyp, 0) << "one step brings the frame back";

        // Set directly so the toggles below start from known values: AlB3 clears 0x01 of 0x0F
        // giving 0x0E, and FrB2 going up clears 4 of 15.
        memo.Adjust = 0x0F;
        memo.FrameTyp = 15;
        Select({&memo});
        Press("AlB3");
        EXPECT_EQ(memo.Adjust, 0x0E);
        Press("FrB2");
        EXPECT_EQ(memo.FrameTyp, 15 & ~4) << "the left line's button went up";
        Press("FnB1");
        EXPECT_EQ(memo.FontStyle, 2);

        // A size typed into the box applies with Enter.
        form->C3->setFocus();
        form->C3->setEditText(QStringLiteral("14"));
        QTest::keyClick(form->C3, Qt::Key_Return);
        EXPECT_EQ(memo.FontSize, 14);
        EXPECT_EQ(LastFontSize, 14);
    });
}

TEST_F(DesignEditing, FrameWidthKeysAndBadWidths)
{
    Design([this] {
        TfrMemoView &a = Add(10, 10, 100, 20);
        TfrMemoView &b = Add(10, 50, 100, 20);
        Select({&a, &b});
        // Ctrl+digit sets that frame width on every selected object and in the width box.
        Key(Qt::Key_5, Qt::ControlModifier);
        EXPECT_EQ(a.FrameWidth, 5);
        EXPECT_EQ(b.FrameWidth, 5);
        EXPECT_EQ(form->E1->text(), QStringLiteral("5"));
        // Ctrl+F gives frame type 15 and Ctrl+D gives 0, on both selected objects.
        Key(Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(a.FrameTyp, 15);
        Key(Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(b.FrameTyp, 0);

        // Not a whole number: the error is shown and no object changes.
        form->E1->setFocus();
        // The width stays 5 from the Ctrl+5 above, and the error message contains the refused
        // text.
        form->E1->setText(QStringLiteral("2,5"));
        QTest::keyClick(form->E1, Qt::Key_Return);
        ASSERT_EQ(errors.Shown.size(), 1);
        EXPECT_TRUE(errors.Shown.front().contains(QStringLiteral("2,5")));
        EXPECT_EQ(a.FrameWidth, 5);
    });
}

TEST_F(DesignEditing, ArrowsSelectTheNearestObjectAltMovesWithoutAStep)
{
    Design([this] {
        // a spans 0 to 100, b starts at 150 on the same row, and c lies lower at top 100 between
        // them, so Right from a reaches b and Down from b reaches c.
        TfrMemoView &a = Add(0, 0, 100, 20);
        TfrMemoView &b = Add(150, 0, 50, 20);
        TfrMemoView &c = Add(120, 100, 50, 20);
        Select({&a});
        Key(Qt::Key_Right);
        EXPECT_TRUE(b.Selected);
        EXPECT_FALSE(a.Selected);
        // Arrow selection replaces the selection, and the inspector's first row shows the new
        // object's name.
        EXPECT_EQ(form->Selection.Count, 1);
        EXPECT_EQ(form->InspValues[0], b.Name);
        Key(Qt::Key_Down);
        EXPECT_TRUE(c.Selected);

        Select({&a});
        // Alt+Right takes a from left 0 to 50, where its right edge at 150 meets b's left edge,
        // without changing the selection.
        Key(Qt::Key_Right, Qt::AltModifier);
        EXPECT_EQ(a.Left, 50);
        EXPECT_TRUE(a.Selected);
        // No undo step, but the move is a change that a close asks about.
        EXPECT_TRUE(form->FileModified);
        EXPECT_EQ(form->UndoList.Count(), 0);

        // Ctrl moves and Shift resizes by a pixel.
        Key(Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(a.Left, 49);
        EXPECT_EQ(form->UndoList.Count(), 1);
        Key(Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(a.Height, 21);
        // Inspector row 4 shows the new height after Shift+Down.
        EXPECT_EQ(form->InspValues[4], QStringLiteral("21"));

        // Ctrl+G toggles the grid display on each press.
        Key(Qt::Key_G, Qt::ControlModifier);
        EXPECT_FALSE(form->Options.GridShow);
        Key(Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(form->Options.GridShow);
    });
}

TEST_F(DesignEditing, DeleteKeyRemovesTheSelection)
{
    Design([this] {
        TfrMemoView &a = Add(0, 0, 100, 20);
        Add(0, 40, 100, 20);
        TfrMemoView &c = Add(0, 80, 100, 20);
        Select({&a, &c});
        // Typing in the frame-width box keeps its editing keys.
        auto *e1 = form->findChild<QLineEdit *>(QStringLiteral("E1"));
        e1->setFocus();
        QTest::keyClick(e1, Qt::Key_Delete);
        QTest::keyClick(e1, Qt::Key_Delete, Qt::ShiftModifier);
        QTest::keyClick(e1, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(form->Page->TemplateObjects.size(), 3u);
        EXPECT_TRUE(DesignClipboard.empty());
        // Only with focus back on the page does Delete remove the selected a and c, leaving the
        // middle object at top 40.
        form->PageView->setFocus();
        Key(Qt::Key_Delete);
        ASSERT_EQ(form->Page->TemplateObjects.size(), 1u);
        EXPECT_EQ(form->Page->TemplateObjects[0]->Top, 40);
        EXPECT_EQ(form->Selection.Count, 0);
        // With the selection gone, N27 turns off and the inspector is empty.
        EXPECT_FALSE(form->Item(QStringLiteral("N27"))->isEnabled());
        EXPECT_TRUE(form->Inspector->Empty);
        // One undo restores both removed objects in their list order, c last at top 80.
        form->UndoBClick();
        ASSERT_EQ(form->Page->TemplateObjects.size(), 3u);
        EXPECT_EQ(form->Page->TemplateObjects[2]->Top, 80);
    });
}

TEST_F(DesignEditing, InspectorEditsInUnits)
{
    Design([this] {
        TfrMemoView &a = Add(0, 0, 100, 20);
        TfrMemoView &b = Add(0, 40, 100, 20);
        form->SetUnits(1);
        Select({&a});
        TfrInspForm &insp = *form->Inspector;
        EXPECT_EQ(insp.Inspected, &a);
        // Row 1 holds Left: a value typed in units 1 is stored in pixels, 10 becoming 36, and
        // shown back with two decimals as 10,00.
        insp.SelectRow(1);
        insp.CommitValue(QStringLiteral("10"));
        EXPECT_EQ(a.Left, 36);
        EXPECT_EQ(insp.Edit1->text(), QStringLiteral("10,00"));

        form->SetUnits(0);
        // Back in units 0 with RefreshInfo, values are shown in pixels, and the expression 4*9
        // typed for the width is evaluated to 36.
        form->RefreshInfo();
        insp.SelectRow(3);
        insp.CommitValue(QStringLiteral("4*9"));
        EXPECT_EQ(a.Width, 36);
        EXPECT_EQ(insp.Edit1->text(), QStringLiteral("36"));

        const QString name = a.Name;
        // Row 0 is the name; a name already used by b is refused without any message and the
        // editor shows the old name again.
        insp.SelectRow(0);
        insp.CommitValue(b.Name);
        EXPECT_EQ(a.Name, name);
        EXPECT_EQ(insp.Edit1->text(), name);
        EXPECT_TRUE(errors.Shown.isEmpty()) << "refused silently";

        // An expression that cannot be evaluated shows one error, leaves Top at 0 and adds no undo
        // step.
        const int steps = form->UndoList.Count();
        insp.SelectRow(2);
        insp.CommitValue(QStringLiteral("1+"));
        EXPECT_EQ(errors.Shown.size(), 1);
        EXPECT_EQ(a.Top, 0);
        EXPECT_EQ(form->UndoList.Count(), steps) << "a refused value is no step";

        // Several objects: only what they share, no name, no inspected object.
        Select({&a, &b});
        EXPECT_EQ(insp.Inspected, nullptr);
        EXPECT_TRUE(form->InspValues[0].isEmpty());
        // Row 2 is empty because a's Top is 0 and b's is 40, while row 4, the height, is 20 for
        // both; an edit of Top then goes to both objects.
        EXPECT_TRUE(form->InspValues[2].isEmpty());
        EXPECT_EQ(form->InspValues[4], QStringLiteral("20"));
        insp.SelectRow(2);
        insp.CommitValue(QStringLiteral("100"));
        EXPECT_EQ(a.Top, 100);
        EXPECT_EQ(b.Top, 100);
    });
}

TEST_F(DesignEditing, ReadOutShowsTheSelectedObject)
{
    Design([this] {
        TfrMemoView &a = Add(12, 20, 96, 16);
        Select({&a});
        TRecordingCanvas canvas;
        // PBox1Paint draws into a recording canvas so the position and size text can be searched;
        // in units 0 it reads 12;20 and 96;16.
        form->PBox1Paint(canvas);
        EXPECT_TRUE(canvas.FindText(QStringLiteral("12;20")));
        EXPECT_TRUE(canvas.FindText(QStringLiteral("96;16")));
        form->SetUnits(1);
        canvas.Clear();
        form->PBox1Paint(canvas);
        // With 10 units giving 36 pixels above, 12 and 20 pixels read 12/3.6 = 3,33 and 20/3.6 =
        // 5,56.
        EXPECT_TRUE(canvas.FindText(QStringLiteral("3,33; 5,56")));
        form->SetUnits(0);
    });
}

TEST_F(DesignEditing, ContextMenuAddsTheItemsOfCompatibleSelections)
{
    Design([this] {
        TfrMemoView &a = Add(0, 0, 100, 20);
        TfrMemoView &b = Add(0, 40, 100, 20);
        TfrBandView &band = Band();
        // Collects the captions of the context menu as it is currently built.
        const auto captions = [this] {
            QStringList list;
            for (QAction *act : form->Popup1->actions())
                list << act->text();
            return list;
        };
        Select({&a});
        // Popup1Popup rebuilds the menu for the current selection; one text gets more than the 7
        // items seen for the mixed and empty selections below, among them the word-wrap item.
        form->Popup1Popup();
        QStringList items = captions();
        EXPECT_GT(items.size(), 7);
        EXPECT_TRUE(items.contains(QStringLiteral("Перенос слов")));

        // Two texts share the items of the top one; its toggled state goes to both.
        a.Flags |= flags::WordWrap;
        b.Flags &= ~flags::WordWrap;
        // Rebuilds the menu and triggers the word-wrap item; two toggles in a row must leave both
        // texts first wrapped, then unwrapped, although a and b start different.
        const auto toggleWrap = [this] {
            form->Popup1Popup();
            for (QAction *act : form->Popup1->actions())
                if (act->text() == QStringLiteral("Перенос слов"))
                    act->trigger();
        };
        Select({&a, &b});
        toggleWrap();
        EXPECT_TRUE(a.Flags & flags::WordWrap);
        EXPECT_TRUE(b.Flags & flags::WordWrap);
        toggleWrap();
        EXPECT_FALSE(a.Flags & flags::WordWrap);
        EXPECT_FALSE(b.Flags & flags::WordWrap);

        // A text mixed with a band, or no selection at all, gets only the 7 common items.
        Select({&a, &band});
        form->Popup1Popup();
        EXPECT_EQ(captions().size(), 7);
        Select({});
        form->Popup1Popup();
        EXPECT_EQ(captions().size(), 7);
    });
}

TEST_F(DesignEditing, EnterOpensTheEditorOfTheObject)
{
    Design([this] {
        // A second template page for the subreport to reach through PageIndex 1.
        Report.TemplatePages.Add();
        auto &sub = Add<TfrSubReportView>(0, 0, 100, 50);
        sub.PageIndex = 1;
        Select({&sub});
        // Return on a selected subreport switches the designer to its page, which clears the
        // selection.
        Key(Qt::Key_Return);
        EXPECT_EQ(form->CurPage, 1);
        EXPECT_EQ(form->Selection.Count, 0);

        TfrMemoView &memo = Add(0, 0, 100, 20);
        Select({&memo});
        bool opened = false;
        // The editor is modal, so a queued single shot checks and rejects whatever modal dialog is
        // open; opened stays false if there is none.
        QTimer::singleShot(0, [&opened] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened = d->windowTitle() == QStringLiteral("Редактор текста");
                d->reject();
            }
        });
        // N36 opens the editor of the selected memo and blocks until the lambda above rejects it.
        form->Item(QStringLiteral("N36"))->trigger();
        EXPECT_TRUE(opened);

        // The highlight of the text object, written back on OK as one step.
        QTimer::singleShot(0, [] {
            // This ASSERT only returns from the lambda; the test body itself keeps running.
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Атрибуты выделения"));
            d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("Value > 0"));
            d->accept();
        });
        // HlB1 blocks until the queued lambda accepts the dialog.
        Press("HlB1");
        EXPECT_EQ(memo.HighlightCondition, QStringLiteral("Value > 0"));
        EXPECT_EQ(form->UndoList.Count(), 1);
    });
}

TEST_F(DesignEditing, ColourButtonsDropThePaletteAndColourTheSelection)
{
    Design([this] {
        TfrMemoView &memo = Add(0, 0, 100, 20);
        Select({&memo});
        TfrTBButton *fill = B("ClB1");
        // The palette is shown just under the pressed button, 26 pixels down from its top-left, in
        // form coordinates.
        Press("ClB1");
        TColorSelector *palette = form->ColorSelector;
        ASSERT_NE(palette, nullptr);
        EXPECT_TRUE(palette->isVisible());
        EXPECT_EQ(palette->pos(), fill->mapTo(form, QPoint(0, 26)));
        EXPECT_TRUE(palette->Button(16)->isChecked()) << "the glyph shows the object's fill: none";
        // Clicking a colour closes the palette and sets only the fill: the font colour stays 0,
        // and the colour is also remembered as the fill for new objects.
        palette->Button(10)->click();
        EXPECT_FALSE(palette->isVisible());
        EXPECT_EQ(memo.FillColor, TColor(0x0000FF));
        EXPECT_EQ(LastFillColor, TColor(0x0000FF));
        EXPECT_EQ(memo.FontColor, TColor(0));

        // The same button again closes the palette; it reopens on its colour.
        Press("ClB2");
        Press("ClB2");
        EXPECT_FALSE(palette->isVisible());
        // Reopened for ClB1 the palette checks button 10, the fill chosen above; button 16 then
        // removes the fill, and ClB2 with button 13 sets the font colour.
        Press("ClB1");
        EXPECT_TRUE(palette->Button(10)->isChecked());
        palette->Button(16)->click();
        EXPECT_EQ(memo.FillColor, clNone);
        Press("ClB2");
        palette->Button(13)->click();
        EXPECT_EQ(memo.FontColor, TColor(0xFF0000));

        // The glyph follows the selection.
        TfrMemoView &other = Add(0, 40, 100, 20);
        // A fill of 0x00FF00 on the newly selected object is expected to check palette button 11.
        other.FillColor = 0x00FF00;
        Select({&other});
        Press("ClB1");
        EXPECT_TRUE(palette->Button(11)->isChecked());
    });
}
