/*
 * Shows one template page of a report as an off-screen image and turns mouse input on it into
 * selecting, moving, resizing, rubber-band selection and inserting objects. Painting keeps a
 * cached background of white, grid dots and margin frames. DrawPage copies that background into
 * each damaged rectangle and redraws the objects that meet it. Handles, outlines, rubber frames
 * and the split line are drawn with an XOR pen and recorded in m_shapes, so drawing the same
 * shapes again removes them; they must come off before the pixels beneath change. Qt mouse events
 * pass through GuardedCall to PageMouseDown, PageMouseMove and PageMouseUp, which share Down,
 * RubberBand, Moved, LastX/LastY, m_cursor and the selection, and the cursor chosen while hovering
 * decides what a drag does.
 */
#include "designer/ui/design_page.h"

#include "designer/design_state.h"
#include "designer/designer_core.h"
#include "designer/ui/designer_dialogs.h"
#include "designer/ui/dock.h"
#include "designer/ui/frm_designer.h"
#include "platform/guard.h"
#include "platform/ui/qt_canvas.h"
#include "report/report_document.h"
#include "report/report_page.h"
#include "report/ui/speed_button.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabBar>

#include <algorithm>

namespace {

// Colour of the bottom-right handle of the object at index RightBottom, which sets it apart from
// the white handles; hovering that corner offers a group resize.
constexpr TColor clTeal = 0x808000;

// The line tool's cursor: a small pencil with its point at the bottom left.
QCursor PencilCursor()
{
    // Built once, on the first call, and shared afterwards; the hot spot (0, 15) is the tip pixel,
    // so a click lands where the point is drawn.
    static const QCursor cursor = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 230, 120));
        p.drawPolygon(QPolygon({QPoint(3, 10), QPoint(11, 2), QPoint(14, 5), QPoint(6, 13)}));
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({QPoint(0, 15), QPoint(3, 10), QPoint(6, 13)}));
        p.drawLine(11, 2, 14, 5);
        return QCursor(pixmap, 0, 15);
    }();
    return cursor;
}

// Rectangles are half-open: {0,0,10,10} contains (9,9) but not (10,0) or (0,10).
bool Contains(const std::vector<TRect> &region, int x, int y)
{
    return std::any_of(region.begin(), region.end(),
                       [x, y](const TRect &r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; });
}

// Used to skip objects that lie wholly outside a damaged rectangle.
bool Meets(const std::vector<TRect> &region, const TRect &area)
{
    return std::any_of(region.begin(), region.end(), [&area](const TRect &r) { return IntersectRects(r, area); });
}

// Disjoint inputs give an empty or inverted result, e.g. {0,0,10,10} and {20,0,30,10} give Left
// 20, Right 10; callers test Width() and Height() before using it.
TRect Intersect(const TRect &a, const TRect &b)
{
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

// HSplit is not a sizing cursor, so dragging a shared edge takes its own path in the mouse
// handlers.
bool IsSizing(TSurfaceCursor c)
{
    return c == TSurfaceCursor::SizeNWSE || c == TSurfaceCursor::SizeNESW || c == TSurfaceCursor::SizeNS
           || c == TSurfaceCursor::SizeWE;
}

} // namespace

// m_selection is bound to the form's Selection, so the form and this page see the same selection
// state.
TfrDesignerPage::TfrDesignerPage(TfrDesignerForm *form) : QWidget(nullptr), m_form(form), m_selection(form->Selection)
{
    // The page lies on grey with a margin of 10 pixels; the sheet behind it
    // sets the scroll range.
    m_sheet = new QWidget;
    m_sheet->setBackgroundRole(QPalette::Dark);
    m_sheet->setAutoFillBackground(true);
    // The page becomes a child of the sheet, and the sheet is what the scroll area scrolls.
    setParent(m_sheet);
    // paintEvent covers every exposed pixel, from the image or with white, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a pressed button must arrive too: PageMouseMove uses them to pick the cursor
    // and move the insertion preview.
    setMouseTracking(true);
    if (m_form->ScrollBox1) {
        m_form->ScrollBox1->setWidget(m_sheet);
        // Viewport resizes reach eventFilter, which calls PlacePage to centre the page again.
        m_form->ScrollBox1->viewport()->installEventFilter(this);
    }
}

// Places the page and sizes the sheet. A page narrower than the viewport is centred; a wider one
// sits 10 pixels in and scrolls. Example: viewport 800, page 600 gives left 100; page 900 gives
// left 10 and a sheet 921 wide, leaving 11 pixels of grey past the right edge.
void TfrDesignerPage::PlacePage()
{
    TfrPage *page = m_form->Page;
    if (!page)
        return;
    // A zero page size still yields a 1x1 widget and image.
    const int w = std::max(1, int(page->PrinterInfo.PageWidth));
    const int h = std::max(1, int(page->PrinterInfo.PageHeight));
    const int client = m_form->ScrollBox1->viewport()->width();
    const int left = w > client ? 10 : (client - w) / 2;
    const int top = 10;
    setGeometry(left, top, w, h);
    m_sheet->resize(std::max(left + w + 11, client), top + h + 11);
    // A new image holds none of the old XOR shapes, so their record is dropped, and the background
    // is cleared so DrawPage rebuilds it at the new size.
    if (m_image.size() != QSize(w, h)) {
        m_image = QImage(w, h, QImage::Format_RGB32);
        m_image.fill(Qt::white);
        m_shapes.clear();
        m_background = QImage();
    }
}

// The rubber and outline shapes come off before the flags are cleared, because once a drag is
// cancelled nothing else would XOR them away.
void TfrDesignerPage::ResetState()
{
    EraseShapes(TXorShape::Rubber);
    EraseShapes(TXorShape::Outline);
    Down = SkipMouseDown = RubberBand = false;
    Moved = false;
    PointerTool = true;
    SetSurfaceCursor(TSurfaceCursor::Default);
    ResizeCorner = 0;
}

void TfrDesignerPage::SetSurfaceCursor(TSurfaceCursor cursor)
{
    // The mouse handlers branch on m_cursor, the designer's own mode, rather than on the Qt cursor
    // set below.
    m_cursor = cursor;
    switch (cursor) {
    case TSurfaceCursor::Default: unsetCursor(); break;
    case TSurfaceCursor::Cross: setCursor(Qt::CrossCursor); break;
    case TSurfaceCursor::Pencil: setCursor(PencilCursor()); break;
    case TSurfaceCursor::SizeNWSE: setCursor(Qt::SizeFDiagCursor); break;
    case TSurfaceCursor::SizeNESW: setCursor(Qt::SizeBDiagCursor); break;
    case TSurfaceCursor::SizeNS: setCursor(Qt::SizeVerCursor); break;
    case TSurfaceCursor::SizeWE: setCursor(Qt::SizeHorCursor); break;
    case TSurfaceCursor::HSplit: setCursor(Qt::SplitHCursor); break;
    }
}

TGrid TfrDesignerPage::Grid() const { return {m_form->Options.GridSize, m_form->Options.GridAlign}; }

// Returns the tag of the pressed button in group 1 of Panel4, or -1 when none is pressed;
// PageMouseMove reads a negative result as the pointer tool.
int TfrDesignerPage::ToolTag() const
{
    for (QWidget *w : m_form->Panel4->Controls())
        if (auto *b = dynamic_cast<TfrSpeedButton *>(w); b && b->GroupIndex() == 1 && b->Down())
            return b->property("tag").toInt();
    return -1;
}

// ---------------------------------------------------------------- painting

void TfrDesignerPage::DrawPageBackground()
{
    // Expects a page; both callers return early when there is none.
    const TfrPage &page = *m_form->Page;
    const TDesignerOptions &o = m_form->Options;
    m_background = QImage(m_image.size(), QImage::Format_RGB32);
    m_background.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    if (o.GridShow) {
        // The dot pattern of the small grids, a dot at every grid point of the 18 grid.
        const int step = o.GridSize == 18 ? 18 : o.GridSize == 4 ? 4 : 8;
        for (int y = 0; y < m_background.height(); y += step) {
            // Format_RGB32 stores one QRgb per pixel, so each dot is a direct write to the scan
            // line.
            auto *line = reinterpret_cast<QRgb *>(m_background.scanLine(y));
            for (int x = 0; x < m_background.width(); x += step)
                line[x] = black;
        }
    }
    TQtCanvas canvas(&m_background);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Pen = TPen{clGray, 1, TPenStyle::psSolid, TPenMode::pmCopy};
    const TPrinterInfo &info = page.PrinterInfo;
    // A solid grey frame marks the printable area at the printer offsets.
    if (page.HonourMargins)
        canvas.Rectangle(info.OffsetX, info.OffsetY, info.OffsetX + info.PrintableWidth,
                         info.OffsetY + info.PrintableHeight);
    // The dotted frame is drawn only if some margin is non-zero; e.g. margins 20/30/20/30 on a
    // 600x800 page frame (20,30)-(580,770).
    if (page.MarginLeft || page.MarginTop || page.MarginRight || page.MarginBottom) {
        canvas.Pen.Style = TPenStyle::psDot;
        canvas.Rectangle(page.MarginLeft, page.MarginTop, info.PageWidth - page.MarginRight,
                         info.PageHeight - page.MarginBottom);
    }
}

// Repaints the damaged parts of the page image; the `upto` argument is not read. Nothing is drawn
// while EngineMode is non-zero.
void TfrDesignerPage::DrawPage(int /*upto*/, const std::vector<TRect> &area)
{
    if (EngineMode != 0 || !m_form->Page)
        return;
    TfrPage &page = *m_form->Page;
    // A page of another size (new page options) starts on a fresh image.
    const bool resized = m_image.size() != QSize(page.PrinterInfo.PageWidth, page.PrinterInfo.PageHeight);
    if (resized)
        PlacePage();
    const TRect whole{0, 0, m_image.width(), m_image.height()};

    // The damaged area: what the caller names and wherever a selected object
    // lies now. Objects above `upto` are repainted there as well, with the
    // same pixels they had, so the page ends as a full repaint would.
    std::vector<TRect> damaged;
    // An empty area asks for the whole page, and so does a page that was just resized.
    if (area.empty() || resized) {
        damaged.push_back(whole);
    } else {
        damaged = area;
        for (const auto &v : page.TemplateObjects)
            if (v->Selected)
                for (const TRect &r : v->GetRegion(true))
                    damaged.push_back(r);
        // Many small pieces (a large selection moved) cost more than one
        // rectangle around them: objects would be drawn once per piece.
        if (damaged.size() > 32) {
            // Example: pieces {0,0,5,5} and {20,30,25,40} merge into {0,0,25,40}.
            TRect bounds = damaged.front();
            for (const TRect &r : damaged)
                bounds = {std::min(bounds.Left, r.Left), std::min(bounds.Top, r.Top), std::max(bounds.Right, r.Right),
                          std::max(bounds.Bottom, r.Bottom)};
            damaged = {bounds};
        }
    }

    // The XOR drawings come off first and go back on afterwards; the marks
    // are drawn for the selection as it is now.
    std::vector<TXorShape> kept;
    // Marks are left out of `kept` because DrawMarks rebuilds them from the current selection once
    // the objects are redrawn.
    for (const TXorShape &s : m_shapes)
        if (s.Kind != TXorShape::Mark)
            kept.push_back(s);
    // XOR-ing the recorded shapes a second time restores the pixels under them, so the objects are
    // redrawn on a clean image.
    XorShapes(m_shapes);
    m_shapes.clear();

    // The cached background is reused for partial repaints and rebuilt only for a full repaint or
    // when its size differs from the image.
    if (area.empty() || resized || m_background.size() != m_image.size())
        DrawPageBackground();
    {
        TQtCanvas canvas(&m_image);
        for (const TRect &d : damaged) {
            // Damage outside the image is clipped away, and pieces left with no area are skipped.
            const TRect r = Intersect(d, whole);
            if (r.Width() <= 0 || r.Height() <= 0)
                continue;
            canvas.SetClipRect(r);
            // Source mode replaces the damaged pixels with the background instead of blending over
            // what was there.
            canvas.Painter().setCompositionMode(QPainter::CompositionMode_Source);
            canvas.Painter().drawImage(QPoint(r.Left, r.Top), m_background,
                                       QRect(r.Left, r.Top, r.Width(), r.Height()));
            for (const auto &v : page.TemplateObjects) {
                // Bands are drawn in every damaged rectangle, whether or not their region meets
                // it.
                if (!Meets(v->GetRegion(false), r) && v->ReportObjectType != gtBand)
                    continue;
                try {
                    DrawObject(*v, canvas);
                } catch (const std::exception &) {
                    // An object that cannot draw itself leaves its place blank.
                }
            }
        }
        // The clip is lifted before the canvas goes out of scope.
        canvas.ClearClipRect();
    }
    // ShowShapes both redraws the kept shapes and records them again, since m_shapes was emptied
    // above.
    ShowShapes(kept);
    DrawMarks();
    update();
}

// Mode 0 draws the selected objects straight over the image, with no background under them. Mode 1
// toggles the handles and mode 2 the outlines: shown shapes are erased, otherwise they are drawn.
// Other modes do nothing.
void TfrDesignerPage::DrawSelection(int mode)
{
    if (EngineMode != 0 || !m_form->Page)
        return;
    switch (mode) {
    case 0: {
        TQtCanvas canvas(&m_image);
        for (const auto &v : m_form->Page->TemplateObjects)
            if (v->Selected)
                DrawObject(*v, canvas);
        update();
        break;
    }
    case 1:
    case 2: {
        const auto kind = mode == 1 ? TXorShape::Mark : TXorShape::Outline;
        if (Shown(kind))
            EraseShapes(kind);
        else if (mode == 1)
            DrawMarks();
        else
            DrawOutlines();
        break;
    }
    default: break;
    }
}

void TfrDesignerPage::DrawObject(TfrView &view, TCanvas &canvas) const
{
    // A band stretches over the page it is drawn on: this designer's page,
    // whatever page another designer shows.
    if (auto *band = dynamic_cast<TfrBandView *>(&view))
        band->PageSize = {m_image.width(), m_image.height()};
    // A band's PageSize is set before it draws, since the same view can be drawn for other pages
    // of other sizes.
    view.Draw(canvas);
}

// Draws the shapes with an XOR pen, so the same list drawn again on unchanged pixels removes them.
// This call neither records nor forgets shapes; ShowShapes and EraseShapes keep m_shapes in step
// with the image.
void TfrDesignerPage::XorShapes(const std::vector<TXorShape> &shapes)
{
    if (shapes.empty() || m_image.isNull())
        return;
    TQtCanvas canvas(&m_image);
    for (const TXorShape &s : shapes) {
        canvas.Pen = TPen{s.Color, s.Width, TPenStyle::psSolid, TPenMode::pmXor};
        canvas.Brush = TBrush{s.Color, TBrushStyle::bsSolid};
        switch (s.Form) {
        case TXorShape::Dot:
            canvas.Pen.Style = TPenStyle::psClear;
            // A dot is a small filled square around its point with no outline, e.g. a point at
            // (100,50) gives the rectangle (98,48)-(104,54).
            canvas.Rectangle(s.R.Left - 2, s.R.Top - 2, s.R.Left + 4, s.R.Top + 4);
            break;
        case TXorShape::Frame:
            canvas.Brush.Style = TBrushStyle::bsClear;
            canvas.Rectangle(s.R);
            break;
        case TXorShape::Block:
            canvas.Rectangle(s.R);
            break;
        // A line runs from (Left,Top) to (Right,Bottom), so its rectangle can be inverted to keep
        // the direction.
        case TXorShape::Line:
            canvas.MoveTo(s.R.Left, s.R.Top);
            canvas.LineTo(s.R.Right, s.R.Bottom);
            break;
        }
    }
    update();
}

// Shapes shown here stay on the image until EraseShapes removes them. If the pixels beneath are
// repainted in between, XOR-ing them again would not restore the image.
void TfrDesignerPage::ShowShapes(std::vector<TXorShape> shapes)
{
    XorShapes(shapes);
    m_shapes.insert(m_shapes.end(), shapes.begin(), shapes.end());
}

// Only shapes of the given kind are XOR-ed away; shapes of other kinds stay drawn and recorded.
void TfrDesignerPage::EraseShapes(TXorShape::TKind kind)
{
    std::vector<TXorShape> gone;
    std::vector<TXorShape> rest;
    for (const TXorShape &s : m_shapes)
        (s.Kind == kind ? gone : rest).push_back(s);
    XorShapes(gone);
    m_shapes = std::move(rest);
}

bool TfrDesignerPage::Shown(TXorShape::TKind kind) const
{
    return std::any_of(m_shapes.begin(), m_shapes.end(), [kind](const TXorShape &s) { return s.Kind == kind; });
}

// Any old handles come off first, so calling this again never draws a handle twice.
void TfrDesignerPage::DrawMarks()
{
    EraseShapes(TXorShape::Mark);
    if (!m_form->Page)
        return;
    std::vector<TXorShape> marks;
    const auto &objects = m_form->Page->TemplateObjects;
    for (int i = 0; i < int(objects.size()); ++i) {
        const TfrView &v = *objects[i];
        if (!v.Selected)
            continue;
        // Example: Left 10, Top 20, Width 40, Height 30 gives corners (10,20), (50,20), (10,50),
        // (50,50), and for a single selection mid-edge handles (30,20), (30,50), (10,35), (50,35).
        const int x = v.Left, y = v.Top, w = v.Width, h = v.Height;
        const auto dot = [&marks](int px, int py, TColor c) {
            marks.push_back({TXorShape::Mark, TXorShape::Dot, {px, py, px, py}, c, 5});
        };
        dot(x, y, clWhite);
        dot(x + w, y, clWhite);
        dot(x, y + h, clWhite);
        // Only the object at RightBottom gets a teal corner; it is the corner PageMouseMove checks
        // for a group resize.
        dot(x + w, y + h, i == RightBottom ? clTeal : clWhite);
        // Mid-edge handles appear only for a single selection, the only case in which one edge can
        // be dragged on its own.
        if (m_selection.Count == 1) {
            dot(x + w / 2, y, clWhite);
            dot(x + w / 2, y + h, clWhite);
            dot(x, y + h / 2, clWhite);
            dot(x + w, y + h / 2, clWhite);
        }
    }
    ShowShapes(std::move(marks));
}

// Old outlines are erased first, so each call shows outlines for the selection as it is now.
void TfrDesignerPage::DrawOutlines()
{
    EraseShapes(TXorShape::Outline);
    if (!m_form->Page)
        return;
    std::vector<TXorShape> outlines;
    for (const auto &v : m_form->Page->TemplateObjects) {
        if (!v->Selected)
            continue;
        // The outline reaches one pixel past Width and Height, so an object of width 0, such as a
        // vertical line, gets a rectangle one pixel wide.
        const TRect r{v->Left, v->Top, v->Left + v->Width + 1, v->Top + v->Height + 1};
        // With InverseOutlines the whole area is XOR-filled with white, which inverts it.
        if (m_form->Options.InverseOutlines)
            outlines.push_back({TXorShape::Outline, TXorShape::Block, r, clWhite, 1});
        else if (r.Width() == 1 || r.Height() == 1)
            outlines.push_back({TXorShape::Outline, TXorShape::Line, {r.Left, r.Top, r.Right - 1, r.Bottom - 1},
                                clSilver, 1});
        else
            outlines.push_back({TXorShape::Outline, TXorShape::Frame, NormalizeRect(r), clSilver, 1});
    }
    ShowShapes(std::move(outlines));
}

// A frame 1 pixel or less across is drawn as a line from the raw, unnormalised rectangle, so a
// band dragged up or left still shows in its direction.
void TfrDesignerPage::DrawRubberRect(const TRect &r)
{
    const TRect n = NormalizeRect(r);
    if (n.Width() <= 1 || n.Height() <= 1)
        ShowShapes({{TXorShape::Rubber, TXorShape::Line, r, clSilver, 1}});
    else
        ShowShapes({{TXorShape::Rubber, TXorShape::Frame, n, clSilver, 1}});
}

void TfrDesignerPage::DrawRubberLine(const TRect &r)
{
    // The rubber line uses the width new lines will get, at least 1 pixel, and ends where
    // RubberLineEnd says.
    ShowShapes({{TXorShape::Rubber, TXorShape::Line, RubberLineEnd(r), clWhite, std::max(1, int(LastLineWidth))}});
}

void TfrDesignerPage::DrawSplitLine() { ShowShapes({{TXorShape::Rubber, TXorShape::Line, Split.Line, clSilver, 1}}); }

// Without a page, the bounds are reset: no RightBottom object, LeftTop at {10000,10000}, and the
// selection rectangle marked invalid. The `::` call below goes to the namespace-scope function of
// the same name, not back to this member.
void TfrDesignerPage::ComputeSelectionBounds()
{
    if (!m_form->Page) {
        RightBottom = -1;
        LeftTop = {10000, 10000};
        m_selection.RectValid = false;
        return;
    }
    ::ComputeSelectionBounds(*m_form->Page, m_selection, RightBottom, LeftTop);
}

// The region is built at the first grid step of a drag, before anything moves, so it holds where
// the selection was; DrawPage adds where the selected objects lie now. Repainting both clears the
// old place and draws the new one.
void TfrDesignerPage::RepaintSelection()
{
    if (m_selection.RegionStale)
        BuildSelectionRegion(*m_form->Page, m_selection);
    DrawPage(TopSelectedIndex(*m_form->Page), m_selection.Region);
}

// ShowRubberSize is set only while RefreshInfo runs, so the readout shows the rubber frame's size
// for this one refresh.
void TfrDesignerPage::ShowRubberInReadOut()
{
    m_selection.ShowRubberSize = true;
    m_form->RefreshInfo();
    m_selection.ShowRubberSize = false;
}

// Copies only the exposed part of the image; before any image exists the widget shows white.
void TfrDesignerPage::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    if (m_image.isNull()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    p.drawImage(e->rect().topLeft(), m_image, e->rect());
}

// ---------------------------------------------------------------- mouse

int TfrDesignerPage::HitTest(int x, int y) const
{
    const auto &objects = m_form->Page->TemplateObjects;
    for (int i = int(objects.size()) - 1; i >= 0; --i)
        if (Contains(objects[i]->GetRegion(false), x, y))
            return i;
    return -1;
}

void TfrDesignerPage::PageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // PageDblClick sets this flag when it opens an editor or hook, and mouseDoubleClickEvent then
    // calls this method; the flag swallows that one press.
    if (SkipMouseDown) {
        SkipMouseDown = false;
        return;
    }
    if (!m_form->Page)
        return;
    TfrPage &page = *m_form->Page;
    // A right click during a rubber-band drag removes the band from the image before its flag is
    // cleared.
    if (button == Qt::RightButton && Down && RubberBand)
        EraseRubber();
    RubberBand = false;
    // Handles come off while a press is handled; the end of this method or the release puts back
    // handles or outlines.
    EraseShapes(TXorShape::Mark);
    Down = true;

    const auto deselect = [&] {
        DeselectAll(page, m_selection);
        m_selection.Count = 0;
        RightBottom = -1;
        m_selection.LastClicked = nullptr;
        m_selection.RectValid = false;
    };
    // Ctrl with the left button, or any left press with an insertion tool, starts a rubber band
    // that is anchored at the press point.
    if (button == Qt::LeftButton && ((shift & Qt::ControlModifier) || m_cursor == TSurfaceCursor::Cross)) {
        RubberBand = true;
        if (m_cursor == TSurfaceCursor::Cross) {
            EraseRubber();
            const TPoint p = SnapToGrid(x, y, Grid());
            x = p.X;
            y = p.Y;
            // The preview frame from hovering is saved, so InsertionBox can use its size and a
            // kept tool can show it again after inserting.
            m_selection.SavedRect = m_selection.RubberRect;
        }
        m_selection.RubberRect = {x, y, x, y};
        deselect();
        return;
    }
    if (button == Qt::LeftButton && m_cursor == TSurfaceCursor::Pencil) {
        // With grid alignment on, the start point goes to an object corner when SnapToCorner finds
        // one; otherwise it is rounded to the grid.
        if (m_form->Options.GridAlign && !SnapToCorner(page, x, y, m_form->Options.GridSize)) {
            const TPoint p = RoundToGrid(x, y, Grid());
            x = p.X;
            y = p.Y;
        }
        m_selection.RubberRect = {x, y, x, y};
        deselect();
        LastX = x;
        LastY = y;
        return;
    }
    if (m_cursor == TSurfaceCursor::Default) {
        const int hit = HitTest(x, y);
        // A press on empty space clears the selection; with the left button it also starts a
        // rubber band to select by area.
        if (hit < 0) {
            DeselectAll(page, m_selection);
            m_selection.Count = 0;
            m_selection.LastClicked = nullptr;
            if (button == Qt::LeftButton) {
                RubberBand = true;
                m_selection.RubberRect = {x, y, x, y};
                m_form->SyncToolbars();
                return;
            }
        } else {
            TfrView *v = page.TemplateObjects[hit].get();
            bool kept = false;
            // Shift toggles the hit object, and Count goes up or down by one with it.
            if (shift & Qt::ShiftModifier) {
                v->Selected = !v->Selected;
                m_selection.Count += v->Selected ? 1 : -1;
            } else if (v->Selected) {
                kept = true;
            } else {
                DeselectAll(page, m_selection);
                v->Selected = true;
                m_selection.Count = 1;
            }
            // LastClicked must point at a selected object or be null. If a Shift toggle leaves one
            // object, it is the topmost selected object, which need not be the one just clicked.
            if (m_selection.Count == 0)
                m_selection.LastClicked = nullptr;
            else if (m_selection.Count == 1)
                m_selection.LastClicked = v->Selected ? v : page.TemplateObjects[TopSelectedIndex(page)].get();
            else if (m_selection.LastClicked && !m_selection.LastClicked->Selected)
                m_selection.LastClicked = nullptr;
            ComputeSelectionBounds();
            if (!kept)
                m_form->SyncToolbars();
        }
    }
    if (m_selection.Count == 0) {
        RightBottom = -1;
        m_selection.RectValid = false;
    }
    LastX = x;
    LastY = y;
    Moved = false;
    // Marking the region stale makes the first grid step of the drag rebuild it, and record the
    // undo step, before anything moves.
    m_selection.RegionStale = true;
    FirstMove = true;
    // A right press shows handles and the context menu at the click point; clearing Down makes
    // later moves count as hovering, not dragging.
    if (button == Qt::RightButton) {
        DrawMarks();
        Down = false;
        m_form->Popup1Popup();
        m_form->Popup1->popup(mapToGlobal(QPoint(x, y)));
    } else {
        DrawOutlines();
    }
}

void TfrDesignerPage::PageMouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    if (!m_form->Page)
        return;
    TfrPage &page = *m_form->Page;
    const TGrid grid = Grid();
    Moved = true;

    // Only a step that GridStep accepts counts as the start of the drag, so a press that moves
    // less than one step records no undo step.
    if (m_selection.RegionStale && Down && !RubberBand) {
        int dx = x - LastX, dy = y - LastY;
        if (GridStep(dx, dy, grid)) {
            BuildSelectionRegion(page, m_selection);
            // A drag that starts with nothing selected (the line tool) changes no object.
            if (m_selection.Count > 0)
                m_form->RecordUndo(ukModify);
        }
    }

    // With no button pressed, the move only picks the cursor, and with it the mode of the next
    // press, from the tool and what lies under the mouse.
    if (!Down) {
        const int tag = ToolTag();
        if (tag == gtLine) {
            PointerTool = true;
            SetSurfaceCursor(TSurfaceCursor::Pencil);
        } else if (tag < 0) {
            PointerTool = true;
            SetSurfaceCursor(TSurfaceCursor::Default);
        } else {
            PointerTool = false;
            // The preview frame is created once per tool pick; while the cursor stays Cross it is
            // only moved.
            if (m_cursor != TSurfaceCursor::Cross) {
                m_selection.RubberRect = InsertionPreview(x, y, tag == gtBand, width(), grid, LastFontSize);
                DrawRubberRect(m_selection.RubberRect);
                SetSurfaceCursor(TSurfaceCursor::Cross);
            }
        }
        if (!PointerTool) {
            EraseRubber();
            const TPoint p = SnapToGrid(x, y, grid);
            TRect &frame = m_selection.RubberRect;
            // The frame keeps its size and moves to the snapped point, e.g. a {0,0,100,20} frame
            // at snapped point (48,64) becomes {48,64,148,84}.
            frame = {p.X, p.Y, p.X + frame.Width(), p.Y + frame.Height()};
            DrawRubberRect(frame);
            ShowRubberInReadOut();
            return;
        }
        if (m_selection.Count == 1 && tag < 0) {
            SetSurfaceCursor(HandleCursor(*page.TemplateObjects[TopSelectedIndex(page)], x, y));
        } else if (m_selection.Count > 1) {
            if (RightBottom >= 0 && RightBottom < int(page.TemplateObjects.size())) {
                const TfrView &rb = *page.TemplateObjects[RightBottom];
                // For several selected objects, only the bottom-right corner of the RightBottom
                // object, within 2 pixels, offers a resize.
                if (AtHandle(rb.Left + rb.Width, rb.Top + rb.Height, x, y, 2))
                    SetSurfaceCursor(TSurfaceCursor::SizeNWSE);
            }
            // A shared edge is tested after the corner, so where both match, the split cursor
            // wins.
            if (FindSharedEdge(page, x, y, Split))
                SetSurfaceCursor(TSurfaceCursor::HSplit);
        }
        return;
    }

    if (RubberBand) {
        EraseRubber();
        if (m_cursor == TSurfaceCursor::Cross) {
            const TPoint p = SnapToGrid(x, y, grid);
            x = p.X;
            y = p.Y;
        }
        // The band's start corner stays where the press put it; the opposite corner follows the
        // mouse.
        m_selection.RubberRect = {m_selection.RubberRect.Left, m_selection.RubberRect.Top, x, y};
        DrawRubberRect(m_selection.RubberRect);
        if (m_cursor == TSurfaceCursor::Cross)
            ShowRubberInReadOut();
        return;
    }

    int dx = x - LastX, dy = y - LastY;
    if (m_cursor == TSurfaceCursor::Pencil) {
        if (!GridStep(dx, dy, grid))
            return;
        EraseRubber();
        m_selection.RubberRect.Right += dx;
        m_selection.RubberRect.Bottom += dy;
        DrawRubberLine(m_selection.RubberRect);
        // LastX and LastY advance only by the step taken, so any distance GridStep holds back is
        // counted on the next move.
        LastX += dx;
        LastY += dy;
        return;
    }
    if (m_selection.RectValid && PointerTool && m_cursor == TSurfaceCursor::HSplit) {
        // An edge split moves only sideways, so any vertical motion is dropped before the grid
        // step.
        dy = 0;
        if (!GridStep(dx, dy, grid))
            return;
        EraseRubber();
        Split.Line.Left += dx;
        Split.Line.Right += dx;
        DrawSplitLine();
        LastX += dx;
        return;
    }
    if (m_selection.RectValid && PointerTool && IsSizing(m_cursor)) {
        if (!GridStep(dx, dy, grid))
            return;
        EraseShapes(TXorShape::Outline);
        m_selection.RubberRect.Right += dx;
        m_selection.RubberRect.Bottom += dy;
        // RubberRect grows with the mouse, and ResizeInProportion rescales the selected objects
        // from SavedRect and LeftTop.
        ResizeInProportion(page, m_selection.RubberRect, m_selection.SavedRect, LeftTop);
        DrawOutlines();
        LastX += dx;
        LastY += dy;
        m_form->RefreshInfo();
        return;
    }
    if (!PointerTool)
        return;
    if (m_selection.Count > 0 && m_cursor == TSurfaceCursor::Default) {
        if (!GridStep(dx, dy, grid))
            return;
        // On the first real step of dragging a lone band, without Alt, the objects on the band
        // join the selection and move with it.
        if (FirstMove && m_selection.Count == 1 && (dx != 0 || dy != 0) && !(shift & Qt::AltModifier)) {
            const int i = TopSelectedIndex(page);
            if (page.TemplateObjects[i]->ReportObjectType == gtBand && SelectBandContents(page, m_selection) > 0) {
                // The step recorded for the band alone must cover what it carries.
                if (m_form->UndoList.Count() > 0) {
                    // The undo step recorded for the band alone is replaced by one that covers the
                    // added objects.
                    m_form->UndoList.TakeLast();
                    m_form->RecordUndo(ukModify);
                }
                BuildSelectionRegion(page, m_selection);
                m_form->SyncToolbars();
                ComputeSelectionBounds();
            }
        }
        FirstMove = false;
        EraseShapes(TXorShape::Outline);
        // Objects move in their own coordinates, but the image is not repainted during the drag;
        // only the outlines follow, and the release repaints.
        for (auto &v : page.TemplateObjects)
            if (v->Selected) {
                v->Left += dx;
                v->Top += dy;
            }
        DrawOutlines();
        LastX += dx;
        LastY += dy;
        m_form->RefreshInfo();
        return;
    }
    if (m_selection.Count == 1 && IsSizing(m_cursor)) {
        if (!GridStep(dx, dy, grid))
            return;
        EraseShapes(TXorShape::Outline);
        TfrView &v = *page.TemplateObjects[TopSelectedIndex(page)];
        // The corner picked at the first step is kept in ResizeCorner until the release resets it,
        // so a drag keeps working on the same corner.
        ResizeCorner = DecideResizeCorner(m_cursor, ResizeCorner, v, LastX, LastY);
        ResizeByCorner(v, ResizeCorner, dx, dy);
        DrawOutlines();
        LastX += dx;
        LastY += dy;
        m_form->RefreshInfo();
    }
}

void TfrDesignerPage::PageMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int, int)
{
    // Only the left button ends a drag; the right button's press already opened the menu.
    if (button != Qt::LeftButton || !m_form->Page)
        return;
    TfrPage &page = *m_form->Page;
    Down = false;
    EraseShapes(TXorShape::Outline);

    if (m_cursor == TSurfaceCursor::Cross) {
        PointerTool = true;
        EraseRubber();
        RubberBand = false;
        InsertObject();
        // KeepToolAfterInsert comes from Shift when the tool was picked. If it is set, the tool
        // stays active and the saved preview is shown again; otherwise the pointer button is
        // pressed and the cursor returns to default.
        if (KeepToolAfterInsert) {
            m_selection.RubberRect = m_selection.SavedRect;
            DrawRubberRect(m_selection.RubberRect);
        } else {
            m_form->Button(QStringLiteral("OB1"))->SetDown(true);
            SetSurfaceCursor(TSurfaceCursor::Default);
        }
        return;
    }
    if (m_cursor == TSurfaceCursor::Pencil) {
        EraseRubber();
        InsertLine();
        return;
    }
    if (RubberBand) {
        EraseRubber();
        RubberBand = false;
        RubberSelect(page, m_selection, m_selection.RubberRect);
        ComputeSelectionBounds();
        m_form->SyncToolbars();
        DrawMarks();
        return;
    }
    if (Moved && m_selection.RectValid && m_cursor == TSurfaceCursor::HSplit) {
        EraseRubber();
        // The shared edge moves by the distance the split line travelled from EdgeX.
        MoveSharedEdge(Split, Split.Line.Left - Split.EdgeX);
        ComputeSelectionBounds();
        RepaintSelection();
    } else if (Moved && m_selection.RectValid && IsSizing(m_cursor)) {
        RepaintSelection();
        ComputeSelectionBounds();
    } else if (!Moved) {
        DrawMarks();
    } else if (m_selection.Count == 1) {
        TfrView &v = *page.TemplateObjects[TopSelectedIndex(page)];
        // A single moved or resized object is normalised; AfterResize runs only when a handle was
        // dragged.
        NormalizeObject(v);
        if (IsSizing(m_cursor))
            v.AfterResize();
        RepaintSelection();
        m_form->RefreshInfo();
    } else if (m_selection.Count > 1) {
        RepaintSelection();
        ComputeSelectionBounds();
        m_form->RefreshInfo();
    } else {
        DrawMarks();
    }
    // These reset only when a left release reaches the end of this method; the insert, line and
    // rubber-band paths return before it.
    Moved = false;
    ResizeCorner = 0;
}

void TfrDesignerPage::InsertObject()
{
    TfrPage &page = *m_form->Page;
    const int tag = ToolTag();
    std::unique_ptr<TfrView> view;
    if (tag == gtBand) {
        // A negative band type means no type was chosen, and nothing is inserted.
        const int kind = ChooseBandType(page, m_form);
        if (kind >= 0) {
            view = CreateReportObject(gtBand);
            static_cast<TfrBandView &>(*view).SetBandType(kind);
        }
    } else if (tag == gtSubReport) {
        TfrReportDocument *report = CurrentDocument();
        if (report) {
            view = CreateReportObject(gtSubReport);
            // The subreport gets the index of the page that is about to be appended, which is the
            // page count before Add.
            static_cast<TfrSubReportView &>(*view).PageIndex = report->TemplatePages.Count();
            report->TemplatePages.Add();
            // The new tab is added with the tab bar's signals blocked, so adding it does not act
            // as a tab switch.
            const QSignalBlocker block(m_form->Tab1);
            m_form->Tab1->addTab(PageTabName(report->TemplatePages.Count() - 1));
        }
    } else if (tag >= 10 && tag - 10 < AddInClassCount) {
        // Tags from 10 up select add-in classes by position, e.g. tag 12 uses
        // AddInClassRegistry[2]; a tag past the registry inserts nothing.
        view = CreateReportObject(gtAddIn, AddInClassRegistry[tag - 10].ClassName);
    } else if (tag >= 0) {
        view = CreateReportObject(std::uint8_t(tag));
    }
    if (!view)
        return;
    view->CreateUniqueName();
    // Memo views count as text, so InsertionBox can size them from LastFontSize.
    const bool text = dynamic_cast<TfrMemoView *>(view.get()) != nullptr;
    PlaceView(*view, InsertionBox(m_selection.RubberRect, m_selection.SavedRect, text, Grid(), LastFontSize));
    ApplyNewObjectDefaults(*view);
    AddNewObject(std::move(view));
    if (m_form->Options.EditAfterInsert)
        m_form->EditObject();
}

void TfrDesignerPage::InsertLine()
{
    const TBox box = LineFromRubber(m_selection.RubberRect);
    // A click without a drag draws nothing.
    if (box.Width == 0 && box.Height == 0)
        return;
    std::unique_ptr<TfrView> view = CreateReportObject(gtLine);
    view->CreateUniqueName();
    PlaceView(*view, box);
    view->FrameWidth = LastLineWidth;
    view->FrameColor = LastFrameColor;
    AddNewObject(std::move(view));
}

// Selects the new object alone, keeps bands ordered, repaints it and records one insert step for
// undo.
void TfrDesignerPage::AddNewObject(std::unique_ptr<TfrView> view)
{
    TfrPage &page = *m_form->Page;
    EraseShapes(TXorShape::Mark);
    DeselectAll(page, m_selection);
    view->Selected = true;
    // The reference stays valid after push_back and OrderBands, since the vector holds owning
    // pointers and the view itself does not move.
    TfrView &added = *view;
    page.TemplateObjects.push_back(std::move(view));
    if (added.ReportObjectType == gtBand)
        OrderBands(page);
    m_selection.Count = 1;
    m_selection.LastClicked = &added;
    ComputeSelectionBounds();
    DrawPage(10000, added.GetRegion(true));
    // Drawing settles where a new object lies (a line takes its direction, a
    // band the page's width): repaint where it lies now as well.
    DrawPage(10000, added.GetRegion(true));
    m_form->SyncToolbars();
    m_form->RecordUndo(ukInsert);
}

// A double click with one object selected edits it; on an empty selection the hook registered as
// "PgB3" runs if it is set. With several objects selected nothing happens, and the press that
// follows is not skipped.
void TfrDesignerPage::PageDblClick()
{
    Down = false;
    if (m_selection.Count == 1) {
        SkipMouseDown = true;
        m_form->EditObject();
    } else if (m_selection.Count == 0) {
        SkipMouseDown = true;
        const auto hook = DesignerHooks.find(QStringLiteral("PgB3"));
        if (hook != DesignerHooks.end() && hook->second)
            hook->second(*m_form);
    }
}

void TfrDesignerPage::MouseLeave()
{
    // Only an insertion preview shown while hovering is removed. The frame is shifted by 10000 on
    // both axes, keeping its size, which the next hover reuses when it places the frame at the
    // mouse.
    if (!PointerTool && !Down) {
        EraseRubber();
        m_selection.RubberRect = {m_selection.RubberRect.Left - 10000, m_selection.RubberRect.Top - 10000, m_selection.RubberRect.Right - 10000,
                      m_selection.RubberRect.Bottom - 10000};
    }
}

// Qt's events go through the program's wrapper: an exception becomes a message.
void TfrDesignerPage::mousePressEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    GuardedCall([&] { PageMouseDown(e->button(), e->modifiers(), p.x(), p.y()); });
}

void TfrDesignerPage::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    GuardedCall([&] { PageMouseMove(e->modifiers(), p.x(), p.y()); });
}

void TfrDesignerPage::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    GuardedCall([&] { PageMouseUp(e->button(), e->modifiers(), p.x(), p.y()); });
}

void TfrDesignerPage::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    // Qt sends a double click in place of a second press, so the press logic runs here too, after
    // PageDblClick has had the chance to set SkipMouseDown.
    GuardedCall([&] {
        if (e->button() == Qt::LeftButton)
            PageDblClick();
        PageMouseDown(e->button(), e->modifiers(), p.x(), p.y());
    });
}

void TfrDesignerPage::leaveEvent(QEvent *)
{
    GuardedCall([&] { MouseLeave(); });
}

bool TfrDesignerPage::eventFilter(QObject *watched, QEvent *e)
{
    // Viewport resizes re-centre the page.
    if (e->type() == QEvent::Resize && m_form->ScrollBox1 && watched == m_form->ScrollBox1->viewport())
        PlacePage();
    else if (e->type() == QEvent::MouseButtonPress && watched->property("tag").toInt() >= 0) {
        auto *button = dynamic_cast<TfrSpeedButton *>(watched);
        // Picking a tool in group 1 records whether Shift was held, so the tool can stay active
        // after inserting. It also removes any old preview and resets the cursor, so the next
        // hover builds a preview for the new tool.
        if (button && button->isEnabled() && button->GroupIndex() == 1) {
            KeepToolAfterInsert = static_cast<QMouseEvent *>(e)->modifiers() & Qt::ShiftModifier;
            EraseRubber();
            SetSurfaceCursor(TSurfaceCursor::Default);
        }
    }
    // The event is passed on, so the button still receives its press.
    return QWidget::eventFilter(watched, e);
}

// Enables every group-1 button in Panel4. The button with a negative tag, the pointer, clears the
// kept tool and the preview when clicked; every other group-1 button is watched by eventFilter.
void TfrDesignerPage::ConnectObjectButtons()
{
    for (QWidget *w : m_form->Panel4->Controls()) {
        auto *b = dynamic_cast<TfrSpeedButton *>(w);
        if (!b || b->GroupIndex() != 1)
            continue;
        b->setEnabled(true);
        if (b->property("tag").toInt() < 0)
            b->OnClick = [this] {
                KeepToolAfterInsert = false;
                EraseRubber();
            };
        else
            b->installEventFilter(this);
    }
}
