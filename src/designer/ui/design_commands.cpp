/*
 * Implements the designer window's toolbar and menu commands. ConnectCommands binds named actions
 * and buttons to handler methods run inside GuardedCall; a typical handler checks for a page,
 * records undo, calls a command-core function on Page and Selection, then refreshes the selection
 * bounds, toolbars, read-out and repaint. The file commands share AskSaveChanges and
 * DialogConfirmed: the save handlers set DialogConfirmed so that a save asked for before closing
 * or replacing the template can report whether it happened. A help pick installs an
 * application-wide event filter that sends the next press to FormMouseDown, which finds the help
 * topic from the tag of the control under the mouse.
 */
#include "designer/design_commands_core.h"
#include "designer/design_state.h"
#include "designer/ui/design_page.h"
#include "designer/ui/designer_dialog_hooks.h"
#include "designer/ui/designer_dialogs.h"
#include "designer/ui/dialog_helpers.h"
#include "designer/ui/dock.h"
#include "designer/ui/frm_designer.h"
#include "designer/ui/frm_insp.h"
#include "designer/wizard_layout.h"
#include "platform/guard.h"
#include "platform/help.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/ui/file_dialogs.h"
#include "report/report.h"
#include "report/report_page.h"
#include "report/ui/speed_button.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>

namespace {

// TemplateFile compares FileName with this to tell a template that has no file of its own.
const QString Untitled = QStringLiteral("Untitled");
const TFileFilter FormFilter{QStringLiteral("Форма Kvadrep (*.frf)"), {QStringLiteral("*.frf")}};
const TFileFilter TemplateFilter{QStringLiteral("Шаблон Kvadrep (*.frt)"), {QStringLiteral("*.frt")}};

// Null when the current document is not a TfrReport; every file command then returns without
// acting.
TfrReport *DesignedReport() { return dynamic_cast<TfrReport *>(CurrentDocument()); }

// The folder the designer's file dialogs start in.
QString DialogFolder(const TfrDesignerForm &form)
{
    return form.FilesFolder.isEmpty() ? StartFolder() : form.FilesFolder;
}

// While a help pick of a designer waits, the next mouse press in that
// designer (its window or a tool window of its own) goes to the pick instead
// of the control under it. A window shown meanwhile ends the pick: that
// window takes the mouse.
class THelpPick : public QObject
{
public:
    // Parented to the form, so Qt destroys it with the form if the pick is still open.
    explicit THelpPick(TfrDesignerForm *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            // The filter sits on the whole application, so the watched object may be any object,
            // not only a widget.
            auto *target = qobject_cast<QWidget *>(watched);
            // The window's own copy of the press is left to reach its widget.
            if (!target || !InDesigner(target))
                return false;
            // The screen position goes along because under the mouse grab the press may arrive at
            // the form itself, and FormMouseDown then finds the widget from it.
            m_form->FormMouseDown(target, static_cast<QMouseEvent *>(e)->globalPosition().toPoint());
            // Consuming the press keeps the control from acting on it.
            return true;
        }
        case QEvent::Show: {
            auto *window = qobject_cast<QWidget *>(watched);
            // Tooltips are left out: they appear while the mouse merely hovers and would otherwise
            // end the pick.
            if (window && window->isWindow() && window != m_form && window->windowType() != Qt::ToolTip)
                m_form->EndHelpPick();
            return false;
        }
        case QEvent::Hide:
            // Hiding the designer ends the pick, so the override cursor and the grab are not left
            // behind.
            if (watched == m_form)
                m_form->EndHelpPick();
            return false;
        default:
            return false;
        }
    }

private:
    bool InDesigner(QWidget *w) const
    {
        // Walks up the parent chain, so tool windows whose parent is the form count as part of the
        // designer.
        for (; w; w = w->parentWidget())
            if (w == m_form)
                return true;
        return false;
    }
    TfrDesignerForm *m_form;
};

} // namespace

void TfrDesignerForm::ConnectCommands()
{
    // Several names share one handler, since a toolbar button and its menu items run the same
    // command; e.g. CutB, N11 and N2 all cut, and N17 runs N20Click, the save-as.
    const std::pair<const char *, void (TfrDesignerForm::*)()> commands[] = {
        {"ZB1", &TfrDesignerForm::ZB1Click},         {"N32", &TfrDesignerForm::ZB1Click},
        {"ZB2", &TfrDesignerForm::ZB2Click},         {"N33", &TfrDesignerForm::ZB2Click},
        {"CutB", &TfrDesignerForm::CutBClick},       {"N11", &TfrDesignerForm::CutBClick},
        {"N2", &TfrDesignerForm::CutBClick},         {"CopyB", &TfrDesignerForm::CopyBClick},
        {"N12", &TfrDesignerForm::CopyBClick},       {"N1", &TfrDesignerForm::CopyBClick},
        {"PstB", &TfrDesignerForm::PstBClick},       {"N13", &TfrDesignerForm::PstBClick},
        {"N3", &TfrDesignerForm::PstBClick},         {"SelAllB", &TfrDesignerForm::SelAllBClick},
        {"N28", &TfrDesignerForm::SelAllBClick},     {"N16", &TfrDesignerForm::SelAllBClick},
        {"FileBtn1", &TfrDesignerForm::FileBtn1Click}, {"N23", &TfrDesignerForm::N23Click},
        {"FileBtn2", &TfrDesignerForm::FileBtn2Click}, {"N19", &TfrDesignerForm::FileBtn2Click},
        {"FileBtn3", &TfrDesignerForm::FileBtn3Click}, {"N20", &TfrDesignerForm::FileBtn3Click},
        {"N17", &TfrDesignerForm::N20Click},         {"FileBtn4", &TfrDesignerForm::FileBtn4Click},
        {"N39", &TfrDesignerForm::FileBtn4Click},    {"GB1", &TfrDesignerForm::GB1Click},
        {"GB2", &TfrDesignerForm::GB2Click},         {"GB3", &TfrDesignerForm::GB3Click},
        {"ExitB", &TfrDesignerForm::ExitBClick},     {"N10", &TfrDesignerForm::ExitBClick},
        {"Align1", &TfrDesignerForm::Align1Click},   {"Align2", &TfrDesignerForm::Align2Click},
        {"Align3", &TfrDesignerForm::Align3Click},   {"Align4", &TfrDesignerForm::Align4Click},
        {"Align5", &TfrDesignerForm::Align5Click},   {"Align6", &TfrDesignerForm::Align6Click},
        {"Align7", &TfrDesignerForm::Align7Click},   {"Align8", &TfrDesignerForm::Align8Click},
        {"Align9", &TfrDesignerForm::Align9Click},   {"Align10", &TfrDesignerForm::Align10Click},
        {"N22", &TfrDesignerForm::N22Click},         {"N35", &TfrDesignerForm::HelpBtnClick},
        {"HelpBtn", &TfrDesignerForm::HelpBtnClick},
    };
    for (auto [name, handler] : commands) {
        const QString key = QLatin1String(name);
        const auto run = [this, handler] { GuardedCall([this, handler] { (this->*handler)(); }); };
        // A name is tried first as a menu action, then as a toolbar button; a name that is neither
        // is skipped.
        if (QAction *a = Item(key))
            connect(a, &QAction::triggered, this, run);
        else if (TfrTBButton *b = Button(key))
            b->OnClick = run;
    }
    // What works whatever is selected (the alignment palette does nothing
    // without enough objects); the rest follows the selection.
    for (const char *name : {"FileBtn1", "FileBtn2", "FileBtn3", "FileBtn4", "SelAllB", "GB1", "GB2", "ExitB",
                             "HelpBtn"})
        Button(QLatin1String(name))->setEnabled(true);
    // The alignment buttons stay enabled whatever is selected, because Align itself checks how
    // many objects the command needs.
    for (int i = 1; i <= 10; ++i)
        Button(QStringLiteral("Align%1").arg(i))->setEnabled(true);
    for (const char *name : {"N23", "N19", "N20", "N17", "N39", "N28", "N16", "N10", "N22", "N35"})
        Item(QLatin1String(name))->setEnabled(true);

    for (const char *name : {"SB1", "SB2"})
        if (auto *b = findChild<TfrSpeedButton *>(QLatin1String(name)))
            b->OnClick = [this, up = name[2] == '1'] { GuardedCall([this, up] { up ? SB1Click() : SB2Click(); }); };

    if (auto *panels = findChild<QMenu *>(QStringLiteral("N37"))) {
        // Maps menu items Pan1..Pan7 to the tags Pan2Click reads; e.g. Pan5 gets tag 5, the
        // inspector, and Pan6 gets tag 4, which Pan2Click turns into Panel5.
        const int targets[] = {0, 1, 2, 3, 5, 4, 6};
        for (int i = 0; i < 7; ++i) {
            QAction *a = Item(QStringLiteral("Pan%1").arg(i + 1));
            a->setProperty("tag", targets[i]);
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [this, a] { Pan2Click(a); });
        }
        // The check marks are refreshed each time the menu opens, so they follow toolbars hidden
        // or shown by other means.
        connect(panels, &QMenu::aboutToShow, this, &TfrDesignerForm::N37Click);
    }
}

// ---------------------------------------------------------------- order

void TfrDesignerForm::ZB1Click()
{
    if (!Page)
        return;
    // Undo is recorded before the reorder so it holds the order as it was.
    RecordUndo(3);
    BringToFront(*Page);
    RedrawPage();
}

void TfrDesignerForm::ZB2Click()
{
    if (!Page)
        return;
    RecordUndo(3);
    SendToBack(*Page);
    RedrawPage();
}

// ---------------------------------------------------------------- clipboard

void TfrDesignerForm::CopyBClick()
{
    // Copying leaves the page unchanged, so no undo or repaint is needed; EnableCommands runs so
    // paste becomes available.
    if (!Page || Selection.Count == 0)
        return;
    CopySelectionToClipboard(*Page);
    EnableCommands();
}

void TfrDesignerForm::CutBClick()
{
    if (!Page || Selection.Count == 0)
        return;
    // Recorded before the objects leave the page, so undo can restore them.
    RecordUndo(1);
    CutSelectionToClipboard(*Page, Selection);
    EnableCommands();
    UpdateInspectorValues();
    RefreshInfo();
    RedrawPage();
}

void TfrDesignerForm::PstBClick()
{
    if (!Page || DesignClipboard.empty())
        return;
    const int grid = Options.GridSize;
    // Scrolling moves the sheet the page lies on, not the page within it:
    // where the page starts is measured in the scroll box's view.
    const QPoint surface = PageView->mapTo(ScrollBox1->viewport(), QPoint(0, 0));
    // The paste offset comes from where the page surface sits in the viewport, measured in grid
    // steps, so pasted objects land relative to what is scrolled into view.
    PasteClipboard(*Page, Selection, ScrolledGridOffset(surface.x(), grid),
                   ScrolledGridOffset(surface.y(), grid));
    SyncToolbars();
    PageView->ComputeSelectionBounds();
    RedrawPage();
    // Undo for a paste is recorded after the objects are on the page.
    RecordUndo(0);
}

void TfrDesignerForm::SelAllBClick()
{
    if (!Page)
        return;
    PageView->DrawSelection(1);
    SelectAllObjects(*Page, Selection);
    PageView->ComputeSelectionBounds();
    PageView->DrawSelection(1);
    SyncToolbars();
}

// ---------------------------------------------------------------- files

bool TfrDesignerForm::AskSaveChanges()
{
    // An unchanged template closes or is replaced without a question.
    if (!FileModified)
        return true;
    const int answer = ShowMessageBox(QStringLiteral("Сохранить изменения?"), QStringLiteral("Подтверждение"),
                                      mb::YesNoCancel | mb::IconQuestion);
    if (answer == idCancel)
        return false;
    if (answer == idYes) {
        FileBtn3Click();
        // Yes saves through FileBtn3Click, which may fall through to the save-as dialog;
        // DialogConfirmed reports whether it saved, so cancelling that dialog also stops the close
        // or replace.
        return DialogConfirmed;
    }
    return true;
}

void TfrDesignerForm::FileBtn1Click()
{
    TfrReport *report = DesignedReport();
    if (!report || !AskSaveChanges())
        return;
    // Undo and redo are cleared because their steps refer to the pages being dropped.
    ClearUndo();
    ClearRedo();
    report->TemplatePages.Clear();
    // One empty page is added so SetPage(0) has a page to show.
    report->TemplatePages.Add();
    SetPage(0);
    SetFileName(Untitled);
    FileModified = false;
}

void TfrDesignerForm::N23Click()
{
    TfrReport *report = DesignedReport();
    // A changed template is not dropped without a word.
    if (!report || !AskSaveChanges())
        return;
    // A false result leaves the template, its history and its name untouched.
    if (!NewReportFromTemplate(*report, DesignerTemplateFolder, this))
        return;
    ClearUndo();
    ClearRedo();
    SetFileName(Untitled);
    SetPage(0);
}

void TfrDesignerForm::FileBtn2Click()
{
    TfrReport *report = DesignedReport();
    if (!report || !AskSaveChanges())
        return;
    const QString name = GetOpenFileName(this, QString(), DialogFolder(*this), {FormFilter}, nullptr);
    // An empty name means the dialog was cancelled.
    if (name.isEmpty())
        return;
    // The designer takes the file's name only once the file was read: a
    // file that fails leaves the template and the name it had.
    report->LoadFromFile(name);
    ClearUndo();
    ClearRedo();
    SetFileName(name);
    FileModified = false;
    SetPage(0);
}

// The untitled name reads as no file at all.
QString TfrDesignerForm::TemplateFile() const { return FileName == Untitled ? QString() : FileName; }

void TfrDesignerForm::FileBtn3Click()
{
    // A template without a file of its own (untitled, or handed over without
    // a name) is saved where the user says.
    if (TemplateFile().isEmpty()) {
        N20Click();
        return;
    }
    TfrReport *report = DesignedReport();
    // Cleared before the report check, so a missing report reads as a failed save in
    // AskSaveChanges.
    DialogConfirmed = false;
    if (!report)
        return;
    report->SaveToFile(FileName);
    FileModified = false;
    DialogConfirmed = true;
}

void TfrDesignerForm::N20Click()
{
    DialogConfirmed = false;
    TfrReport *report = DesignedReport();
    if (!report)
        return;
    // Index into {FormFilter, TemplateFilter}: 0 writes a form, 1 a template; the dialog reports
    // the filter chosen.
    int filter = 0;
    // An untitled template is proposed in the folder "Открыть" shows.
    const QString proposed =
        QFileInfo(FileName).isAbsolute() ? FileName : QDir(DialogFolder(*this)).filePath(FileName);
    // The dialog asks about the file as it will be written: its extension
    // given by the filter, a template in the folder chosen.
    const auto written = [](const QString &chosen, int filter) {
        return filter == 0 ? FormFileName(chosen) : TemplateSavePath(chosen);
    };
    const QString chosen =
        GetSaveFileName(this, QString(), proposed, {FormFilter, TemplateFilter}, &filter,
                        [&written](const QString &name, int index) { return QStringList{written(name, index)}; });
    if (chosen.isEmpty())
        return;
    // The path is derived again from the filter in force when the dialog closed.
    const QString name = written(chosen, filter);
    if (filter == 0) {
        report->SaveToFile(name);
        SetFileName(name);
        // The designer's file holds the template now: closing has nothing to lose.
        FileModified = false;
        DialogConfirmed = true;
        return;
    }
    // Saving as a template leaves FileName and FileModified as they were: the designer's own file
    // is still the form, and only DialogConfirmed reports the success.
    if (SaveReportAsTemplate(*report, name, this))
        DialogConfirmed = true;
}

void TfrDesignerForm::FileBtn4Click()
{
    TfrReport *report = DesignedReport();
    // Composite reports are not previewed from here.
    if (!report || dynamic_cast<TfrCompositeReport *>(report))
        return;
    // The inspector's visibility, ModalPreview and the IDs of the page's objects are kept before
    // the preview and used again after it.
    const bool inspectorShown = !Inspector->isHidden();
    const bool modal = report->ModalPreview;
    const std::vector<std::uint32_t> objects = PageObjectIDs();
    Inspector->hide();
    // Lets the pending hide of the inspector take effect before the preview starts.
    QCoreApplication::processEvents();
    report->ModalPreview = true;
    // ShowReport runs with ModalPreview forced on; the previous value is put back below.
    GuardedCall([report] { report->ShowReport(); });
    // The current document and designer form are set back to this report and this window after the
    // preview.
    SetCurrentDocument(report);
    CurrentDesignerForm = this;
    Inspector->setVisible(inspectorShown);
    report->ModalPreview = modal;
    activateWindow();
    EngineMode = 0;
    FirstPassRunning = false;
    // On page 0 the page is shown again with the kept object IDs; otherwise the designer switches
    // to page 0.
    if (CurPage == 0)
        ShowPageAgain(objects);
    else
        SetPage(0);
}

// ---------------------------------------------------------------- grid

void TfrDesignerForm::GB1Click() { SetGridShow(Button(QStringLiteral("GB1"))->Down()); }

void TfrDesignerForm::GB2Click() { SetGridAlign(Button(QStringLiteral("GB2"))->Down()); }

void TfrDesignerForm::GB3Click()
{
    if (!Page)
        return;
    // Undo is recorded before the selection is fitted to the grid.
    RecordUndo(2);
    FitSelectionToGrid(*Page, Options.GridSize);
    RedrawPage();
    RefreshInfo();
    PageView->ComputeSelectionBounds();
}

// ---------------------------------------------------------------- toolbars and close

void TfrDesignerForm::N37Click()
{
    // Pan5 is missing from this list because it stands for the inspector; Pan6 and Pan7 check
    // Panel5 and Panel6.
    const std::pair<const char *, TfrToolBar *> panels[] = {{"Pan1", Panel1}, {"Pan2", Panel2}, {"Pan3", Panel3},
                                                            {"Pan4", Panel4}, {"Pan6", Panel5}, {"Pan7", Panel6}};
    for (auto [name, bar] : panels)
        Item(QLatin1String(name))->setChecked(bar->IsShown());
    Item(QStringLiteral("Pan5"))->setChecked(!Inspector->isHidden());
}

void TfrDesignerForm::Pan2Click(QAction *item)
{
    const bool on = item->isChecked();
    const int tag = item->property("tag").toInt();
    if (tag == 5) {
        Inspector->setVisible(on);
        return;
    }
    // The menu's order is not the toolbars' order: tag 4 is the alignment
    // palette and tag 6 the wizards.
    TfrToolBar *const targets[] = {Panel1, Panel2, Panel3, Panel4, Panel5, nullptr, Panel6};
    // targets[5] is null because tag 5, the inspector, returns above.
    if (tag < 0 || tag >= int(std::size(targets)) || !targets[tag])
        return;
    TfrToolBar *bar = targets[tag];
    // A floating bar has no dock to place it in or rearrange.
    TfrDock *dock = bar->Floating ? nullptr : bar->ParentDock();
    // A bar being shown is placed at its dock's edge first; ArrangeRows then reflows the dock for
    // either state.
    if (on && dock)
        bar->PlaceAtDockEdge(dock);
    bar->SetShown(on);
    if (dock)
        dock->ArrangeRows();
}

// When HostKeepsTemplate is set, the designer closes without asking about saving.
bool TfrDesignerForm::MayClose() { return HostKeepsTemplate || AskSaveChanges(); }

void TfrDesignerForm::ExitBClick()
{
    if (MayClose())
        accept();
}

void TfrDesignerForm::closeEvent(QCloseEvent *e)
{
    // The window frame's close is a close too; an error of the save keeps
    // the designer open with the change. A hidden designer has nothing to ask.
    bool may = !isVisible();
    if (!may)
        GuardedCall([&] { may = MayClose(); });
    if (!may) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// ---------------------------------------------------------------- alignment palette

namespace {

void Align(TfrDesignerForm &form, TAlignCommand command)
{
    // AlignNeedsSelected gives each command's minimum selection; with fewer objects nothing
    // happens and no undo is recorded.
    if (!form.Page || form.Selection.Count < AlignNeedsSelected(command))
        return;
    form.RecordUndoModify();
    // Page width and height are passed for the commands that centre in the page.
    AlignSelection(*form.Page, form.Selection, command, form.Page->PrinterInfo.PageWidth,
                   form.Page->PrinterInfo.PageHeight);
    form.PageView->ComputeSelectionBounds();
    form.RedrawPage();
    // The inspector and the read-out show where the objects went.
    form.RefreshInfo();
}

} // namespace

void TfrDesignerForm::Align1Click() { Align(*this, TAlignCommand::Lefts); }
void TfrDesignerForm::Align2Click() { Align(*this, TAlignCommand::HorzCentres); }
void TfrDesignerForm::Align3Click() { Align(*this, TAlignCommand::CentreInPageWidth); }
void TfrDesignerForm::Align4Click() { Align(*this, TAlignCommand::SpaceAcross); }
void TfrDesignerForm::Align5Click() { Align(*this, TAlignCommand::Rights); }
void TfrDesignerForm::Align6Click() { Align(*this, TAlignCommand::Tops); }
void TfrDesignerForm::Align7Click() { Align(*this, TAlignCommand::VertCentres); }
void TfrDesignerForm::Align8Click() { Align(*this, TAlignCommand::CentreInPageHeight); }
void TfrDesignerForm::Align9Click() { Align(*this, TAlignCommand::SpaceDown); }
void TfrDesignerForm::Align10Click() { Align(*this, TAlignCommand::Bottoms); }

// ---------------------------------------------------------------- frame width

namespace {

void SpinFrameWidth(TfrDesignerForm &form, int delta)
{
    auto *box = form.findChild<QLineEdit *>(QStringLiteral("E1"));
    if (!box)
        return;
    // An empty optional means the box's text is not an integer: the error is shown and the box
    // keeps its text.
    const std::optional<int> n = SpinFrameWidth(box->text(), delta);
    if (!n) {
        ShowIntegerError(box->text());
        return;
    }
    box->setText(QString::number(*n));
    // DoClick applies the new width as if the user had changed the box.
    form.DoClick(box);
}

} // namespace

void TfrDesignerForm::SB1Click() { SpinFrameWidth(*this, 1); }
void TfrDesignerForm::SB2Click() { SpinFrameWidth(*this, -1); }

// ---------------------------------------------------------------- help

void TfrDesignerForm::N22Click() { ShowHelpTopic(HelpContents); }

void TfrDesignerForm::HelpBtnClick()
{
    // A second press while a pick is waiting is ignored, so only one filter is ever installed.
    if (m_helpPick)
        return;
    Button(QStringLiteral("HelpBtn"))->SetDown(true);
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    // The grab sends presses to the form even outside the designer's widgets, and FormMouseDown
    // then resolves the real widget.
    grabMouse();
    m_helpPick = new THelpPick(this);
    qApp->installEventFilter(m_helpPick);
}

void TfrDesignerForm::EndHelpPick()
{
    if (!m_helpPick)
        return;
    // The pick may end from within its own filter: it goes once that returns.
    qApp->removeEventFilter(m_helpPick);
    // deleteLater rather than delete, because the filter may still be running when the pick ends.
    m_helpPick->deleteLater();
    m_helpPick = nullptr;
    if (TfrTBButton *helpButton = Button(QStringLiteral("HelpBtn")))
        helpButton->SetDown(false);
    QApplication::restoreOverrideCursor();
    // The grab is released only if the form still holds it.
    if (mouseGrabber() == this)
        releaseMouse();
}

void TfrDesignerForm::FormMouseDown(QWidget *target, const QPoint &global)
{
    if (!m_helpPick)
        return;
    // The pick ends before help opens, so the help window is not caught by the filter.
    EndHelpPick();
    TfrTBButton *helpButton = Button(QStringLiteral("HelpBtn"));
    // Under a mouse grab the press comes to the designer itself.
    if (!target || target == this)
        target = QApplication::widgetAt(global);
    // A press outside the designer, or on no widget, ends the pick without help.
    if (!target || target == this || !isAncestorOf(target))
        return;
    // The control is the first widget up the chain that carries a tag.
    QWidget *control = target;
    // Climbs from the pressed widget to the first one carrying a tag.
    while (control != this && !control->property("tag").isValid())
        control = control->parentWidget();
    if (control == this)
        control = target;
    // Pressing the help button again only cancels the pick.
    if (control == helpButton)
        return;
    // The second argument tells whether the control sits directly on Panel4.
    ShowHelpTopic(ControlHelpTopic(control->property("tag").toInt(), control->parentWidget() == Panel4));
}
