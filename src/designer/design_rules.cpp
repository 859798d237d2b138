/*
 * Supplies the geometry behind mouse editing on the design surface: grid and corner snapping,
 * resize handles, proportional resizing of a multiple selection, moving the edge two selected
 * objects share, and the rectangles of a new object or line. A multiple resize needs
 * ComputeSelectionBounds to run first, because it stores the selected objects' SavedRect values
 * and the selection's SavedRect that ResizeInProportion scales from. A handle drag uses
 * HandleCursor to pick a cursor and DecideResizeCorner to fix the corner number. It then calls
 * ResizeByCorner for each move and NormalizeObject for sides dragged past each other.
 */
#include "designer/design_rules.h"

#include "designer/design_state.h"
#include "designer/designer_core.h"
#include "report/report_page.h"

#include <cmath>
#include <cstdlib>
#include <tuple>

TPoint SnapToGrid(int x, int y, const TGrid &grid)
{
    if (grid.Align && grid.Size > 0) {
        // Integer division truncates toward zero, so positive coordinates go down to a grid line
        // and negative ones go up: x 27 on grid 10 gives 20, and x -7 gives 0.
        x = grid.Size * (x / grid.Size);
        y = grid.Size * (y / grid.Size);
    }
    return {x, y};
}

TPoint RoundToGrid(int x, int y, const TGrid &grid)
{
    if (grid.Size <= 0)
        return {x, y};
    const double g = grid.Size;
    // Unlike SnapToGrid, this rounds to the nearest line and ignores grid.Align.
    return {int(std::nearbyint(x / g)) * grid.Size, int(std::nearbyint(y / g)) * grid.Size};
}

bool GridStep(int &dx, int &dy, const TGrid &grid)
{
    if (!grid.Align || grid.Size <= 0)
        return true;
    // A move smaller than one step on both axes returns false and leaves dx and dy unchanged.
    if (std::abs(dx) < grid.Size && std::abs(dy) < grid.Size)
        return false;
    // % keeps the sign of the dividend, so both directions cut toward zero: 23 gives 20 and -23
    // gives -20. With dx 5 and dy 12 the move becomes (0, 10).
    dx -= dx % grid.Size;
    dy -= dy % grid.Size;
    return true;
}

bool SnapToCorner(const TfrPage &page, int &x, int &y, int gridSize)
{
    // Only a corner strictly closer than one grid step counts. The nearest corner of any object
    // wins, bands and selected objects included, and ties keep the first found.
    double best = gridSize;
    bool found = false;
    TPoint corner;
    for (const auto &v : page.TemplateObjects) {
        const TPoint corners[] = {{v->Left, v->Top},
                                  {v->Left + v->Width, v->Top},
                                  {v->Left + v->Width, v->Top + v->Height},
                                  {v->Left, v->Top + v->Height}};
        for (const TPoint &c : corners) {
            const double d = std::hypot(double(c.X - x), double(c.Y - y));
            if (d < best) {
                best = d;
                corner = c;
                found = true;
            }
        }
    }
    if (found) {
        x = corner.X;
        y = corner.Y;
    }
    return found;
}

bool AtHandle(int hx, int hy, int px, int py, int e)
{
    // The box is one pixel wider on the far side: with e 2 and hx 100 it spans x 98 to 103.
    return hx - e <= px && px <= hx + e + 1 && hy - e <= py && py <= hy + e + 1;
}

TSurfaceCursor HandleCursor(const TfrView &v, int x, int y)
{
    const int e = 2;
    const int l = v.Left, t = v.Top, r = v.Left + v.Width, b = v.Top + v.Height;
    const int mx = v.Left + v.Width / 2, my = v.Top + v.Height / 2;
    // Corner handles are tested before edge midpoints, so on an object too small for them to
    // separate, the diagonal cursor wins.
    if (AtHandle(l, t, x, y, e) || AtHandle(r, b, x, y, e))
        return TSurfaceCursor::SizeNWSE;
    if (AtHandle(r, t, x, y, e) || AtHandle(l, b, x, y, e))
        return TSurfaceCursor::SizeNESW;
    if (AtHandle(mx, t, x, y, e) || AtHandle(mx, b, x, y, e))
        return TSurfaceCursor::SizeNS;
    if (AtHandle(l, my, x, y, e) || AtHandle(r, my, x, y, e))
        return TSurfaceCursor::SizeWE;
    return TSurfaceCursor::Default;
}

int DecideResizeCorner(TSurfaceCursor cursor, int c, const TfrView &v, int px, int py)
{
    // A tolerance of 3, one wider than HandleCursor's 2, so a point that set the cursor still
    // counts as being at its handle.
    const int e = 3;
    switch (cursor) {
    case TSurfaceCursor::SizeNWSE:
        // Corner numbers follow ResizeByCorner: 1 top-left, 2 bottom-right, 3 top-right, 4
        // bottom-left, 5 left, 6 right, 7 top, 8 bottom. A c already in the pair is kept.
        // Otherwise the first of the pair is chosen only when the point is at its handle, so with
        // c 0 a point near the top-left gives 1 and any other point gives 2.
        return c == 2 || (c != 1 && !AtHandle(v.Left, v.Top, px, py, e)) ? 2 : 1;
    case TSurfaceCursor::SizeNESW:
        return c == 4 || (c != 3 && !AtHandle(v.Left + v.Width, v.Top, px, py, e)) ? 4 : 3;
    case TSurfaceCursor::SizeWE:
        return c == 6 || (c != 5 && !AtHandle(v.Left, v.Top + v.Height / 2, px, py, e)) ? 6 : 5;
    case TSurfaceCursor::SizeNS:
        return c == 8 || (c != 7 && !AtHandle(v.Left + v.Width / 2, v.Top, px, py, e)) ? 8 : 7;
    default:
        return c;
    }
}

void ResizeByCorner(TfrView &v, int corner, int dx, int dy)
{
    switch (corner) {
    // Moving a left or top edge shifts the position and takes the same amount off the size, so the
    // opposite edge stays put: corner 1 with dx 5 adds 5 to Left and takes 5 from Width.
    case 1: v.Left += dx; v.Width -= dx; v.Top += dy; v.Height -= dy; break;
    case 2: v.Width += dx; v.Height += dy; break;
    case 3: v.Top += dy; v.Width += dx; v.Height -= dy; break;
    case 4: v.Left += dx; v.Width -= dx; v.Height += dy; break;
    case 5: v.Left += dx; v.Width -= dx; break;
    case 6: v.Width += dx; break;
    case 7: v.Top += dy; v.Height -= dy; break;
    case 8: v.Height += dy; break;
    default: break;
    }
}

void NormalizeObject(TfrView &v)
{
    // A side dragged past its opposite one leaves a negative size; this flips it back over the
    // same span, so Left 50 with Width -20 becomes Left 30 with Width 20.
    if (v.Width < 0) {
        v.Width = -v.Width;
        v.Left -= v.Width;
    }
    if (v.Height < 0) {
        v.Height = -v.Height;
        v.Top -= v.Height;
    }
}

void ResizeInProportion(TfrPage &page, const TRect &rubber, const TRect &saved, TPoint leftTop)
{
    // A selection with no width (or height) keeps its scale along that axis
    // rather than dividing by zero.
    const double kx = saved.Width() != 0 ? double(rubber.Width()) / saved.Width() : 1.0;
    const double ky = saved.Height() != 0 ? double(rubber.Height()) / saved.Height() : 1.0;
    const auto scale = [](int origin, int pos, int size, double k, std::int32_t &outPos, std::int32_t &outSize) {
        // Start and end are each scaled from the origin and rounded, and the size is their
        // difference, so two objects sharing an edge still share it after scaling. Example: k 1.5,
        // origin 0, pos 10 and size 10 give a = 15 and size round(30) − 15 = 15.
        const double a = (pos - origin) * k;
        const double b = size * k;
        const double ra = std::nearbyint(a);
        outPos = int(ra) + origin;
        outSize = int(std::nearbyint(a + b) - ra);
    };
    for (auto &v : page.TemplateObjects) {
        if (!v->Selected)
            continue;
        const auto &s = v->SavedRect;
        // SavedRect holds left, top, width and height as ComputeSelectionBounds stored them, so
        // scaling always starts from the rectangles before the drag, not from the previous step.
        scale(leftTop.X, s[0], s[2], kx, v->Left, v->Width);
        scale(leftTop.Y, s[1], s[3], ky, v->Top, v->Height);
    }
}

bool FindSharedEdge(const TfrPage &page, int x, int y, TSplitInfo &split)
{
    bool found = false;
    for (const auto &p : page.TemplateObjects) {
        if (!p->Selected || p->ReportObjectType == gtBand)
            continue;
        const int pl = p->Left, pr = p->Left + p->Width, pt = p->Top, pb = p->Top + p->Height;
        // Only a selected non-band object that contains the point, edges included, can own the
        // edge.
        if (x < pl || x > pr || y < pt || y > pb)
            continue;
        for (const auto &q : page.TemplateObjects) {
            if (q == p || !q->Selected || q->ReportObjectType == gtBand)
                continue;
            // When q's right edge meets p's left edge and the point is within 2 pixels right of
            // it, q is the left object and p the right; the mirror case follows. Later matches
            // overwrite earlier ones.
            if (q->Left + q->Width == pl && pl <= x && x <= pl + 2) {
                split = {{pl, pt, pl, pb}, pl, q.get(), p.get()};
                found = true;
            } else if (q->Left == pr && pr - 2 <= x && x <= pr) {
                split = {{pr, pt, pr, pb}, pr, p.get(), q.get()};
                found = true;
            }
        }
    }
    return found;
}

bool MoveSharedEdge(TSplitInfo &split, int d)
{
    if (!split.LeftObject || !split.RightObject)
        return false;
    // Refuses a move that would leave either object with a width of 0 or less: widths 30 and 20
    // with d 25 would leave -5.
    if (split.LeftObject->Width + d <= 0 || split.RightObject->Width - d <= 0)
        return false;
    split.LeftObject->Width += d;
    split.RightObject->Left += d;
    split.RightObject->Width -= d;
    return true;
}

TRect NormalizeRect(const TRect &r)
{
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::max(r.Top, r.Bottom)};
}

TBox LineFromRubber(const TRect &r)
{
    TBox b{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
    // A line dragged up or left is re-based only along its longer axis, so it starts from its
    // smaller end there. Example: a rubber from (100,50) to (40,55) gives Left 40, Top 50, Width
    // 60 and Height 5.
    if (b.Width < 0) {
        b.Width = -b.Width;
        if (std::abs(b.Height) < b.Width)
            b.Left = r.Right;
    }
    if (b.Height < 0) {
        b.Height = -b.Height;
        if (std::abs(b.Width) < b.Height)
            b.Top = r.Bottom;
    }
    return b;
}

TRect RubberLineEnd(const TRect &r)
{
    // A drag at least as tall as it is wide gives a vertical line; otherwise the line is
    // horizontal.
    if (std::abs(r.Bottom - r.Top) >= std::abs(r.Right - r.Left))
        return {r.Left, r.Top, r.Left, r.Bottom};
    return {r.Left, r.Top, r.Right, r.Top};
}

TRect InsertionPreview(int x, int y, bool bandTool, int pageWidth, const TGrid &grid, int fontSize)
{
    const TPoint p = SnapToGrid(x, y, grid);
    int w = 0, h = 0;
    if (bandTool) {
        w = pageWidth;
        // A band preview spans the full page width and is 40 pixels high.
        h = 40;
    } else {
        std::tie(w, h) = DefaultMemoSize(grid.Size, fontSize);
    }
    return {p.X, p.Y, p.X + w, p.Y + h};
}

TBox InsertionBox(const TRect &rubber, const TRect &preview, bool textObject, const TGrid &grid, int fontSize)
{
    // A rubber with no extent is a click, so the preview rectangle is used instead.
    TRect r = rubber.Left == rubber.Right && rubber.Top == rubber.Bottom ? preview : rubber;
    r = NormalizeRect(r);
    if (grid.Align && grid.Size > 0) {
        const auto cut = [&grid](int v) { return grid.Size * (v / grid.Size); };
        r = {cut(r.Left), cut(r.Top), cut(r.Right), cut(r.Bottom)};
    }
    TBox b{r.Left, r.Top, r.Width(), r.Height()};
    // Truncation to the grid can shrink a side to 0: a rubber from 12 to 18 on grid 10 gives width
    // 0, and then both sides take the default size.
    if (b.Width == 0 || b.Height == 0) {
        if (textObject)
            std::tie(b.Width, b.Height) = DefaultMemoSize(grid.Size, fontSize);
        else
            b.Width = b.Height = 40;
    }
    return b;
}

void PlaceView(TfrView &v, const TBox &box)
{
    v.Left = box.Left;
    v.Top = box.Top;
    v.Width = box.Width;
    v.Height = box.Height;
}

void ApplyNewObjectDefaults(TfrView &v)
{
    v.FrameWidth = LastFrameWidth;
    v.FrameColor = LastFrameColor;
    v.FillColor = LastFillColor;
    // Bands keep their own frame lines; every other object takes the last frame lines set.
    if (v.ReportObjectType != gtBand)
        v.FrameTyp = LastFrameTyp;
    if (auto *memo = dynamic_cast<TfrMemoView *>(&v)) {
        memo->FontName = LastFontName.left(32);
        memo->FontSize = LastFontSize;
        memo->FontColor = LastFontColor;
        memo->FontStyle = LastFontStyle;
        memo->Adjust = LastAdjust;
    }
}

int RubberSelect(TfrPage &page, TDesignSelection &selection, const TRect &rubber)
{
    const TRect r = NormalizeRect(rubber);
    int added = 0;
    for (auto &v : page.TemplateObjects) {
        if (v->Selected)
            continue;
        // The tests are inclusive, so touching counts as overlapping. Objects already selected are
        // skipped so that only new ones are counted.
        if (v->Left <= r.Right && v->Left + v->Width >= r.Left && v->Top <= r.Bottom && v->Top + v->Height >= r.Top) {
            v->Selected = true;
            ++added;
        }
    }
    selection.Count += added;
    return added;
}

int SelectBandContents(TfrPage &page, TDesignSelection &selection)
{
    const int i = TopSelectedIndex(page);
    // The object at TopSelectedIndex acts as the container; nothing is added when there is none or
    // when it is not selected.
    if (i < 0 || !page.TemplateObjects[i]->Selected)
        return 0;
    const TfrView &band = *page.TemplateObjects[i];
    int added = 0;
    for (auto &v : page.TemplateObjects) {
        if (v->Selected || v->ReportObjectType == gtBand)
            continue;
        // Only objects lying wholly inside the container, edges included, are added.
        if (v->Left >= band.Left && v->Left + v->Width <= band.Left + band.Width && v->Top >= band.Top
            && v->Top + v->Height <= band.Top + band.Height) {
            v->Selected = true;
            ++added;
        }
    }
    selection.Count += added;
    return added;
}

void ComputeSelectionBounds(TfrPage &page, TDesignSelection &selection, int &rightBottom, TPoint &leftTop)
{
    rightBottom = -1;
    leftTop = {10000, 10000};
    selection.RectValid = false;
    // Bounds are needed only for a multiple selection; with fewer than two, RectValid stays false
    // and rightBottom stays -1.
    if (selection.Count < 2)
        return;
    const auto &objects = page.TemplateObjects;
    for (int i = 0; i < int(objects.size()); ++i) {
        TfrView &v = *objects[i];
        if (!v.Selected)
            continue;
        v.SavedRect = {v.Left, v.Top, v.Width, v.Height};
        if (rightBottom < 0) {
            rightBottom = i;
        } else {
            const TfrView &best = *objects[rightBottom];
            const int r = v.Left + v.Width, br = best.Left + best.Width;
            // Keeps the object whose right edge is furthest right, with the lower bottom breaking
            // ties.
            if (r > br || (r == br && v.Top + v.Height > best.Top + best.Height))
                rightBottom = i;
        }
        leftTop.X = std::min(leftTop.X, int(v.Left));
        leftTop.Y = std::min(leftTop.Y, int(v.Top));
    }
    if (rightBottom < 0)
        return;
    const TfrView &rb = *objects[rightBottom];
    // The rectangle's right and bottom come from that one object, while its left and top are the
    // minimum over all selected objects.
    selection.RubberRect = selection.SavedRect = {leftTop.X, leftTop.Y, rb.Left + rb.Width, rb.Top + rb.Height};
    selection.RectValid = true;
}
