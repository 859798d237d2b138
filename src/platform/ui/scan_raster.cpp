#include "platform/ui/scan_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

// A band holds about so many counters: small enough to stay in the
// processor's cache while every edge crossing it adds its rows.
constexpr std::size_t BandCells = 256 * 1024;
// Lines are added to a band until they have touched about as many cells
// as it holds (and at least so many), and the band is looked at again:
// once it is covered whole the rest of its pieces need no work, and a
// piece within strips of columns covered whole is passed by.
constexpr std::size_t LinesBatch = 65536;
constexpr int StripColumns = 16;

// The part of the segment a-b inside the rectangle (Liang and Barsky):
// false when none is; from and to are the parameters of its ends.
bool ClipSegment(const QPointF &a, const QPointF &b, const QRectF &r, double &from, double &to)
{
    from = 0;
    to = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const std::array<std::pair<double, double>, 4> sides{{{-dx, a.x() - r.left()},
                                                          {dx, r.right() - a.x()},
                                                          {-dy, a.y() - r.top()},
                                                          {dy, r.bottom() - a.y()}}};
    for (const auto &[p, q] : sides) {
        if (p == 0) {
            if (q < 0)
                return false;
            continue;
        }
        const double t = q / p;
        if (p < 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        if (from > to)
            return false;
    }
    return true;
}

QPointF At(const QPointF &a, const QPointF &b, double t) { return a + (b - a) * t; }

// Room for more in a list that outlines or lines are added to one by one:
// it grows by at least half again, so that each piece is copied a few
// times however many parts come.
template <typename T> void MakeRoom(std::vector<T> &list, std::size_t more)
{
    const std::size_t needed = list.size() + more;
    if (needed > list.capacity())
        list.reserve(std::max(needed, list.capacity() + list.capacity() / 2));
}

// The columns whose centres lie within [left, right] on a row of width
// columns, as +1 at the first and -1 after the last.
inline void AddSpan(std::int32_t *row, int width, double left, double right)
{
    if (!(left <= right))
        return;
    const double first = std::ceil(left - 0.5), last = std::floor(right - 0.5);
    if (last < 0 || first > width - 1 || first > last)
        return;
    const int c0 = first < 0 ? 0 : int(first);
    const int c1 = last > width - 1 ? width - 1 : int(last);
    ++row[c0];
    --row[c1 + 1];
}

// Where the row through y crosses a convex polygon: left > right when it misses.
template <std::size_t N>
void ConvexSpan(const std::array<QPointF, N> &p, std::size_t count, double y, double &left, double &right)
{
    left = std::numeric_limits<double>::infinity();
    right = -left;
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF &a = p[i], &b = p[(i + 1) % count];
        if (y < std::min(a.y(), b.y()) || y > std::max(a.y(), b.y()))
            continue;
        if (a.y() == b.y()) {
            left = std::min({left, a.x(), b.x()});
            right = std::max({right, a.x(), b.x()});
            continue;
        }
        const double x = a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
        left = std::min(left, x);
        right = std::max(right, x);
    }
}

} // namespace

TScanRaster::TScanRaster(const QRect &box, TMode mode) : m_box(box), m_mode(mode) {}

// The points moved into the box's coordinates; false when there is no box
// or a point lies nowhere.
bool TScanRaster::ToBox(std::initializer_list<QPointF *> points) const
{
    if (m_box.isEmpty())
        return false;
    for (QPointF *p : points) {
        *p -= QPointF(m_box.topLeft());
        if (!std::isfinite(p->x() + p->y()))
            return false;
    }
    return true;
}

void TScanRaster::AddOutline(const QPointF *points, std::size_t count)
{
    MakeRoom(m_pieces, count);
    for (std::size_t i = 0; i < count; ++i)
        AddEdge(points[i], points[(i + 1) % count]);
}

// Only the rows of the box count, and of each row only which pixels an
// edge lies left of: an edge is cut to the box's rows, its part left of
// the box stands as an upright edge just outside it, and its part right of
// the box goes.
void TScanRaster::AddEdge(QPointF a, QPointF b)
{
    if (!ToBox({&a, &b}) || a.y() == b.y())
        return;
    const double width = m_box.width(), height = m_box.height();
    double from = 0, to = 1;
    if (!ClipSegment(a, b, QRectF(QPointF(-1e300, -1), QPointF(1e300, height + 1)), from, to))
        return;
    const QPointF ca = At(a, b, from), cb = At(a, b, to);
    const double left = -1, right = width + 1;
    const auto keep = [this](QPointF p, QPointF q) {
        if (p.y() != q.y())
            m_pieces.push_back({float(p.x()), float(p.y()), float(q.x()), float(q.y())});
    };
    // The parameters where the edge crosses the box's left and right sides.
    const double dx = cb.x() - ca.x();
    const auto cross = [&](double x) { return dx == 0 ? -1.0 : (x - ca.x()) / dx; };
    std::array<double, 4> cuts{0, 1, std::clamp(cross(left), 0.0, 1.0), std::clamp(cross(right), 0.0, 1.0)};
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        if (cuts[i + 1] <= cuts[i])
            continue;
        QPointF p = At(ca, cb, cuts[i]), q = At(ca, cb, cuts[i + 1]);
        const double middle = (p.x() + q.x()) / 2;
        if (middle >= right)
            continue;
        if (middle <= left) {
            p.setX(left);
            q.setX(left);
        }
        p.setX(std::clamp(p.x(), left, right));
        q.setX(std::clamp(q.x(), left, right));
        keep(p, q);
    }
}

void TScanRaster::AddThinLine(const QPointF *points, std::size_t count, bool closed)
{
    m_thin = true;
    MakeRoom(m_pieces, count);
    for (std::size_t i = 0; i + 1 < count; ++i)
        AddThinPiece(points[i], points[i + 1]);
    if (closed && count > 2)
        AddThinPiece(points[count - 1], points[0]);
}

void TScanRaster::AddThinPiece(QPointF a, QPointF b)
{
    double from = 0, to = 1;
    if (!ToBox({&a, &b})
        || !ClipSegment(a, b, QRectF(QPointF(-1, -1), QPointF(m_box.width() + 1, m_box.height() + 1)), from, to))
        return;
    const QPointF p = At(a, b, from), q = At(a, b, to);
    m_pieces.push_back({float(p.x()), float(p.y()), float(q.x()), float(q.y())});
}

void TScanRaster::AddWideLine(const QPointF *points, std::size_t count, bool closed, const TWidePen &pen)
{
    m_pen = pen;
    const QTransform &t = pen.ToDevice;
    const double reach = pen.Join == TWidePen::TJoin::Miter ? std::max(std::numbers::sqrt2, pen.MiterLimit)
                                                            : std::numbers::sqrt2;
    m_reachX = pen.HalfWidth * std::hypot(t.m11(), t.m21()) * reach;
    m_reachY = pen.HalfWidth * std::hypot(t.m12(), t.m22()) * reach;
    // A point repeated makes no segment, as the painter strokes it; a line
    // of one point is not drawn.
    std::vector<QPointF> line;
    line.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (line.empty() || points[i] != line.back())
            line.push_back(points[i]);
    if (closed && line.size() > 1 && line.back() == line.front())
        line.pop_back();
    if (line.size() < 2)
        return;
    closed = closed && line.size() > 2;
    const std::size_t n = line.size(), segments = closed ? n : n - 1;
    MakeRoom(m_pieces, segments);
    MakeRoom(m_ends, segments);
    for (std::size_t i = 0; i < segments; ++i) {
        std::uint8_t flags = 0;
        if (i > 0 || closed)
            flags |= CornerAtA;
        if (i == 0 && !closed)
            flags |= CapAtA;
        if (i + 1 == segments && !closed)
            flags |= CapAtB;
        AddWidePiece(line[i > 0 ? i - 1 : n - 1], line[i], line[(i + 1) % n], flags);
    }
}

void TScanRaster::AddWidePiece(QPointF p, QPointF a, QPointF b, std::uint8_t flags)
{
    double from = 0, to = 1;
    const QRectF reach(QPointF(-m_reachX - 1, -m_reachY - 1),
                       QPointF(m_box.width() + m_reachX + 1, m_box.height() + m_reachY + 1));
    if (!ToBox({&p, &a, &b}) || !ClipSegment(a, b, reach, from, to))
        return;
    // An end cut off lies beyond the pen's reach of the box: its corner or
    // cap would show nowhere.
    if (from > 0)
        flags &= std::uint8_t(~(CornerAtA | CapAtA));
    if (to < 1)
        flags &= std::uint8_t(~CapAtB);
    const QPointF ca = At(a, b, from), cb = At(a, b, to);
    if (!(flags & CornerAtA))
        p = ca;
    m_pieces.push_back({float(ca.x()), float(ca.y()), float(cb.x()), float(cb.y())});
    m_ends.push_back({float(p.x()), float(p.y()), flags});
}

// The first and last box rows a piece can touch.
int TScanRaster::TopRow(std::size_t i) const
{
    const TPiece &piece = m_pieces[i];
    const double top = std::min(piece.Ay, piece.By);
    if (m_mode != TMode::Lines)
        return int(std::ceil(top - 0.5));
    if (m_thin)
        return int(std::floor(top)) - 1;
    return int(std::floor(std::min(top, double(m_ends[i].Py)) - m_reachY - 1));
}

int TScanRaster::BottomRow(std::size_t i) const
{
    const TPiece &piece = m_pieces[i];
    const double bottom = std::max(piece.Ay, piece.By);
    if (m_mode != TMode::Lines)
        return int(std::ceil(bottom - 0.5)) - 1;
    if (m_thin)
        return int(std::floor(bottom)) + 1;
    return int(std::ceil(std::max(bottom, double(m_ends[i].Py)) + m_reachY + 1));
}

// The piece's crossings of the rows first to last (box rows), into the
// band's counters from its row bandTop.
std::size_t TScanRaster::Accumulate(std::size_t i, int first, int last, int bandTop, std::int32_t *acc) const
{
    const TPiece &piece = m_pieces[i];
    const int width = m_box.width();
    const std::size_t stride = std::size_t(width) + 1;
    const double ax = piece.Ax, ay = piece.Ay, bx = piece.Bx, by = piece.By;
    if (m_mode != TMode::Lines) {
        // An edge: at each row, +1 or -1 for the pixels right of it.
        const std::int32_t wind = by > ay ? 1 : -1;
        const double slope = (bx - ax) / (by - ay);
        double x = ax + (first + 0.5 - ay) * slope;
        for (int r = first; r <= last; ++r, x += slope) {
            const double c = std::ceil(x - 0.5);
            const int col = c <= 0 ? 0 : c >= width ? width : int(c);
            acc[std::size_t(r - bandTop) * stride + std::size_t(col)] += wind;
        }
        return std::size_t(last - first + 1);
    }
    if (m_thin) {
        // A line of one pixel, as the painter draws one: along its longer
        // axis from the whole pixel nearest its start to before the one
        // nearest its end, at each a pixel, the one the line passes through
        // at that column's (or row's) own coordinate.
        const double dx = bx - ax, dy = by - ay;
        const auto put = [&](int r, int c) {
            if (c < 0 || c >= width || r < first || r > last)
                return;
            std::int32_t *row = acc + std::size_t(r - bandTop) * stride;
            ++row[c];
            --row[c + 1];
        };
        const auto nearest = [](double v) { return int(std::floor(v + 0.5)); };
        if (std::abs(dx) >= std::abs(dy)) {
            if (dx == 0)
                return 0;
            int c0 = nearest(std::min(ax, bx)), c1 = nearest(std::max(ax, bx)) - 1;
            const double slope = dy / dx;
            // Only the columns whose rows lie from first to last.
            if (slope != 0) {
                const double xa = ax + (first - ay) / slope, xb = ax + (last + 1 - ay) / slope;
                c0 = std::max(c0, int(std::floor(std::min(xa, xb))) - 1);
                c1 = std::min(c1, int(std::ceil(std::max(xa, xb))) + 1);
            }
            c0 = std::max(c0, 0);
            c1 = std::min(c1, width - 1);
            for (int c = c0; c <= c1; ++c)
                put(int(std::floor(ay + (c - ax) * slope)), c);
            return std::size_t(std::max(0, c1 - c0 + 1));
        }
        const int r0 = std::max(nearest(std::min(ay, by)), first), r1 = std::min(nearest(std::max(ay, by)) - 1, last);
        const double slope = dx / dy;
        for (int r = r0; r <= r1; ++r)
            put(r, int(std::floor(ax + (r - ay) * slope)));
        return std::size_t(std::max(0, r1 - r0 + 1));
    }

    // A segment of a wide pen: its body, and the corner or caps at its ends.
    const TWidePen &pen = m_pen;
    const QTransform &t = pen.ToDevice;
    const double h = pen.HalfWidth;
    // Device = linear(logical); its inverse brings device offsets back.
    const double m11 = t.m11(), m12 = t.m12(), m21 = t.m21(), m22 = t.m22();
    const double det = m11 * m22 - m12 * m21;
    if (det == 0 || !std::isfinite(det))
        return 0;
    const auto toDevice = [&](QPointF v) { return QPointF(m11 * v.x() + m21 * v.y(), m12 * v.x() + m22 * v.y()); };
    const auto toLogical = [&](QPointF v) {
        return QPointF((m22 * v.x() - m21 * v.y()) / det, (-m12 * v.x() + m11 * v.y()) / det);
    };
    const TEnds &ends = m_ends[i];
    const QPointF a(ax, ay), b(bx, by), p(ends.Px, ends.Py);
    const QPointF d = toLogical(b - a);
    const double length = std::hypot(d.x(), d.y());

    std::array<std::array<QPointF, 4>, 4> polygons{};
    std::array<std::size_t, 4> corners{};
    std::size_t shapes = 0;
    std::array<QPointF, 2> ellipses{};
    std::size_t round = 0;
    const auto roundAt = [&](QPointF at) { ellipses[round++] = at; };

    if (length > 0) {
        const QPointF along = d / length * h, across(-along.y(), along.x());
        const QPointF o = toDevice(across), e = toDevice(along);
        QPointF start = a, end = b;
        if (ends.Flags & CapAtA) {
            if (pen.Cap == TWidePen::TCap::Square)
                start -= e;
            else if (pen.Cap == TWidePen::TCap::Round)
                roundAt(a);
        }
        if (ends.Flags & CapAtB) {
            if (pen.Cap == TWidePen::TCap::Square)
                end += e;
            else if (pen.Cap == TWidePen::TCap::Round)
                roundAt(b);
        }
        polygons[shapes] = {start + o, end + o, end - o, start - o};
        corners[shapes++] = 4;
        if (ends.Flags & CornerAtA) {
            const QPointF before = toLogical(a - p);
            const double beforeLength = std::hypot(before.x(), before.y());
            if (pen.Join == TWidePen::TJoin::Round) {
                roundAt(a);
            } else if (beforeLength > 0) {
                const QPointF alongBefore = before / beforeLength * h, acrossBefore(-alongBefore.y(), alongBefore.x());
                // The corner's outer side, away from the turn.
                const double turn = before.x() * d.y() - before.y() * d.x();
                const double side = turn > 0 ? -1 : 1;
                const QPointF o1 = toDevice(acrossBefore * side), o2 = toDevice(across * side);
                const QPointF mid = acrossBefore + across;
                const double midLength = std::hypot(mid.x(), mid.y());
                // The miter's tip lies h / cos(half the turn) from the corner.
                const double cosHalf = midLength / (2 * h);
                if (pen.Join == TWidePen::TJoin::Miter && cosHalf > 0 && 1 / cosHalf <= pen.MiterLimit) {
                    const QPointF tip = toDevice(mid / midLength * (h / cosHalf) * side);
                    polygons[shapes] = {a, a + o1, a + tip, a + o2};
                    corners[shapes++] = 4;
                } else {
                    polygons[shapes] = {a, a + o1, a + o2, a};
                    corners[shapes++] = 3;
                }
            }
        }
    }

    // The ellipse the pen's circle becomes: |inverse(q)| <= h for q from its centre.
    const double i11 = m22 / det, i12 = -m21 / det, i21 = -m12 / det, i22 = m11 / det;
    const double qa = i11 * i11 + i21 * i21, qb = i11 * i12 + i21 * i22, qc = i12 * i12 + i22 * i22;
    for (int r = first; r <= last; ++r) {
        const double y = r + 0.5;
        std::int32_t *row = acc + std::size_t(r - bandTop) * stride;
        for (std::size_t s = 0; s < shapes; ++s) {
            double left, right;
            ConvexSpan(polygons[s], corners[s], y, left, right);
            AddSpan(row, width, left, right);
        }
        for (std::size_t k = 0; k < round; ++k) {
            const double dy = y - ellipses[k].y();
            const double half = qb * dy, disc = half * half - qa * (qc * dy * dy - h * h);
            if (disc < 0)
                continue;
            const double root = std::sqrt(disc);
            AddSpan(row, width, ellipses[k].x() + (-half - root) / qa, ellipses[k].x() + (-half + root) / qa);
        }
    }
    return std::size_t(last - first + 1) * (shapes + round);
}

// The columns a piece can touch on the rows first to last, widened by a
// pixel (and a wide pen's reach).
std::pair<int, int> TScanRaster::Columns(std::size_t i, int first, int last) const
{
    const TPiece &piece = m_pieces[i];
    double left = std::min(piece.Ax, piece.Bx), right = std::max(piece.Ax, piece.Bx);
    if (!m_thin) {
        left = std::min(left, double(m_ends[i].Px)) - m_reachX;
        right = std::max(right, double(m_ends[i].Px)) + m_reachX;
    } else if (piece.Ay != piece.By) {
        // Where the line meets the rows' top and bottom, within its ends.
        const double slope = (piece.Bx - piece.Ax) / (piece.By - piece.Ay);
        const double x0 = piece.Ax + (first - piece.Ay) * slope, x1 = piece.Ax + (last + 1 - piece.Ay) * slope;
        left = std::max(left, std::min(x0, x1));
        right = std::min(right, std::max(x0, x1));
    }
    return {int(std::floor(left)) - 1, int(std::ceil(right)) + 1};
}

void TScanRaster::Scan(const TBand &band) const
{
    const int width = m_box.width(), height = m_box.height();
    if (width <= 0 || height <= 0)
        return;
    const std::size_t stride = std::size_t(width) + 1;
    const int bandRows = int(std::clamp<std::size_t>(BandCells / stride, 1, std::size_t(height)));

    // The pieces in the order of their first rows (a counting sort).
    std::vector<std::uint32_t> starts(std::size_t(height) + 1, 0);
    std::vector<std::int32_t> tops(m_pieces.size()), bottoms(m_pieces.size());
    std::size_t used = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const int top = std::max(TopRow(i), 0), bottom = std::min(BottomRow(i), height - 1);
        tops[i] = top <= bottom ? top : -1;
        bottoms[i] = bottom;
        if (tops[i] >= 0) {
            ++starts[std::size_t(top) + 1];
            ++used;
        }
    }
    for (std::size_t r = 1; r < starts.size(); ++r)
        starts[r] += starts[r - 1];
    std::vector<std::uint32_t> order(used);
    {
        std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t i = 0; i < m_pieces.size(); ++i)
            if (tops[i] >= 0)
                order[next[std::size_t(tops[i])]++] = std::uint32_t(i);
    }

    std::vector<std::int32_t> acc(stride * std::size_t(bandRows));
    std::vector<std::uint8_t> covered(std::size_t(width) * std::size_t(bandRows));
    std::vector<std::uint32_t> active;
    std::size_t next = 0;
    for (int bandTop = 0; bandTop < height; bandTop += bandRows) {
        const int rows = std::min(bandRows, height - bandTop), bandLast = bandTop + rows - 1;
        while (next < order.size() && starts[std::size_t(bandLast) + 1] > next)
            active.push_back(order[next++]);
        std::fill(acc.begin(), acc.begin() + std::ptrdiff_t(stride * std::size_t(rows)), 0);
        std::fill(covered.begin(), covered.begin() + std::ptrdiff_t(std::size_t(width) * std::size_t(rows)), 0);
        // Strips of columns of the band covered whole.
        std::vector<std::uint8_t> full(std::size_t((width + StripColumns - 1) / StripColumns), 0);
        // Counted pieces become covered pixels: lines by any piece over a
        // pixel, outlines by the winding around it.
        const auto resolve = [&]() {
            std::size_t count = 0;
            for (int r = 0; r < rows; ++r) {
                std::int32_t *row = acc.data() + std::size_t(r) * stride;
                std::uint8_t *out = covered.data() + std::size_t(r) * std::size_t(width);
                std::int32_t sum = 0;
                for (int c = 0; c < width; ++c) {
                    sum += row[c];
                    const bool in = m_mode == TMode::Lines ? sum > 0 : m_mode == TMode::OddEven ? (sum & 1) != 0 : sum != 0;
                    out[c] |= std::uint8_t(in);
                    count += out[c];
                }
                if (m_mode == TMode::Lines)
                    std::fill(row, row + stride, 0);
            }
            if (m_mode == TMode::Lines)
                for (std::size_t k = 0; k < full.size(); ++k) {
                    const int from = int(k) * StripColumns, to = std::min(width, from + StripColumns);
                    bool whole = true;
                    for (int r = 0; r < rows && whole; ++r) {
                        const std::uint8_t *out = covered.data() + std::size_t(r) * std::size_t(width);
                        whole = std::find(out + from, out + to, 0) == out + to;
                    }
                    full[k] = whole;
                }
            return count == std::size_t(width) * std::size_t(rows);
        };
        const std::size_t batch = std::max(LinesBatch, std::size_t(width) * std::size_t(rows));
        std::size_t touched = 0;
        for (const std::uint32_t i : active) {
            const int first = std::max(tops[i], bandTop), last = std::min(bottoms[i], bandLast);
            if (first > last)
                continue;
            if (m_mode == TMode::Lines) {
                const auto [left, right] = Columns(i, first, last);
                const int from = std::clamp(left, 0, width - 1) / StripColumns;
                const int to = std::clamp(right, 0, width - 1) / StripColumns;
                if (right >= 0 && left < width
                    && std::all_of(full.begin() + from, full.begin() + to + 1, [](std::uint8_t f) { return f != 0; }))
                    continue;
            }
            touched += Accumulate(i, first, last, bandTop, acc.data());
            if (m_mode == TMode::Lines && touched >= batch) {
                touched = 0;
                if (resolve())
                    break;
            }
        }
        resolve();
        band(bandTop, rows, covered.data(), width);
        std::erase_if(active, [&](std::uint32_t i) { return bottoms[i] <= bandLast; });
    }
}

void TScanRaster::ScanRuns(const TRow &found) const
{
    const int width = m_box.width(), height = m_box.height();
    if (width <= 0 || height <= 0)
        return;
    TRuns runs;
    // Each edge crosses each of its rows once.
    std::vector<std::int32_t> tops(m_pieces.size()), bottoms(m_pieces.size());
    double crossings = 0;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        tops[i] = std::max(TopRow(i), 0);
        bottoms[i] = std::min(BottomRow(i), height - 1);
        crossings += std::max(0, bottoms[i] - tops[i] + 1);
    }
    // A crossing sorted into its row costs about as much as a few pixels.
    if (m_mode == TMode::Lines || crossings * 16 > double(width) * height) {
        Scan([&](int top, int rows, const std::uint8_t *covered, int stride) {
            for (int r = 0; r < rows; ++r) {
                const std::uint8_t *cells = covered + std::size_t(r) * std::size_t(stride);
                runs.clear();
                for (int c = 0; c < width;) {
                    const auto *on = static_cast<const std::uint8_t *>(std::memchr(cells + c, 1, std::size_t(width - c)));
                    if (!on)
                        break;
                    const int from = int(on - cells);
                    const auto *off = static_cast<const std::uint8_t *>(std::memchr(on, 0, std::size_t(width - from)));
                    c = off ? int(off - cells) : width;
                    runs.emplace_back(from, c);
                }
                found(top + r, runs);
            }
        });
        return;
    }
    std::vector<std::uint32_t> order;
    order.reserve(m_pieces.size());
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
        if (tops[i] <= bottoms[i])
            order.push_back(std::uint32_t(i));
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return tops[a] < tops[b]; });
    std::vector<std::uint32_t> active;
    // Where each edge crosses the row: the first pixel right of it, and its winding.
    std::vector<std::pair<int, std::int32_t>> crossing;
    std::size_t next = 0;
    for (int r = 0; r < height; ++r) {
        while (next < order.size() && tops[order[next]] <= r)
            active.push_back(order[next++]);
        std::erase_if(active, [&](std::uint32_t i) { return bottoms[i] < r; });
        runs.clear();
        if (!active.empty()) {
            crossing.clear();
            for (const std::uint32_t i : active) {
                const TPiece &piece = m_pieces[i];
                const double ax = piece.Ax, ay = piece.Ay, bx = piece.Bx, by = piece.By;
                const double x = ax + (r + 0.5 - ay) * ((bx - ax) / (by - ay));
                const double c = std::ceil(x - 0.5);
                crossing.emplace_back(c <= 0 ? 0 : c >= width ? width : int(c), by > ay ? 1 : -1);
            }
            std::sort(crossing.begin(), crossing.end());
            std::int32_t sum = 0;
            int from = -1;
            for (std::size_t k = 0; k < crossing.size();) {
                const int at = crossing[k].first;
                for (; k < crossing.size() && crossing[k].first == at; ++k)
                    sum += crossing[k].second;
                const bool in = m_mode == TMode::OddEven ? (sum & 1) != 0 : sum != 0;
                if (in && from < 0) {
                    from = at;
                } else if (!in && from >= 0) {
                    if (at > from)
                        runs.emplace_back(from, at);
                    from = -1;
                }
            }
            if (from >= 0 && from < width)
                runs.emplace_back(from, width);
        }
        found(r, runs);
    }
}
