/*
 * Implements the editing commands declared in its header on a page's TemplateObjects list.
 * Selection is read from each object's Selected flag and counted in TDesignSelection. Stacking
 * order is list order, so moves to the front or back are stable partitions followed by OrderBands.
 * Copy fills the shared DesignClipboard with copies, and paste appends fresh copies of it, renamed
 * where needed, as the new selection; cut is copy then delete. Grid fitting, alignment and spacing
 * change Left, Top, Width and Height in place, and the other helpers are pure functions of their
 * arguments.
 */
#include "designer/design_commands_core.h"

#include "designer/design_state.h"
#include "designer/designer_core.h"
#include "report/report_document.h"
#include "report/report_page.h"

#include <algorithm>
#include <cmath>

namespace {

// Kinds of band a page holds at most once: titles, summaries, page and
// column headers and footers, overlays, cross headers and footers.
bool BandKindHeldOnce(int bandType)
{
    return (bandType >= 0 && bandType <= 3) || (bandType >= 13 && bandType <= 15)
           || (bandType >= 18 && bandType <= 21);
}

// Returns -1 for anything that is not a band view of type gtBand. BandKindHeldOnce rejects -1
// because its ranges start at 0, so non-bands are never left out of a paste.
int BandTypeOf(const TfrView &v)
{
    const auto *band = dynamic_cast<const TfrBandView *>(&v);
    return band && v.ReportObjectType == gtBand ? band->GetBandType() : -1;
}

// Moves the selected objects to one end, keeping every group's order.
void MoveSelected(TfrPage &page, bool toFront)
{
    auto &objects = page.TemplateObjects;
    // The predicate is true for unselected objects, so stable_partition puts them first and the
    // selected ones at the end of the list; the other branch does the reverse.
    const auto selectedLast = [](const auto &v) { return !v->Selected; };
    if (toFront)
        std::stable_partition(objects.begin(), objects.end(), selectedLast);
    else
        std::stable_partition(objects.begin(), objects.end(), [](const auto &v) { return v->Selected; });
    OrderBands(page);
}

int GridRound(int value, int gridSize)
{
    // Divides in double and rounds with the current rounding mode: with the default mode, value 15
    // on grid 10 gives 20, and value 25 gives 20 as well.
    return int(std::nearbyint(double(value) / gridSize)) * gridSize;
}

} // namespace

void BringToFront(TfrPage &page) { MoveSelected(page, true); }

void SendToBack(TfrPage &page) { MoveSelected(page, false); }

void CopySelectionToClipboard(const TfrPage &page)
{
    ClearDesignClipboard();
    for (TfrView *v : SelectedObjects(page))
        DesignClipboard.push_back(CopyReportObject(*v, false));
}

void CutSelectionToClipboard(TfrPage &page, TDesignSelection &selection)
{
    CopySelectionToClipboard(page);
    DeleteSelectedObjects(page, selection);
    // The last-clicked object may be one that was just deleted, so the pointer is cleared rather
    // than left pointing at it.
    selection.LastClicked = nullptr;
}

int ScrolledGridOffset(int surfaceEdge, int gridSize)
{
    // Example: an edge at -25 with grid 10 gives 10 × (25 / 10) = 20. A grid of 0 or less, or an
    // edge at or past 0, gives 0.
    return surfaceEdge < 0 && gridSize > 0 ? gridSize * (-surfaceEdge / gridSize) : 0;
}

std::vector<TfrView *> PasteClipboard(TfrPage &page, TDesignSelection &selection, int offsetX, int offsetY)
{
    DeselectAll(page, selection);
    // The object clicked before is no longer in the selection: the pasted
    // group must not align on it.
    selection.LastClicked = nullptr;
    // Starts high so the first clipboard object sets the minimum, which covers every clipboard
    // object, including bands skipped below. Example: objects at (40,60) and (100,80) pasted at
    // offset (8,8) land at (8,8) and (68,28).
    int mx = 32767;
    int my = 32767;
    for (const auto &c : DesignClipboard) {
        mx = std::min(mx, c->Left);
        my = std::min(my, c->Top);
    }
    std::vector<TfrView *> pasted;
    for (const auto &c : DesignClipboard) {
        const int bandType = BandTypeOf(*c);
        if (BandKindHeldOnce(bandType) && PageHasBand(page, bandType))
            continue;
        std::unique_ptr<TfrView> copy = CopyReportObject(*c, false);
        copy->Left = c->Left - mx + offsetX;
        copy->Top = c->Top - my + offsetY;
        copy->Selected = true;
        const TfrReportDocument *report = CurrentDocument();
        // Objects of built pages have no name; a template's objects each need one.
        if (copy->Name.isEmpty() || (report && report->FindObject(copy->Name)))
            copy->CreateUniqueName();
        // Count grows by one per pasted copy, matching the Selected flag set on it above.
        ++selection.Count;
        // The raw pointer stays valid after the move below because the page's unique_ptr then owns
        // the same object.
        pasted.push_back(copy.get());
        page.TemplateObjects.push_back(std::move(copy));
    }
    OrderBands(page);
    return pasted;
}

void FitSelectionToGrid(TfrPage &page, int gridSize)
{
    if (gridSize <= 0)
        return;
    for (TfrView *v : SelectedObjects(page)) {
        v->Left = GridRound(v->Left, gridSize);
        v->Top = GridRound(v->Top, gridSize);
        v->Width = GridRound(v->Width, gridSize);
        v->Height = GridRound(v->Height, gridSize);
        // A side shorter than half a step rounds to 0 and would vanish, so it becomes one step:
        // width 4 on grid 10 rounds to 0 and is set to 10.
        if (v->Width == 0)
            v->Width = gridSize;
        if (v->Height == 0)
            v->Height = gridSize;
    }
}

int AlignNeedsSelected(TAlignCommand command)
{
    switch (command) {
    case TAlignCommand::CentreInPageWidth:
    case TAlignCommand::CentreInPageHeight: return 1;
    case TAlignCommand::SpaceAcross:
    case TAlignCommand::SpaceDown: return 3;
    default: return 2;
    }
}

std::vector<TfrView *> SpacingOrder(std::vector<TfrView *> views, bool vertical)
{
    const auto key = [vertical](const TfrView *v) {
        const int n = vertical ? v->Top : v->Left;
        // At least four digits, the sign before them.
        return (n < 0 ? QStringLiteral("-") : QString()) + QString::number(std::abs(qint64(n))).rightJustified(4, u'0');
    };
    // The list is reversed first so that stable_sort, which keeps equal keys in their current
    // order, puts the later object first among equals.
    std::reverse(views.begin(), views.end());
    std::stable_sort(views.begin(), views.end(), [&key](const TfrView *a, const TfrView *b) {
        return QString::compare(key(a), key(b), Qt::CaseInsensitive) < 0;
    });
    return views;
}

bool AlignSelection(TfrPage &page, const TDesignSelection &selection, TAlignCommand command, int pageWidth,
                    int pageHeight)
{
    if (selection.Count < AlignNeedsSelected(command))
        return false;
    const std::vector<TfrView *> selected = SelectedObjects(page);
    if (selected.empty())
        return false;
    const TfrView &a = *AlignAnchorView(page, selection);
    // The anchor's rectangle is copied before any writes because the anchor may itself be one of
    // the selected objects being moved.
    const int anchorLeft = a.Left, anchorTop = a.Top, anchorWidth = a.Width, anchorHeight = a.Height;
    const auto &objects = page.TemplateObjects;
    switch (command) {
    case TAlignCommand::Lefts:
        for (TfrView *v : selected)
            v->Left = anchorLeft;
        break;
    case TAlignCommand::Tops:
        for (TfrView *v : selected)
            v->Top = anchorTop;
        break;
    case TAlignCommand::Rights:
        for (TfrView *v : selected)
            v->Left = anchorLeft + anchorWidth - v->Width;
        break;
    case TAlignCommand::Bottoms:
        for (TfrView *v : selected)
            v->Top = anchorTop + anchorHeight - v->Height;
        break;
    case TAlignCommand::HorzCentres:
        for (TfrView *v : selected)
            v->Left = anchorLeft + anchorWidth / 2 - v->Width / 2;
        break;
    case TAlignCommand::VertCentres:
        for (TfrView *v : selected)
            v->Top = anchorTop + anchorHeight / 2 - v->Height / 2;
        break;
    case TAlignCommand::CentreInPageWidth: {
        const int l = objects[LeftmostSelected(page)]->Left;
        const TfrView &r = *objects[RightmostSelected(page)];
        // Moves the group so its outer span is centred on the page. Example: left 10, right edge
        // 110 and page width 200 give shift 10 + (100 − 200) / 2 = −40, so the group moves to
        // 50..150.
        const int shift = l + (r.Left + r.Width - l - pageWidth) / 2;
        for (TfrView *v : selected)
            v->Left -= shift;
        break;
    }
    case TAlignCommand::CentreInPageHeight: {
        const int t = objects[TopmostSelected(page)]->Top;
        const TfrView &b = *objects[BottommostSelected(page)];
        const int shift = t + (b.Top + b.Height - t - pageHeight) / 2;
        for (TfrView *v : selected)
            v->Top -= shift;
        break;
    }
    case TAlignCommand::SpaceAcross:
    case TAlignCommand::SpaceDown: {
        const bool vertical = command == TAlignCommand::SpaceDown;
        const std::vector<TfrView *> order = SpacingOrder(selected, vertical);
        const auto at = [vertical](TfrView *v) -> std::int32_t & { return vertical ? v->Top : v->Left; };
        // The first and last objects in order stay put, and the ones between are placed a whole
        // step apart. Example: positions 0, 30 and 100 give step 50, and the middle one moves to
        // 50; integer division leaves any remainder in the last gap.
        const int step = (at(order.back()) - at(order.front())) / int(order.size() - 1);
        for (std::size_t i = 1; i + 1 < order.size(); ++i)
            at(order[i]) = at(order[i - 1]) + step;
        break;
    }
    }
    return true;
}

std::optional<int> SpinFrameWidth(const QString &text, int delta)
{
    bool ok = false;
    // QString::toInt accepts only whole numbers, so text such as "2.5" or an empty box yields no
    // value.
    const int n = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    // Going down is clamped at 1 ("1" with -1 stays 1); going up has no upper limit.
    return delta < 0 ? std::max(1, n + delta) : n + delta;
}

QString FormFileName(const QString &chosen)
{
    // Takes the later of the two separators so both slash styles work. A dot before the last
    // separator belongs to a folder, so "dir.v2/report" becomes "dir.v2/report.frf", while
    // "a/b.txt" becomes "a/b.frf".
    const qsizetype slash = std::max(chosen.lastIndexOf(u'/'), chosen.lastIndexOf(u'\\'));
    const qsizetype dot = chosen.lastIndexOf(u'.');
    const QString base = dot > slash ? chosen.left(dot) : chosen;
    return base + QStringLiteral(".frf");
}

int ControlHelpTopic(int tag, bool onObjectsToolbar)
{
    // Example: tag 7 on the objects toolbar gives 435, and tag 3 elsewhere gives 403.
    return onObjectsToolbar ? 430 + std::min(tag, 5) : 400 + tag;
}
