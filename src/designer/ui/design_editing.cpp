// The designer's controls kept in step with the selection: the formatting
// toolbars, the enabled commands, the inspector, the read-out and the status
// line; the formatting handler, the keys of the design surface, the editors
// of the objects and the context menu.
#include "designer/design_editing_rules.h"
#include "designer/design_state.h"
#include "designer/ui/color_glyph.h"
#include "designer/ui/color_selector.h"
#include "designer/ui/design_page.h"
#include "designer/ui/designer_dialog_hooks.h"
#include "designer/ui/designer_dialogs.h"
#include "designer/ui/dock.h"
#include "designer/ui/frm_designer.h"
#include "designer/ui/frm_insp.h"
#include "platform/guard.h"
#include "platform/ui/qt_canvas.h"
#include "report/report_objects.h"
#include "report/report_page.h"
#include "report/ui/speed_button.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

// The number of fixed items of the context menu: cut, copy, paste, delete,
// select all, a separator and the editor.
constexpr int FixedPopupItems = 7;

// The window of one of the form's floating toolbars.
bool IsFloatWindowOf(const TfrDesignerForm &form, const QWidget *window)
{
    // A window counts only when the bar is floating and has a float window of its own, so a docked
    // bar's stale FloatForm never matches.
    for (TfrToolBar *bar : form.ToolBars())
        if (bar->Floating && bar->FloatForm && bar->FloatForm == window)
            return true;
    return false;
}

// Sees every key of the designer's window, and of its floating toolbars'
// windows, before their controls do.
class TKeyPreview : public QObject
{
public:
    // Parented to the form, so the filter is destroyed with the designer window.
    explicit TKeyPreview(TfrDesignerForm *form) : QObject(form), m_form(form) {}

protected:
    // Installed on the application, this filter sees key presses of every widget; returning true
    // stops the event before the focused control gets it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        // Keys of any other window, such as an open dialog, pass through untouched.
        if (!w || (w->window() != m_form && !IsFloatWindowOf(*m_form, w->window())))
            return false;
        bool consumed = false;
        // The key is swallowed only when FormKeyDown reports it handled; otherwise the focused
        // control still receives it.
        GuardedCall([&] { consumed = m_form->FormKeyDown(static_cast<QKeyEvent *>(event), w); });
        return consumed;
    }

private:
    TfrDesignerForm *m_form;
};

// The read-out: a paint box over the status bar's position panel.
class TReadOutBox : public QWidget
{
public:
    TReadOutBox(TfrDesignerForm *form, QWidget *parent) : QWidget(parent), m_form(form) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The read-out is drawn into an off-screen image through a TCanvas; the inner braces
        // destroy the canvas before the image is copied onto the widget.
        QImage image(size(), QImage::Format_RGB32);
        {
            TQtCanvas canvas(&image);
            m_form->PBox1Paint(canvas);
        }
        QPainter(this).drawImage(0, 0, image);
    }

private:
    TfrDesignerForm *m_form;
};

// Keyboard focus in a box the user types into: the keys of editing text
// stay with the box.
bool TypingInBox(const QWidget *focus)
{
    // No focused widget means nothing is being typed, so the designer's keys apply.
    if (!focus)
        return false;
    // Line edits and spin boxes always keep their keys; a combo box keeps them only when editable,
    // as C3 is made in ConnectEditing and C2 is not.
    if (qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus))
        return true;
    auto *combo = qobject_cast<const QComboBox *>(focus);
    return combo && combo->isEditable();
}

// Takes the keyboard focus off the toolbar controls, back to the window;
// from a floating toolbar the keys go back to the designer too.
void DropControlFocus(TfrDesignerForm &form)
{
    // Set when a floating toolbar's window was the active one, so the keyboard must be handed back
    // to the designer window as well.
    bool floatHadKeys = false;
    for (TfrToolBar *bar : form.ToolBars()) {
        if (!bar->Floating || !bar->FloatForm)
            continue;
        if (QWidget *focus = bar->FloatForm->focusWidget())
            focus->clearFocus();
        floatHadKeys = floatHadKeys || QApplication::activeWindow() == bar->FloatForm;
    }
    if (QWidget *focus = form.focusWidget())
        focus->clearFocus();
    // After clearing every control's focus, the form itself takes it, so the next keys reach
    // FormKeyDown with no box focused.
    form.setFocus();
    if (floatHadKeys)
        form.activateWindow();
}

// The palette cell of a colour button's glyph.
int ColorCell(const QString &name) { return name == QLatin1String("ClB2") ? 0 : name == QLatin1String("ClB1") ? 1 : 2; }

// Small images of the read-out: the position (a cross at a corner) and the
// size (a double arrow).
void DrawReadOutIcons(TCanvas &c)
{
    // Cross for the position: a vertical and a horizontal line meeting near the top left, with a
    // small filled square below and to the right of them.
    c.Pen = TPen{};
    c.Pen.Color = clBlack;
    c.MoveTo(4, 3);
    c.LineTo(4, 14);
    c.MoveTo(2, 5);
    c.LineTo(13, 5);
    c.Brush = TBrush{};
    c.Brush.Color = clBlack;
    c.FillRect({7, 8, 13, 14});
    // Double arrow for the size: a line from x 94 to 106 at y 8, with a triangle at each end. The
    // size text is drawn from x 110, just to its right.
    c.MoveTo(94, 8);
    c.LineTo(106, 8);
    c.Polygon({{94, 8}, {97, 5}, {97, 11}});
    c.Polygon({{106, 8}, {103, 5}, {103, 11}});
}

} // namespace

// Wires up the formatting controls, buttons, menu items, inspector and read-out. E1, C2, C3 and
// PBox1 are looked up or created here, so this must run before any other method here touches them.
void TfrDesignerForm::ConnectEditing()
{
    E1 = findChild<QLineEdit *>(QStringLiteral("E1"));
    C2 = findChild<QComboBox *>(QStringLiteral("C2"));
    C3 = findChild<QComboBox *>(QStringLiteral("C3"));
    // These tags are read back by DoClick through the "tag" property and passed on as
    // TFormatInput::Tag.
    E1->setProperty("tag", 6);
    C2->setProperty("tag", 7);
    C3->setProperty("tag", 8);
    C3->setEditable(true);
    // NoInsert keeps typed sizes out of the list; a typed value stays only as the edit text.
    C3->setInsertPolicy(QComboBox::NoInsert);
    // A size applies by Enter or by a pick from the list. The box would also
    // pick the typed size when it loses the focus, which happens after every
    // Enter and every change of selection: a second step, or a step of its own.
    QObject::disconnect(C3->lineEdit(), &QLineEdit::editingFinished, nullptr, nullptr);
    // activated is emitted only for a pick by the user, not for setCurrentIndex calls from
    // SyncToolbars, so resyncing the boxes never reformats the objects.
    connect(C2, &QComboBox::activated, this, [this] { DoClick(C2); });
    connect(C3, &QComboBox::activated, this, [this] { DoClick(C3); });

    // Frame lines and font styles each stay down on their own.
    int group = 21;
    // Each button gets a group index of its own, 21 for FrB1 up to 27 for FnB3, and AllowAllUp
    // lets it be released. Each one therefore toggles alone instead of releasing the others.
    for (const char *name : {"FrB1", "FrB2", "FrB3", "FrB4", "FnB1", "FnB2", "FnB3"}) {
        TfrTBButton *b = Button(QLatin1String(name));
        b->SetGroupIndex(group++);
        b->SetAllowAllUp(true);
    }
    // FrB5, FrB6 and the alignment buttons get DoClick as their handler without any grouping set
    // here.
    for (const char *name : {"FrB1", "FrB2", "FrB3", "FrB4", "FrB5", "FrB6", "FnB1", "FnB2", "FnB3", "AlB1", "AlB2",
                             "AlB3", "AlB4", "AlB5", "AlB6", "AlB7", "AlB8"}) {
        TfrTBButton *b = Button(QLatin1String(name));
        b->OnClick = [this, b] { DoClick(b); };
    }
    for (const char *name : {"ClB1", "ClB2", "ClB3"}) {
        TfrTBButton *b = Button(QLatin1String(name));
        // Each colour button starts with a black glyph in its own palette cell: ClB2 uses cell 0,
        // ClB1 cell 1 and ClB3 cell 2.
        MakeColorGlyph(clBlack, *b, ColorCell(b->objectName()));
        b->OnClick = [this, b] { ClB1Click(b); };
    }
    // HlB1 is wrapped in GuardedCall here; DoClick and ClB1Click are not, since DoClick wraps its
    // own body.
    Button(QStringLiteral("HlB1"))->OnClick = [this] { GuardedCall([this] { HlB1Click(); }); };

    // Both actions of each pair run the same handler: N27 and N5 delete, and N36 and N6 open the
    // object's editor.
    for (const char *name : {"N27", "N5"})
        connect(Item(QLatin1String(name)), &QAction::triggered, this, [this] { GuardedCall([this] { DeleteSelection(); }); });
    for (const char *name : {"N36", "N6"})
        connect(Item(QLatin1String(name)), &QAction::triggered, this, [this] { GuardedCall([this] { EditObject(); }); });
    // The context menu's clipboard items show the glyphs of their buttons.
    for (auto [item, button] : {std::pair{"N2", "CutB"}, {"N1", "CopyB"}, {"N3", "PstB"}, {"N16", "SelAllB"}})
        Item(QLatin1String(item))->setIcon(QIcon(QPixmap::fromImage(Button(QLatin1String(button))->StateImage(bsUp))));

    // The value is passed by reference, so InspectorChanged can replace the typed text with the
    // value the page now holds.
    Inspector->OnModify = [this](int row, QString &value) { GuardedCall([&] { InspectorChanged(row, value); }); };

    // The read-out box covers the position panel of the status bar at a height of 18; the panel's
    // minimum height keeps it from shrinking below that.
    PBox1 = new TReadOutBox(this, StatusPos);
    PBox1->setObjectName(QStringLiteral("PBox1"));
    PBox1->setGeometry(0, 0, StatusPos->width(), 18);
    StatusPos->setMinimumHeight(18);

    // Filters at the application level, not on the form, so keys typed in the floating toolbars'
    // windows are seen as well.
    qApp->installEventFilter(new TKeyPreview(this));
}

// Without a page, the kind is 16 when the design clipboard holds something and 0 otherwise. Each
// name from EnabledControls is tried as a toolbar button, then as an action, then as any child
// widget. Names that match none of these are skipped.
void TfrDesignerForm::EnableCommands()
{
    const int kind = Page ? SelectionKind(*Page, Selection) : (DesignClipboard.empty() ? 0 : 16);
    for (const auto &[name, on] : EnabledControls(kind)) {
        if (TfrTBButton *b = Button(name))
            b->setEnabled(on);
        else if (QAction *a = Item(name))
            a->setEnabled(on);
        else if (auto *w = findChild<QWidget *>(name))
            w->setEnabled(on);
    }
    // A disabled font box is also emptied, so no stale font name or size stays on view.
    if (!C2->isEnabled()) {
        C2->setCurrentIndex(-1);
        C3->setEditText(QString());
    }
    // The Memo row is usable only when exactly one object is selected.
    Inspector->SetItemEnabled(irMemo, Selection.Count == 1);
    StatusText->update();
    PBox1->update();
}

// UpdatingControls stays true while buttons and boxes are set, so any DoClick they trigger returns
// at once instead of reformatting the objects. It is cleared before RefreshInfo runs.
void TfrDesignerForm::SyncToolbars()
{
    UpdatingControls = true;
    if (ColorSelector)
        ColorSelector->hide();
    EnableCommands();
    const auto setDown = [this](const char *name, bool down) { Button(QLatin1String(name))->SetDown(down); };
    // Only a single selected object that is not a band loads its formatting into the toolbars. A
    // band, or no selection, leaves the controls as they were, apart from what EnableCommands did.
    TfrView *single = Page && Selection.Count == 1 ? Page->TemplateObjects[TopSelectedIndex(*Page)].get() : nullptr;
    if (single && single->ReportObjectType != gtBand) {
        const TToolbarState s = ToolbarStateOf(*single);
        const char *lines[] = {"FrB1", "FrB2", "FrB3", "FrB4"};
        for (int i = 0; i < 4; ++i)
            setDown(lines[i], s.FrameLines[i]);
        E1->setText(QString::number(s.FrameWidth));
        MakeColorGlyph(s.FillColor, *Button(QStringLiteral("ClB1")), 1);
        MakeColorGlyph(s.FrameColor, *Button(QStringLiteral("ClB3")), 2);
        if (s.IsText) {
            MakeColorGlyph(s.FontColor, *Button(QStringLiteral("ClB2")), 0);
            // The box is set only when its text differs. findText returns -1 for a font missing
            // from the list, which leaves the box with no entry chosen.
            if (C2->currentText() != s.FontName)
                C2->setCurrentIndex(C2->findText(s.FontName));
            if (C3->currentText() != QString::number(s.FontSize))
                C3->setEditText(QString::number(s.FontSize));
            const char *fonts[] = {"FnB1", "FnB2", "FnB3"};
            for (int i = 0; i < 3; ++i)
                setDown(fonts[i], s.FontButtons[i]);
            // This loop only presses the alignment buttons that are on and never releases one;
            // AlB4 is set either way on the next line.
            for (int i = 1; i <= 8; ++i)
                if (i != 4 && s.AlignButtons[i])
                    setDown(QStringLiteral("AlB%1").arg(i).toLatin1().constData(), true);
            setDown("AlB4", s.AlignButtons[4]);
        }
    } else if (Page && Selection.Count > 1) {
        // With several objects selected, the toolbars show a neutral state: these buttons up, the
        // fill glyph at colour 0, width 1, font boxes empty and AlB1 down. The ClB2 and ClB3
        // glyphs keep their colours.
        for (const char *name : {"FrB1", "FrB2", "FrB3", "FrB4", "FnB1", "FnB2", "FnB3", "AlB4", "AlB5"})
            setDown(name, false);
        MakeColorGlyph(0, *Button(QStringLiteral("ClB1")), 1);
        E1->setText(QStringLiteral("1"));
        C2->setCurrentIndex(-1);
        C3->setEditText(QString());
        setDown("AlB1", true);
    }
    UpdatingControls = false;
    RefreshInfo();
    ShowFirstLine();
    // Focus goes back to the window last, so keys typed right after a change of selection reach
    // the surface rather than a toolbar box.
    DropControlFocus(*this);
}

void TfrDesignerForm::RefreshInfo()
{
    UpdateInspectorValues();
    // ItemIndex is cleared before SelectRow, so the check after it can tell whether SelectRow took
    // the row. If the Memo row was current and now two objects are selected, the index stays -1
    // and row 0 is chosen. The max handles a starting index of -1.
    const int row = Inspector->ItemIndex;
    Inspector->ItemIndex = -1;
    Inspector->SelectRow(std::max(row, 0));
    // The "Memo" row is off for several objects: back to the first row.
    if (Inspector->ItemIndex < 0)
        Inspector->SelectRow(0);
    Inspector->update();
    StatusText->update();
    // At once: the surface shows its rubber rectangle only during this call.
    PBox1->repaint();
}

// The status line is empty when there is no page, when none or several objects are selected, or
// when the object has no lines.
void TfrDesignerForm::ShowFirstLine()
{
    QString line;
    if (Page && Selection.Count == 1) {
        const TfrView &v = *Page->TemplateObjects[TopSelectedIndex(*Page)];
        if (!v.Lines.isEmpty())
            line = v.Lines.front();
    }
    StatusText->setText(line);
}

void TfrDesignerForm::UpdateInspectorValues()
{
    // Without a page, all seven inspector texts are empty strings.
    InspValues = Page ? InspectorTexts(*Page, Options.Units) : std::array<QString, 7>{};
    Inspector->Inspected =
        Page && Selection.Count == 1 ? Page->TemplateObjects[TopSelectedIndex(*Page)].get() : nullptr;
    Inspector->Empty = Selection.Count == 0;
}

// ApplyInspectorValue receives the recorder and decides when to call it. After the change, the
// texts are rebuilt, and rows irLeft to irVisible get their shown value back in the page's units.
void TfrDesignerForm::InspectorChanged(int row, QString &value)
{
    if (!Page)
        return;
    // The text editor of the "Memo" row recorded its own step before it changed the object.
    const auto record = [this, row] {
        if (row != irMemo)
            RecordUndo(ukModify);
    };
    ApplyInspectorValue(*Page, CurrentDocument(), row, value, Options.Units, record);
    UpdateInspectorValues();
    if (row >= irLeft && row <= irVisible)
        value = InspValues[row];
    RedrawPage();
    ShowFirstLine();
    PBox1->update();
}

// Collects one TFormatInput from whichever control fired and applies it to every selected object.
// The early return stops echoes while SyncToolbars sets the controls.
void TfrDesignerForm::DoClick(QObject *sender)
{
    if (UpdatingControls || !Page || !sender)
        return;
    GuardedCall([this, sender] {
        TFormatInput in;
        in.Tag = sender->property("tag").toInt();
        if (auto *b = dynamic_cast<TfrSpeedButton *>(sender)) {
            in.Down = b->Down();
            in.Color = GlyphColor(b->Glyph());
        }
        if (sender == E1)
            in.Text = E1->text();
        else if (sender == C3)
            in.Text = C3->currentText();
        else if (sender == C2 && C2->currentIndex() >= 0)
            in.FontName = C2->currentText();
        // The AlB5 and AlB7 states are read for every sender, not just for alignment buttons.
        in.MiddleDown = Button(QStringLiteral("AlB5"))->Down();
        in.BottomDown = Button(QStringLiteral("AlB7"))->Down();

        // The undo step is recorded before any object changes. The selection region is built from
        // the objects as they were, and the page is redrawn over it after the change.
        RecordUndo(ukModify);
        PageView->DrawSelection(1);
        BuildSelectionRegion(*Page, Selection);
        for (TfrView *v : SelectedObjects(*Page))
            ApplyFormatting(*v, in);
        PageView->DrawPage(TopSelectedIndex(*Page), Selection.Region);
        DropControlFocus(*this);
        // Only for senders tagged 20 or 21 are the toolbars reloaded from the objects after the
        // change.
        if (in.Tag == 20 || in.Tag == 21)
            SyncToolbars();
    });
}

// Creates the colour selector on first use. A second click on the same button while the selector
// is showing at that button's x hides it. Otherwise it opens 26 pixels below the button's top, set
// to the glyph's colour.
void TfrDesignerForm::ClB1Click(TfrTBButton *button)
{
    if (!ColorSelector) {
        ColorSelector = new TColorSelector(this);
        ColorSelector->setObjectName(QStringLiteral("ColorSelector"));
        ColorSelector->OnColorSelected = [this](TColorSelector &s) { ColorChosen(s.Color); };
    }
    const QPoint at = button->mapTo(this, QPoint(0, 0));
    if (ColorSelector->isVisible() && ColorSelector->x() == at.x() && PressedColorButton == button) {
        ColorSelector->hide();
        return;
    }
    PressedColorButton = button;
    ColorSelector->SetColor(GlyphColor(button->Glyph()));
    ColorSelector->move(at.x(), at.y() + 26);
    ColorSelector->show();
    ColorSelector->raise();
}

// The chosen colour is painted into the pressed button's glyph; DoClick then reads it back through
// GlyphColor, so the glyph carries the colour to the objects.
void TfrDesignerForm::ColorChosen(TColor color)
{
    if (!PressedColorButton)
        return;
    MakeColorGlyph(color, *PressedColorButton, ColorCell(PressedColorButton->objectName()));
    DoClick(PressedColorButton);
}

void TfrDesignerForm::HlB1Click()
{
    if (!Page || Page->TemplateObjects.empty())
        return;
    // Uses the top selected object; anything that is not a memo is left alone.
    auto *memo = dynamic_cast<TfrMemoView *>(Page->TemplateObjects[TopSelectedIndex(*Page)].get());
    // The dialog records the modify step itself before it writes back.
    if (memo && EditHighlight(*memo, this)) {
        Modified = FileModified = true;
        RedrawPage();
    }
}

// Opens the editor that fits the top selected object's type. Every type except subreport then ends
// with the status line, inspector and focus refreshed.
void TfrDesignerForm::EditObject()
{
    if (!Page || Page->TemplateObjects.empty())
        return;
    TfrView &o = *Page->TemplateObjects[TopSelectedIndex(*Page)];
    switch (o.ReportObjectType) {
    case gtMemo:
        EditText();
        break;
    case gtPicture:
        EditDesignerObject(*this, o);
        break;
    case gtBand: {
        PageView->DrawSelection(1);
        // For the band types not listed here, SkipMouseDown is cleared before the editor opens.
        // When the editor reports no change, the second DrawSelection(1) pairs with the first.
        const int type = static_cast<TfrBandView &>(o).GetBandType();
        if (type != 5 && type != 8 && type != 11 && type != 16 && type != 19)
            PageView->SkipMouseDown = false;
        if (!EditDesignerObject(*this, o))
            PageView->DrawSelection(1);
        break;
    }
    case gtSubReport:
        // A subreport opens its page instead of an editor and returns early, before the common
        // refresh at the end.
        SetPage(static_cast<TfrSubReportView &>(o).PageIndex);
        return;
    case gtAddIn: {
        TPropEditor *editor = nullptr;
        // Looks up the add-in's editor by class name; when several entries match, the last one
        // found is used. With none found, the text editor opens instead.
        for (int i = 0; i < AddInClassCount; ++i)
            if (AddInClassRegistry[i].ClassName == o.ClassName())
                editor = dynamic_cast<TPropEditor *>(AddInClassRegistry[i].EditorForm.value<QObject *>());
        if (!editor) {
            EditText();
            break;
        }
        PageView->DrawSelection(1);
        editor->View = &o;
        if (editor->ShowEditor() == QDialog::Accepted) {
            Modified = FileModified = true;
            RedrawPage();
        } else {
            PageView->DrawSelection(1);
        }
        break;
    }
    default: break;
    }
    ShowFirstLine();
    RefreshInfo();
    DropControlFocus(*this);
}

void TfrDesignerForm::EditText()
{
    if (!Page || Page->TemplateObjects.empty())
        return;
    // Works on the top selected object alone, even when several are selected.
    TfrView &o = *Page->TemplateObjects[TopSelectedIndex(*Page)];
    // The editor records the modify step itself before it writes back.
    if (EditObjectText({&o}, this)) {
        Modified = FileModified = true;
        PageView->DrawSelection(1);
        RedrawPage();
        // Ctrl+Enter comes here directly: the status line shows the new text.
        ShowFirstLine();
    }
    DropControlFocus(*this);
}

// The region is built while the objects still exist, so the redraw covers where they stood. No
// selected object remains, so DrawPage is given the fixed value 10000 instead of TopSelectedIndex.
void TfrDesignerForm::DeleteSelection()
{
    if (!Page || Selection.Count == 0)
        return;
    RecordUndo(ukDelete);
    BuildSelectionRegion(*Page, Selection);
    PageView->DrawSelection(1);
    DeleteSelectedObjects(*Page, Selection);
    ResetSelection();
    Selection.LastClicked = nullptr;
    PageView->DrawPage(10000, Selection.Region);
}

// Moves, or with resize set grows, each selected object by dx and dy. Ctrl+Right gives dx 1 with
// resize off, adding 1 to Left; Shift+Right adds 1 to Width. Bounds are recomputed before the
// redraw.
void TfrDesignerForm::NudgeSelection(int dx, int dy, bool resize)
{
    if (!Page || Selection.Count == 0)
        return;
    RecordUndo(ukModify);
    BuildSelectionRegion(*Page, Selection);
    PageView->DrawSelection(1);
    for (TfrView *v : SelectedObjects(*Page)) {
        (resize ? v->Width : v->Left) += dx;
        (resize ? v->Height : v->Top) += dy;
    }
    RefreshInfo();
    PageView->ComputeSelectionBounds();
    PageView->DrawPage(TopSelectedIndex(*Page), Selection.Region);
}

void TfrDesignerForm::Popup1Popup()
{
    EnableCommands();
    const QList<QAction *> actions = Popup1->actions();
    // Removes the items that earlier openings appended after the seven fixed ones. deleteLater
    // defers deleting the actions until control returns to the event loop.
    for (int i = FixedPopupItems; i < actions.size(); ++i) {
        Popup1->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    TfrView *owner = Page ? PopupItemsOwner(*Page) : nullptr;
    if (!owner)
        return;
    for (const TfrPopupItem &item : owner->PopupItems()) {
        // A separator goes in just before the Stretched item.
        if (item.Bit == flags::Stretched)
            Popup1->addSeparator();
        QAction *a = Popup1->addAction(item.Caption);
        a->setEnabled(item.Enabled);
        if (!item.IsCommand()) {
            a->setCheckable(true);
            a->setChecked(item.Checked);
        }
        // The item is captured by value, so each action keeps its own caption and bit after the
        // list it came from is gone.
        connect(a, &QAction::triggered, this, [this, owner, item](bool checked) {
            GuardedCall([&] {
                if (!Page)
                    return;
                // Option items are applied by the owner to every selected object, after an undo
                // step has been recorded.
                if (!item.IsCommand()) {
                    RecordUndoModify();
                    owner->ApplyPopupItem(item, checked, SelectedObjects(*Page));
                    if (item.Redraw)
                        RedrawSelection();
                    return;
                }
                // Command items act only when the owner is a memo.
                auto *memo = dynamic_cast<TfrMemoView *>(owner);
                if (!memo)
                    return;
                if (item.Caption == QStringLiteral("Формат переменной...")) {
                    if (!EditDisplayFormat(*memo, this))
                        return;
                    // The format chosen for the owner is copied to every selected memo.
                    for (TfrView *v : SelectedObjects(*Page))
                        if (dynamic_cast<TfrMemoView *>(v)) {
                            v->DisplayFormat = memo->DisplayFormat;
                            v->FormatText = memo->FormatText;
                        }
                    Modified = FileModified = true;
                } else if (item.Caption == QStringLiteral("Шрифт...")) {
                    // The dialog starts from the owner's font. Style bit 1 is italic, 2 bold and 4
                    // underline, and a size below 1 is raised to 1.
                    QFont before(memo->FontName);
                    before.setPointSize(std::max(1, int(memo->FontSize)));
                    before.setBold(memo->FontStyle & 2);
                    before.setItalic(memo->FontStyle & 1);
                    before.setUnderline(memo->FontStyle & 4);
                    bool ok = false;
                    const QFont chosen = QFontDialog::getFont(&ok, before, this, QStringLiteral("Шрифт"));
                    if (!ok)
                        return;
                    const std::uint16_t style = std::uint16_t((chosen.italic() ? 1 : 0) | (chosen.bold() ? 2 : 0)
                                                              | (chosen.underline() ? 4 : 0));
                    RecordUndoModify();
                    // Each object takes only what the dialog changed.
                    for (TfrView *v : SelectedObjects(*Page))
                        if (auto *m = dynamic_cast<TfrMemoView *>(v)) {
                            // A family name longer than 32 characters is cut to that length.
                            if (chosen.family() != before.family())
                                m->FontName = chosen.family().left(32);
                            if (chosen.pointSize() != before.pointSize())
                                m->FontSize = chosen.pointSize();
                            if (style != memo->FontStyle)
                                m->FontStyle = style;
                        }
                    Modified = FileModified = true;
                    RedrawSelection();
                    SyncToolbars();
                }
            });
        });
    }
}

// Handles a key for the designer window or a floating toolbar. Checks run in order and the first
// match wins; returning true consumes the key, and false leaves it to the focused control.
bool TfrDesignerForm::FormKeyDown(QKeyEvent *e, QWidget *receiver)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool selection = Page && Selection.Count > 0;
    // The control that has the focus within the window the key came to,
    // active or not: this one or a floating toolbar's.
    QWidget *focus = receiver && receiver->window() != this ? receiver->window()->focusWidget() : focusWidget();
    const bool typing = TypingInBox(focus);

    // Esc is no cancel here: the designer closes by its close command or its
    // window frame, never by a stray key in the middle of an edit. It ends
    // a help pick that waits.
    if (key == Qt::Key_Escape) {
        EndHelpPick();
        return true;
    }
    // Enter in C3, including its inner line edit, applies the typed size. Both Enter checks come
    // before the Enter that opens an editor, so typing there never opens one.
    if (enter && focus && (focus == C3 || C3->isAncestorOf(focus))) {
        DoClick(C3);
        return true;
    }
    if (enter && focus == E1) {
        DoClick(E1);
        return true;
    }
    // Plain Delete removes objects only when no text box has the focus; there it deletes text.
    if (key == Qt::Key_Delete && !shift && selection && !typing) {
        DeleteSelection();
        return true;
    }
    // This Enter is taken whenever exactly one object is selected. Ctrl+Enter opens the text
    // editor and Enter alone the object's own editor.
    if (enter && Page && Selection.Count == 1) {
        if (ctrl)
            EditText();
        else
            EditObject();
        return true;
    }
    // Ctrl plus a digit sets the frame width: Ctrl+3 puts "3" into E1, then applies it as if
    // typed.
    if (ctrl && key >= Qt::Key_1 && key <= Qt::Key_9 && selection) {
        E1->setText(QString::number(key - Qt::Key_0));
        DoClick(E1);
        return true;
    }
    if (ctrl && (key == Qt::Key_F || key == Qt::Key_D) && selection) {
        // Ctrl+F clicks FrB5 and Ctrl+D clicks FrB6 through DoClick, which reads their Down state
        // and tags.
        DoClick(Button(key == Qt::Key_F ? QStringLiteral("FrB5") : QStringLiteral("FrB6")));
        return true;
    }
    if (ctrl && key == Qt::Key_G) {
        SetGridShow(!Options.GridShow);
        return true;
    }
    if (ctrl && key == Qt::Key_B) {
        SetGridAlign(!Options.GridAlign);
        return true;
    }
    // The action fires only when enabled, but the key counts as handled either way.
    const auto run = [this](const char *item) {
        if (QAction *a = Item(QLatin1String(item)); a && a->isEnabled())
            a->trigger();
        return true;
    };
    // In a box these keys cut, copy and paste its text.
    if (shift && key == Qt::Key_Delete && selection && !typing)
        return run("N11");
    if (ctrl && key == Qt::Key_Insert && selection && !typing)
        return run("N12");
    // Pasting needs only a non-empty clipboard, not a selection.
    if (shift && key == Qt::Key_Insert && !DesignClipboard.empty() && !typing)
        return run("N13");
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        QScrollBar *bar = ScrollBox1->verticalScrollBar();
        // Page Up and Page Down scroll the page view by 200 in either direction.
        bar->setValue(bar->value() + (key == Qt::Key_PageUp ? -200 : 200));
        return true;
    }

    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    // Any key other than the four arrows is not handled and goes to the focused control.
    default: return false;
    }
    if (typing || !selection)
        return false;
    if (ctrl || shift) {
        // Ctrl with an arrow moves the objects and Shift alone resizes them; Ctrl+Shift moves,
        // since ctrl turns resize off.
        NudgeSelection(dx, dy, !ctrl);
        return true;
    }
    // Plain and Alt arrows work only with exactly one object selected.
    if (Selection.Count != 1)
        return false;
    TfrView &s = *Page->TemplateObjects[TopSelectedIndex(*Page)];
    // A negative index means no neighbour lies that way; nothing changes, but the toolbars are
    // still resynced and the key is consumed.
    const int i = NearestObject(*Page, s, dx, dy);
    if (i >= 0) {
        TfrView &q = *Page->TemplateObjects[i];
        if (alt) {
            // Alt moves the selected object against its neighbour instead of selecting the
            // neighbour.
            MoveAgainst(s, q);
            // No undo step for this move, but the template changed: a close
            // or New must not drop it without asking.
            Modified = FileModified = true;
            RedrawPage();
        } else {
            // The selection jumps to the neighbour: the old marks are drawn away, every object is
            // deselected, the neighbour alone is marked, and the marks are drawn again.
            PageView->DrawSelection(1);
            DeselectAll(*Page, Selection);
            q.Selected = true;
            Selection.Count = 1;
            Selection.LastClicked = &q;
            PageView->ComputeSelectionBounds();
            PageView->DrawSelection(1);
        }
    }
    SyncToolbars();
    return true;
}

void TfrDesignerForm::PBox1Paint(TCanvas &canvas)
{
    // Fills the box with the window colour and draws both icons even without a page. The position,
    // size and scale texts follow only when a page is open, at x 20, 110 and 170.
    canvas.Brush = TBrush{};
    canvas.Brush.Color = QColorToTColor(palette().color(QPalette::Window));
    canvas.FillRect({0, 0, PBox1->width(), PBox1->height()});
    DrawReadOutIcons(canvas);
    if (!Page)
        return;
    const TReadOut texts = ReadOutTexts(*Page, Selection, Options.Units);
    canvas.Font = TFont{};
    canvas.Font.Size = 8;
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.TextOut(20, 1, texts.Position);
    canvas.TextOut(110, 1, texts.Size);
    canvas.TextOut(170, 1, texts.Scale);
}
