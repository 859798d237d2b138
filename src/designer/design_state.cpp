/*
 * Holds the program-wide defaults for new objects and the designer's clipboard, and implements the
 * selection helpers over a page's TemplateObjects. Each helper walks the objects in drawing order
 * and reads or sets their Selected flags, keeping TDesignSelection::Count in step where it changes
 * them. The four extreme pickers share one template that starts from TopSelectedIndex.
 * SelectionKind packs the selection count and whether the clipboard is empty into bits for
 * enabling commands.
 */
#include "designer/design_state.h"

#include "report/report_page.h"

// These starting values are the ones ResetNewObjectDefaults writes back, so a change here needs
// the same change there.
std::uint16_t LastFrameTyp = 0;
std::int32_t LastFrameWidth = 1;
std::int32_t LastLineWidth = 2;
TColor LastFrameColor = clBlack;
TColor LastFillColor = clNone;
TColor LastFontColor = clBlack;
std::uint16_t LastFontStyle = 0;
std::uint8_t LastAdjust = 0;
QString LastFontName = QStringLiteral("Arial");
std::int32_t LastFontSize = 10;

// Owns its copies: clearing the vector frees them.
std::vector<std::unique_ptr<TfrView>> DesignClipboard;

void ResetNewObjectDefaults()
{
    LastFrameTyp = 0;
    LastFrameWidth = 1;
    LastLineWidth = 2;
    LastFrameColor = clBlack;
    LastFillColor = clNone;
    LastFontColor = clBlack;
    LastFontStyle = 0;
    LastAdjust = 0;
    LastFontName = QStringLiteral("Arial");
    LastFontSize = 10;
}

void ClearDesignClipboard() { DesignClipboard.clear(); }

std::unique_ptr<TfrView> CopyReportObject(const TfrView &source, bool keepId)
{
    // The object is created empty from type and class name, then filled by Assign; ObjectID is
    // written after Assign, so keepId alone decides whether the copy carries the source's ID.
    std::unique_ptr<TfrView> copy = CreateReportObject(source.ReportObjectType, source.ClassName());
    copy->Assign(source);
    if (keepId)
        copy->ObjectID = source.ObjectID;
    return copy;
}

int TopSelectedIndex(const TfrPage &page)
{
    const auto &objects = page.TemplateObjects;
    // Walks from the end, so the last selected object in drawing order wins; e.g. five objects
    // with 1 and 3 selected give 3, none selected gives 4, and an empty page gives -1.
    for (int i = int(objects.size()) - 1; i >= 0; --i)
        if (objects[i]->Selected)
            return i;
    return int(objects.size()) - 1;
}

TfrView *AlignAnchorView(const TfrPage &page, const TDesignSelection &selection)
{
    if (selection.LastClicked)
        return selection.LastClicked;
    const int i = TopSelectedIndex(page);
    // i is negative only on an empty page.
    return i >= 0 ? page.TemplateObjects[i].get() : nullptr;
}

namespace {

// Starts from TopSelectedIndex; a selected object replaces the pick only
// when `further` says it lies strictly further out.
template <typename Further>
int ExtremeSelected(const TfrPage &page, Further further)
{
    const auto &objects = page.TemplateObjects;
    int best = TopSelectedIndex(page);
    // Negative only on an empty page; with nothing selected the last index comes back unchanged,
    // since the loop looks only at selected objects.
    if (best < 0)
        return best;
    // Only a strict win replaces the pick, so ties keep the start; e.g. selected objects at 0 and
    // 2 both with Left 10 start at 2, and index 0 is not strictly less, so 2 stays.
    for (int i = 0; i < int(objects.size()); ++i)
        if (objects[i]->Selected && further(*objects[i], *objects[best]))
            best = i;
    return best;
}

} // namespace

int LeftmostSelected(const TfrPage &page)
{
    return ExtremeSelected(page, [](const TfrView &a, const TfrView &b) { return a.Left < b.Left; });
}

int RightmostSelected(const TfrPage &page)
{
    // Compares right edges (Left + Width); the bottom picker below does the same with Top +
    // Height.
    return ExtremeSelected(page,
                           [](const TfrView &a, const TfrView &b) { return a.Left + a.Width > b.Left + b.Width; });
}

int TopmostSelected(const TfrPage &page)
{
    return ExtremeSelected(page, [](const TfrView &a, const TfrView &b) { return a.Top < b.Top; });
}

int BottommostSelected(const TfrPage &page)
{
    return ExtremeSelected(page,
                           [](const TfrView &a, const TfrView &b) { return a.Top + a.Height > b.Top + b.Height; });
}

void DeselectAll(TfrPage &page, TDesignSelection &selection)
{
    for (auto &v : page.TemplateObjects)
        v->Selected = false;
    selection.Count = 0;
}

void SelectAllObjects(TfrPage &page, TDesignSelection &selection)
{
    for (auto &v : page.TemplateObjects)
        v->Selected = true;
    selection.Count = int(page.TemplateObjects.size());
}

void DeleteSelectedObjects(TfrPage &page, TDesignSelection &selection)
{
    // Deleting from the back keeps the indices still to be visited valid.
    for (int i = int(page.TemplateObjects.size()) - 1; i >= 0; --i)
        if (page.TemplateObjects[i]->Selected)
            page.Delete(i);
    selection.Count = 0;
}

void BuildSelectionRegion(const TfrPage &page, TDesignSelection &selection)
{
    // Rebuilt from scratch, so objects no longer selected drop out.
    selection.Region.clear();
    for (const auto &v : page.TemplateObjects)
        if (v->Selected) {
            const std::vector<TRect> r = v->GetRegion(true);
            selection.Region.insert(selection.Region.end(), r.begin(), r.end());
        }
    // Marks the region as matching the current selection.
    selection.RegionStale = false;
}

std::vector<TfrView *> SelectedObjects(const TfrPage &page)
{
    std::vector<TfrView *> result;
    for (const auto &v : page.TemplateObjects)
        if (v->Selected)
            result.push_back(v.get());
    return result;
}

int SelectionKind(const TfrPage &page, const TDesignSelection &selection)
{
    int kind = 0;
    if (selection.Count == 1) {
        // With Count 1, TopSelectedIndex finds that one selected object.
        const TfrView &v = *page.TemplateObjects[TopSelectedIndex(page)];
        if (v.ReportObjectType == gtBand)
            kind = 1;
        else if (dynamic_cast<const TfrMemoView *>(&v))
            kind = 2;
        else
            kind = 4;
    } else if (selection.Count > 1) {
        kind = 8;
    }
    // Bit 16 is ORed onto any selection bit; e.g. one text object selected with a filled clipboard
    // gives 2 | 16 = 18.
    if (!DesignClipboard.empty())
        kind |= 16;
    return kind;
}
