/*
 * Connects named designer commands and the inspector's memo row to the designer's dialogs.
 * InstallDesignerDialogHooks copies the Commands table into DesignerHooks, wrapping each entry in
 * GuardedCall, and sets the memo editor factory; RemoveDesignerDialogHooks erases the same names
 * and clears the factory. Each command works on the form it is given and on the document
 * CurrentDocument returns. It marks the form modified only when its dialog was confirmed, then
 * redraws or re-shows the page. EditDesignerObject picks the dialog from the object's type tag.
 */
#include "designer/ui/designer_dialog_hooks.h"

#include "designer/design_state.h"
#include "designer/designer_core.h"
#include "designer/dialog_rules.h"
#include "designer/ui/design_page.h"
#include "designer/ui/designer_dialogs.h"
#include "designer/ui/frm_designer.h"
#include "designer/ui/frm_insp.h"
#include "platform/guard.h"
#include "report/report.h"
#include "report/report_objects.h"
#include "report/report_page.h"


#include <tuple>

QString DesignerTemplateFolder;

namespace {

// Null when the current document is not a TfrReport; every command that needs a report then does
// nothing.
TfrReport *DesignedReport() { return dynamic_cast<TfrReport *>(CurrentDocument()); }

// Both flags are set together, as RemovePage does for the same event.
void MarkModified(TfrDesignerForm &form)
{
    form.Modified = true;
    form.FileModified = true;
}

// Page options; true when they were confirmed and taken.
bool PageOptions(TfrDesignerForm &form)
{
    // Cleared first, so any early return below leaves it false.
    form.DialogConfirmed = false;
    // Taken before the dialog so that ShowPageAgain can tell whether the page's object list
    // changed while the dialog was open.
    const std::vector<std::uint32_t> objects = form.PageObjectIDs();
    // No page, or a cancelled dialog, gives false and leaves the modified flags as they were.
    if (!form.Page || !EditPageOptions(*form.Page, &form))
        return false;
    MarkModified(form);
    form.DialogConfirmed = true;
    // A changed object list makes ShowPageAgain fall back to a full SetPage; otherwise the
    // selection is kept.
    form.ShowPageAgain(objects);
    return true;
}

void AddPage(TfrDesignerForm &form)
{
    // Without a TfrReport no page is added.
    TfrReport *report = DesignedReport();
    if (!report)
        return;
    // The selection is cleared on the old page before Page moves to the new one, so no flags are
    // left set on the page being left.
    form.ResetSelection();
    // Page points at the new page before the dialog, so PageOptions edits this page and not the
    // current one.
    form.Page = &report->TemplatePages.Add();
    // The new page is the last one: with three pages before the call, added is 3.
    const int added = report->TemplatePages.Count() - 1;
    // On success SetPage makes the new page current, which also clears undo and resets the
    // selection.
    if (PageOptions(form)) {
        form.SetPage(added);
        return;
    }
    // A page whose options were cancelled is not kept.
    report->TemplatePages.Delete(added);
    // Page still points at the deleted page at this point, so SetPage is needed to point it back
    // at a page that exists.
    form.SetPage(form.CurPage);
}

void ReportOptions(TfrDesignerForm &form)
{
    // The page is shown again even when the dialog was cancelled.
    if (TfrReport *report = DesignedReport()) {
        const std::vector<std::uint32_t> objects = form.PageObjectIDs();
        if (EditReportOptions(*report, &form))
            MarkModified(form);
        form.ShowPageAgain(objects);
    }
}

void DesignerOptions(TfrDesignerForm &form)
{
    // Works on a copy, so a cancelled dialog changes nothing.
    TDesignerOptions o = form.Options;
    if (!EditDesignerOptions(o, &form))
        return;
    // Applied through the setters so that the grid buttons, the status label and the redraw follow
    // the new values.
    form.SetGridShow(o.GridShow);
    form.SetGridAlign(o.GridAlign);
    form.SetGridSize(GridSizeFromChoice(o.GridSize));
    form.Options.InverseOutlines = o.InverseOutlines;
    // Only 0 and 1 are passed on as they are; any other value becomes 2, so 5 or -1 sets units 2.
    form.SetUnits(o.Units == 0 || o.Units == 1 ? o.Units : 2);
    form.SetGrayButtons(o.GrayButtons);
    form.Options.EditAfterInsert = o.EditAfterInsert;
}

void Variables(TfrDesignerForm &form)
{
    // Only a confirmed editor marks the report modified.
    if (TfrReport *report = DesignedReport(); report && ShowVariablesEditor(*report, &form))
        MarkModified(form);
}

void InsertFields(TfrDesignerForm &form)
{
    // Without a page the wizard is not opened.
    if (!form.Page)
        return;
    TWizardOptions base;
    base.Grid = form.Options.GridSize;
    // The default object size comes from the grid and the size of the last font used.
    std::tie(base.ObjectWidth, base.ObjectHeight) = DefaultMemoSize(form.Options.GridSize, LastFontSize);
    base.SurfaceWidth = form.Page->PrinterInfo.PageWidth;
    base.SurfaceHeight = form.Page->PrinterInfo.PageHeight;
    // The wizard selects what it inserts; the rest goes unselected first.
    std::vector<TfrView *> before = SelectedObjects(*form.Page);
    for (TfrView *v : before)
        v->Selected = false;
    // The wizard gets the page size as its surface, so objects are laid out within the page.
    const std::vector<TfrMemoView *> added = InsertDBFields(*form.Page, base, LastFontName, LastFontSize, &form);
    // Nothing inserted: the objects that were selected before get their flags back.
    if (added.empty()) {
        for (TfrView *v : before)
            v->Selected = true;
        return;
    }
    // The count is just the inserted objects, because every other object was deselected above.
    form.Selection.Count = int(added.size());
    // Cleared because none of the new objects was clicked.
    form.Selection.LastClicked = nullptr;
    form.SyncToolbars();
    // The bands are sorted again, since the insertion may have added objects among them.
    OrderBands(*form.Page);
    // The selection bounds are recomputed before the redraw, so the marks are drawn around the new
    // objects.
    form.PageView->ComputeSelectionBounds();
    form.RedrawPage();
    // One step takes the whole insertion back.
    form.RecordUndo(0);
}

// Every hooked command runs inside GuardedCall, so a failure inside a dialog goes through the
// platform guard rather than out of the menu or button handler.
void Guarded(TfrDesignerForm &form, void (*command)(TfrDesignerForm &))
{
    GuardedCall([&form, command] { command(form); });
}

// The hooks by the name of the menu item or button that opens them.
const std::pair<const char *, void (*)(TfrDesignerForm &)> Commands[] = {
    {"N25", [](TfrDesignerForm &f) { PageOptions(f); }},
    {"PgB3", [](TfrDesignerForm &f) { PageOptions(f); }},
    {"PgB1", AddPage},
    {"N29", AddPage},
    {"N8", ReportOptions},
    {"N14", DesignerOptions},
    {"N34", [](TfrDesignerForm &f) { ShowAboutBox(&f); }},
    {"N42", Variables},
    {"InsertDBFields", InsertFields},
};

// The inspector's "Memo" row opens the text editor on the inspected object.
class TMemoPropEditor : public TPropEditor
{
public:
    // Created by DesignerMemoEditorFactory when the inspector's Memo row is built.
    explicit TMemoPropEditor(QWidget *owner) : TPropEditor(owner) {}
    int ShowEditor() override
    {
        // The form is found through the parent widget; when that is not a designer form, or no
        // object is inspected, the editor reports Rejected.
        auto *form = dynamic_cast<TfrDesignerForm *>(parentWidget());
        if (!View || !form)
            return QDialog::Rejected;
        // Whatever the object, this row edits its text and script (a band's
        // script is reached nowhere else but by Ctrl+Enter).
        if (!EditObjectText({View}, form))
            return QDialog::Rejected;
        // Only a confirmed edit marks the form modified and redraws the page.
        MarkModified(*form);
        form->RedrawPage();
        return QDialog::Accepted;
    }
};

} // namespace

// Objects whose type has no dialog fall through to the default case and return false without
// touching the form.
bool EditDesignerObject(TfrDesignerForm &form, TfrView &view)
{
    bool changed = false;
    switch (view.ReportObjectType) {
    case gtMemo:
        changed = EditObjectText({&view}, &form);
        break;
    case gtPicture:
        // The dynamic_cast keeps a type tag that does not match the object's class from reaching
        // EditPicture.
        if (auto *picture = dynamic_cast<TfrPictureView *>(&view))
            changed = EditPicture(*picture, &form);
        break;
    case gtBand:
        if (auto *band = dynamic_cast<TfrBandView *>(&view)) {
            // Types 5, 8 and 11 go to EditBandSource, type 16 to EditGroupCondition and type 19 to
            // EditCrossBandSources; any other band type opens nothing.
            const int type = band->GetBandType();
            if (type == 5 || type == 8 || type == 11)
                changed = EditBandSource(view, &form);
            else if (type == 16)
                changed = EditGroupCondition(view, &form);
            else if (type == 19 && form.Page)
                changed = EditCrossBandSources(view, *form.Page, &form);
        }
        break;
    default:
        break;
    }
    // Marking and redrawing here saves each caller from repeating them.
    if (changed) {
        MarkModified(form);
        form.RedrawPage();
    }
    return changed;
}

void InstallDesignerDialogHooks()
{
    // Each name gets a lambda holding the command pointer, so the map entry keeps working after
    // this loop ends.
    for (auto [name, command] : Commands)
        DesignerHooks[QLatin1String(name)] = [command](TfrDesignerForm &form) { Guarded(form, command); };
    // Read only when a form is constructed, so a form built before this call has no memo editor.
    DesignerMemoEditorFactory = [](QWidget *owner) -> TPropEditor * { return new TMemoPropEditor(owner); };
}

void RemoveDesignerDialogHooks()
{
    // Erases exactly the names that Install added; other entries of DesignerHooks stay.
    for (auto [name, command] : Commands)
        DesignerHooks.erase(QLatin1String(name));
    DesignerMemoEditorFactory = nullptr;
}
