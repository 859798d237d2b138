#pragma once
// Windows metafiles built record by record, for tests of the player, of
// picture sizes and of the windows that show pictures.
#include <QtCore/QByteArray>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QtEndian>
#include <QtGui/QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

// Little-endian values appended to a byte array.
class TLeBytes
{
public:
    TLeBytes &U16(int v) { return Put<quint16>(static_cast<quint16>(v)); }
    TLeBytes &U32(std::int64_t v) { return Put<quint32>(static_cast<quint32>(v)); }
    TLeBytes &F32(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, sizeof bits);
        return Put<quint32>(bits);
    }
    TLeBytes &Words(std::initializer_list<int> words)
    {
        for (int w : words)
            U16(w);
        return *this;
    }
    TLeBytes &Longs(std::initializer_list<std::int64_t> values)
    {
        for (std::int64_t v : values)
            U32(v);
        return *this;
    }
    TLeBytes &Raw(const QByteArray &bytes)
    {
        Bytes += bytes;
        return *this;
    }
    // Zeros up to a multiple of n bytes.
    TLeBytes &Pad(int n)
    {
        while (Bytes.size() % n)
            Bytes += '\0';
        return *this;
    }
    QByteArray Bytes;

private:
    template <class T> TLeBytes &Put(T v)
    {
        const T le = qToLittleEndian(v);
        Bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
        return *this;
    }
};

// A bottom-up 24-bit bitmap of one colour (0x00BBGGRR), header and pixels.
inline QByteArray SolidDib(int width, int height, std::uint32_t color)
{
    TLeBytes dib;
    dib.Longs({40, width, height}).Words({1, 24}).Longs({0, 0, 0, 0, 0, 0});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            dib.Raw(QByteArray(1, char((color >> 16) & 0xFF)) + char((color >> 8) & 0xFF) + char(color & 0xFF));
        dib.Pad(4);
    }
    return dib.Bytes;
}

// A bottom-up 24-bit bitmap of the colours given (0x00BBGGRR), top row first.
inline QByteArray Dib24(int width, int height, std::initializer_list<std::uint32_t> topDown)
{
    const std::vector<std::uint32_t> colors(topDown);
    TLeBytes dib;
    dib.Longs({40, width, height}).Words({1, 24}).Longs({0, 0, 0, 0, 0, 0});
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colors[size_t(y * width + x)];
            dib.Raw(QByteArray(1, char((c >> 16) & 0xFF)) + char((c >> 8) & 0xFF) + char(c & 0xFF));
        }
        dib.Pad(4);
    }
    return dib.Bytes;
}

// A bottom-up 32-bit bitmap with opacity, its colours multiplied by it
// (0xAARRGGBB each), top row first: the bitmaps of alpha blends.
inline QByteArray Dib32(int width, int height, std::initializer_list<std::uint32_t> topDown)
{
    const std::vector<std::uint32_t> colors(topDown);
    TLeBytes dib;
    dib.Longs({40, width, height}).Words({1, 32}).Longs({0, 0, 0, 0, 0, 0});
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            dib.U32(colors[size_t(y * width + x)]);
    return dib.Bytes;
}

// An 8 x 8 two-colour bitmap, a byte a row (top row first, the leftmost
// pixel in the high bit), with its black and white colour table: header
// and table, then the rows.
struct TMonoDib
{
    QByteArray Info;
    QByteArray Bits;
};

inline TMonoDib MonoDib(std::initializer_list<int> rows)
{
    const std::vector<int> r(rows);
    TLeBytes info, bits;
    info.Longs({40, 8, 8}).Words({1, 1}).Longs({0, 0, 0, 0, 2, 0}).Longs({0, 0xFFFFFF});
    for (int y = 7; y >= 0; --y)
        bits.Raw(QByteArray(1, char(r[size_t(y)]))).Pad(4);
    return {info.Bytes, bits.Bytes};
}

class TWmfBuilder
{
public:
    // A record of 16-bit words, or of the bytes given (padded to a word).
    TWmfBuilder &Record(int function, std::initializer_list<int> words)
    {
        TLeBytes params;
        params.Words(words);
        return Record(function, params.Bytes);
    }
    TWmfBuilder &Record(int function, QByteArray params)
    {
        if (params.size() % 2)
            params += '\0';
        TLeBytes r;
        r.U32(3 + params.size() / 2).U16(function).Raw(params);
        m_records += r.Bytes;
        return *this;
    }
    // Bytes as they are: damaged records.
    TWmfBuilder &Raw(const QByteArray &bytes)
    {
        m_records += bytes;
        return *this;
    }

    TWmfBuilder &Window(int x, int y, int width, int height)
    {
        return Record(0x020B, {y, x}).Record(0x020C, {height, width});
    }
    TWmfBuilder &Pen(int style, int width, std::uint32_t color)
    {
        return Record(0x02FA, {style, width, 0, int(color & 0xFFFF), int(color >> 16)});
    }
    TWmfBuilder &Brush(int style, std::uint32_t color, int hatch = 0)
    {
        return Record(0x02FC, {style, int(color & 0xFFFF), int(color >> 16), hatch});
    }
    // escapement in tenths of a degree counter-clockwise.
    TWmfBuilder &Font(int height, int charset, const QByteArray &face, int escapement = 0)
    {
        TLeBytes p;
        p.Words({height, 0, escapement, escapement, 400, 0, charset << 8, 0, 0}).Raw(face + '\0');
        return Record(0x02FB, p.Bytes);
    }
    TWmfBuilder &Select(int index) { return Record(0x012D, {index}); }
    TWmfBuilder &Delete(int index) { return Record(0x01F0, {index}); }
    TWmfBuilder &Rectangle(int l, int t, int r, int b) { return Record(0x041B, {b, r, t, l}); }
    TWmfBuilder &Ellipse(int l, int t, int r, int b) { return Record(0x0418, {b, r, t, l}); }
    TWmfBuilder &Polygon(std::initializer_list<QPoint> points)
    {
        TLeBytes p;
        p.U16(int(points.size()));
        for (const QPoint &pt : points)
            p.Words({pt.x(), pt.y()});
        return Record(0x0324, p.Bytes);
    }
    TWmfBuilder &MoveTo(int x, int y) { return Record(0x0214, {y, x}); }
    TWmfBuilder &LineTo(int x, int y) { return Record(0x0213, {y, x}); }
    TWmfBuilder &TextOut(int x, int y, const QByteArray &text)
    {
        TLeBytes p;
        p.U16(int(text.size())).Raw(text).Pad(2).Words({y, x});
        return Record(0x0521, p.Bytes);
    }
    TWmfBuilder &ExcludeClipRect(int l, int t, int r, int b) { return Record(0x0415, {b, r, t, l}); }
    TWmfBuilder &IntersectClipRect(int l, int t, int r, int b) { return Record(0x0416, {b, r, t, l}); }
    TWmfBuilder &TextColor(std::uint32_t color) { return Record(0x0209, {int(color & 0xFFFF), int(color >> 16)}); }
    TWmfBuilder &BkColor(std::uint32_t color) { return Record(0x0201, {int(color & 0xFFFF), int(color >> 16)}); }
    // A brush of a two-colour device bitmap, 8 x 8, a byte a row (top row
    // first), each row a 16-bit word as the format keeps it.
    TWmfBuilder &PatternBrush(std::initializer_list<int> rows, int height = 8)
    {
        TLeBytes p;
        p.Words({0, 8, height, 2}).Raw(QByteArray(1, char(1)) + char(1)).U32(0).Raw(QByteArray(18, '\0'));
        for (int row : rows)
            p.Raw(QByteArray(1, char(row)) + '\0');
        return Record(0x01F9, p.Bytes);
    }
    TWmfBuilder &StretchDib(const QRect &dest, const QByteArray &dib, int srcWidth, int srcHeight)
    {
        TLeBytes p;
        p.U32(0x00CC0020).Words({0, srcHeight, srcWidth, 0, 0, dest.height(), dest.width(), dest.y(), dest.x()}).Raw(dib);
        return Record(0x0F43, p.Bytes);
    }

    // A plain WMF: the header of nine words, the records and the end record.
    QByteArray Plain(int objects) const
    {
        const QByteArray body = m_records + QByteArray::fromHex("030000000000");
        TLeBytes h;
        h.Words({1, 9, 0x0300}).U32((18 + body.size()) / 2).U16(objects).U32(0).U16(0);
        return h.Bytes + body;
    }
    // The same after a placeable header with the box and units per inch given.
    QByteArray Placeable(const QRect &box, int inch, int objects) const
    {
        TLeBytes h;
        h.U32(0x9AC6CDD7u).U16(0).Words({box.left(), box.top(), box.left() + box.width(), box.top() + box.height(), inch})
            .U32(0);
        int sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum ^= qFromLittleEndian<quint16>(h.Bytes.constData() + i);
        h.U16(sum);
        return h.Bytes + Plain(objects);
    }

private:
    QByteArray m_records;
};

class TEmfBuilder
{
public:
    TEmfBuilder &Record(std::uint32_t type, const QByteArray &params)
    {
        TLeBytes r;
        r.U32(type).U32(8 + params.size()).Raw(params);
        m_records += r.Bytes;
        ++m_count;
        return *this;
    }
    TEmfBuilder &Record(std::uint32_t type, std::initializer_list<std::int64_t> values)
    {
        TLeBytes p;
        p.Longs(values);
        return Record(type, p.Bytes);
    }
    TEmfBuilder &Raw(const QByteArray &bytes)
    {
        m_records += bytes;
        return *this;
    }

    TEmfBuilder &Pen(int handle, int style, int width, std::uint32_t color)
    {
        return Record(38, {handle, style, width, 0, color});
    }
    TEmfBuilder &Brush(int handle, int style, std::uint32_t color, int hatch = 0)
    {
        return Record(39, {handle, style, color, hatch});
    }
    TEmfBuilder &Font(int handle, int height, const QString &face)
    {
        TLeBytes p;
        p.Longs({handle, height, 0, 0, 0, 400}).Longs({0, 0});
        for (int i = 0; i < 32; ++i)
            p.U16(i < face.size() ? face[i].unicode() : 0);
        return Record(82, p.Bytes);
    }
    TEmfBuilder &Select(std::int64_t handle) { return Record(37, {handle}); }
    TEmfBuilder &Rectangle(int l, int t, int r, int b) { return Record(43, {l, t, r, b}); }
    TEmfBuilder &Ellipse(int l, int t, int r, int b) { return Record(42, {l, t, r, b}); }
    // A record of 16-bit points after its bounds and their count.
    TEmfBuilder &Points16(std::uint32_t type, const std::vector<QPoint> &points)
    {
        TLeBytes p;
        p.Longs({0, 0, 0, 0, std::int64_t(points.size())});
        for (const QPoint &pt : points)
            p.Words({pt.x(), pt.y()});
        return Record(type, p.Bytes);
    }
    TEmfBuilder &Polygon16(const std::vector<QPoint> &points) { return Points16(86, points); }
    // Polygons of 16-bit points in one record (POLYPOLYGON16).
    TEmfBuilder &PolyPolygon16(const std::vector<std::vector<QPoint>> &polygons)
    {
        TLeBytes p;
        std::int64_t total = 0;
        for (const std::vector<QPoint> &polygon : polygons)
            total += std::int64_t(polygon.size());
        p.Longs({0, 0, 0, 0, std::int64_t(polygons.size()), total});
        for (const std::vector<QPoint> &polygon : polygons)
            p.U32(std::int64_t(polygon.size()));
        for (const std::vector<QPoint> &polygon : polygons)
            for (const QPoint &pt : polygon)
                p.Words({pt.x(), pt.y()});
        return Record(91, p.Bytes);
    }
    TEmfBuilder &MoveTo(int x, int y) { return Record(27, {x, y}); }
    TEmfBuilder &LineTo(int x, int y) { return Record(54, {x, y}); }
    // With advances, each character's from the one before to the next.
    TEmfBuilder &TextOutW(int x, int y, const QString &text, const std::vector<int> &advances = {})
    {
        TLeBytes p;
        // bounds, graphics mode, scales, reference, count, string offset,
        // options, rectangle, offset of the advances (none: 0)
        const std::int64_t dxAt = advances.empty() ? 0 : 8 + 68 + (2 * text.size() + 3) / 4 * 4;
        p.Longs({0, 0, 0, 0, 1, 0, 0, x, y, text.size(), 8 + 68, 0, 0, 0, 0, 0, dxAt});
        for (QChar c : text)
            p.U16(c.unicode());
        p.Pad(4);
        for (int dx : advances)
            p.U32(dx);
        return Record(84, p.Bytes);
    }
    TEmfBuilder &SaveDC() { return Record(33, QByteArray()); }
    TEmfBuilder &RestoreDC(int which = -1) { return Record(34, {which}); }
    // The world transform set (mode 4), or multiplied before (2) or after (3).
    TEmfBuilder &WorldTransform(const QTransform &t, int mode = 4)
    {
        TLeBytes p;
        p.F32(float(t.m11())).F32(float(t.m12())).F32(float(t.m21())).F32(float(t.m22())).F32(float(t.dx()))
            .F32(float(t.dy())).U32(mode);
        return Record(36, p.Bytes);
    }
    TEmfBuilder &TextColor(std::uint32_t color) { return Record(24, {color}); }
    TEmfBuilder &BkColor(std::uint32_t color) { return Record(25, {color}); }
    // A pen of ExtCreatePen: style bits, width, colour and the user style's
    // dash and gap lengths.
    TEmfBuilder &ExtPen(int handle, int style, int width, std::uint32_t color, std::initializer_list<int> dashes = {})
    {
        TLeBytes p;
        p.Longs({handle, 0, 0, 0, 0, style, width, 0, color, 0, std::int64_t(dashes.size())});
        for (int d : dashes)
            p.U32(d);
        return Record(95, p.Bytes);
    }
    // A pattern brush of a two-colour bitmap (CreateMonoBrush).
    TEmfBuilder &MonoBrush(int handle, const TMonoDib &dib)
    {
        TLeBytes p;
        p.Longs({handle, 2, 32, dib.Info.size(), 32 + dib.Info.size(), dib.Bits.size()}).Raw(dib.Info).Raw(dib.Bits);
        return Record(93, p.Bytes);
    }
    struct TVertex
    {
        int X, Y;
        std::uint32_t Color;
    };
    // Rectangles (mode 0 left to right, 1 top to bottom: two vertex numbers
    // each) or triangles (mode 2: three) shaded between their corners.
    TEmfBuilder &GradientFill(std::initializer_list<TVertex> vertices, std::initializer_list<int> shapes, int mode)
    {
        TLeBytes p;
        const int corners = mode == 2 ? 3 : 2;
        p.Longs({0, 0, 0, 0, std::int64_t(vertices.size()), std::int64_t(shapes.size()) / corners, mode});
        for (const TVertex &v : vertices)
            p.Longs({v.X, v.Y}).Words({int(v.Color & 0xFF) << 8, int((v.Color >> 8) & 0xFF) << 8,
                                       int((v.Color >> 16) & 0xFF) << 8, 0});
        for (int i : shapes)
            p.U32(i);
        return Record(118, p.Bytes);
    }
    // A bitmap (header of 40 bytes, no colour table) laid over the picture
    // with a constant opacity, and by its pixels' own when alpha is set.
    TEmfBuilder &AlphaBlend(const QRect &dest, const QByteArray &dib, int srcWidth, int srcHeight, int opacity,
                            bool alpha)
    {
        const std::int64_t blend = std::int64_t(opacity) << 16 | (alpha ? 1ll << 24 : 0);
        TLeBytes p;
        p.Longs({0, 0, 0, 0, dest.x(), dest.y(), dest.width(), dest.height(), blend, 0, 0})
            .F32(1).F32(0).F32(0).F32(1).F32(0).F32(0)
            .Longs({0, 0, 108, 40, 148, dib.size() - 40, srcWidth, srcHeight})
            .Raw(dib);
        return Record(114, p.Bytes);
    }
    // A region of rectangles (left, top, right, bottom; in the reference
    // device's pixels) combined with the clip; none with mode 5 takes the
    // clip away.
    TEmfBuilder &ClipRegion(std::initializer_list<QRect> rects, int mode)
    {
        TLeBytes p;
        if (rects.size() == 0)
            return Record(75, {0, mode});
        const std::int64_t count = std::int64_t(rects.size());
        p.Longs({32 + 16 * count, mode, 32, 1, count, 16 * count, 0, 0, 0, 0});
        for (const QRect &r : rects)
            p.Longs({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        return Record(75, p.Bytes);
    }
    TEmfBuilder &BeginPath() { return Record(59, QByteArray()); }
    TEmfBuilder &EndPath() { return Record(60, QByteArray()); }
    TEmfBuilder &SelectClipPath(int mode) { return Record(67, {mode}); }
    TEmfBuilder &IntersectClipRect(int l, int t, int r, int b) { return Record(30, {l, t, r, b}); }
    TEmfBuilder &ExcludeClipRect(int l, int t, int r, int b) { return Record(29, {l, t, r, b}); }
    TEmfBuilder &PolyBezier16(const std::vector<QPoint> &points) { return Points16(85, points); }
    TEmfBuilder &StretchDIBits(const QRect &dest, const QByteArray &dib, int srcWidth, int srcHeight)
    {
        TLeBytes p;
        p.Longs({0, 0, 0, 0, dest.x(), dest.y(), 0, 0, srcWidth, srcHeight, 80, 40, 120, dib.size() - 40, 0, 0x00CC0020,
                 dest.width(), dest.height()})
            .Raw(dib);
        return Record(81, p.Bytes);
    }

    // Header (bounds in pixels and frame in 0.01 mm, both inclusive; the
    // reference device), the records and the end record.
    QByteArray Bytes(const QRect &bounds, const QRect &frame, QSize devicePixels = {254, 254},
                     QSize deviceMillimeters = {254, 254}, int handles = 8) const
    {
        const QByteArray end = QByteArray::fromHex("0e00000014000000000000001000000014000000");
        TLeBytes h;
        h.Longs({1, 88, bounds.left(), bounds.top(), bounds.right(), bounds.bottom(), frame.left(), frame.top(),
                 frame.right(), frame.bottom(), 0x464D4520, 0x10000, 88 + m_records.size() + end.size(), m_count + 2})
            .Words({handles, 0})
            .Longs({0, 0, 0, devicePixels.width(), devicePixels.height(), deviceMillimeters.width(),
                    deviceMillimeters.height()});
        return h.Bytes + m_records + end;
    }

private:
    QByteArray m_records;
    int m_count = 0;
};

// Pictures whose clip records are most of what they hold.

// A placeable WMF of 1000 x 1000 units: a grid of rects small rectangles
// cut out of the clip, then a few filled shapes and lines over it all.
inline QByteArray ExcludingWmf(int rects)
{
    TWmfBuilder b;
    const int across = 60;
    for (int i = 0; i < rects; ++i) {
        const int x = 5 + (i % across) * 16, y = 5 + (i / across) * 16 % 990;
        b.ExcludeClipRect(x, y, x + 8 + i % 5, y + 8 + i % 3);
    }
    b.Pen(0, 3, 0).Select(0).Brush(0, 0x0000FF).Select(1).Rectangle(0, 0, 1000, 1000);
    b.Ellipse(100, 100, 900, 900);
    for (int k = 0; k < 10; ++k)
        b.MoveTo(0, k * 100).LineTo(1000, 1000 - k * 100);
    return b.Placeable(QRect(0, 0, 1000, 1000), 1440, 2);
}

// The points of CrossingClipsEmf's paths, in 1000 x 1000 units: each a
// start and three points a curve.
inline std::vector<std::vector<QPoint>> CrossingClipPoints(int paths, int curves)
{
    std::mt19937 rng(7500u + unsigned(paths));
    const auto any = [&rng] { return int(rng() % 1000); };
    std::vector<std::vector<QPoint>> all;
    for (int k = 0; k < paths; ++k) {
        std::vector<QPoint> points{{any(), any()}};
        for (int i = 0; i < 3 * curves; ++i)
            points.emplace_back(any(), any());
        all.push_back(std::move(points));
    }
    return all;
}

// An EMF of paths clips: each a closed run of Bézier curves that cross
// themselves (or, with lines, a polygon of as many corners as the curves
// have points), joined to the clip by XOR (or the mode given; the first
// path by firstMode when one is given), a filled rectangle drawn after each.
inline QByteArray CrossingClipsEmf(int paths, int curves = 12, int mode = 3, int firstMode = 0, bool lines = false)
{
    TEmfBuilder b;
    b.Select(0x80000008).Brush(1, 0, 0x00FF00).Select(1);
    const std::vector<std::vector<QPoint>> all = CrossingClipPoints(paths, curves);
    for (int k = 0; k < paths; ++k) {
        const std::vector<QPoint> &points = all[size_t(k)];
        b.BeginPath();
        if (lines)
            b.Polygon16(points);
        else
            b.PolyBezier16(points);
        b.EndPath().SelectClipPath(k == 0 && firstMode ? firstMode : mode);
        b.Rectangle(0, 0, 1000, 1000);
    }
    return b.Bytes(QRect(0, 0, 1000, 1000), QRect(0, 0, 26458, 26458), {1000, 1000}, {265, 265}, 2);
}

// An EMF over 1000 x 1000 units of clip paths each a closed run of Bézier
// curves through points at random that reach a tenth of the picture past
// its left and right edges (so crossing themselves thousands of times),
// joined to the clip by OR (or the mode given): the first onto no clip at
// all, or by firstMode when one is given; a filled rectangle drawn after
// each.
inline QByteArray WideClipsEmf(int paths, int curves = 700, int mode = 2, int firstMode = 0)
{
    std::mt19937 rng(9100u + unsigned(paths));
    TEmfBuilder b;
    b.Select(0x80000008).Brush(1, 0, 0x00FF00).Select(1);
    for (int k = 0; k < paths; ++k) {
        std::vector<QPoint> points;
        for (int i = 0; i <= 3 * curves; ++i)
            points.emplace_back(int(rng() % 1200) - 100, int(rng() % 900));
        points.back() = points.front();
        b.BeginPath().PolyBezier16(points).Record(61, QByteArray()).EndPath(); // CLOSEFIGURE
        b.SelectClipPath(k == 0 && firstMode ? firstMode : mode).Rectangle(0, 0, 1000, 1000);
    }
    return b.Bytes(QRect(0, 0, 1000, 1000), QRect(0, 0, 26458, 26458), {1000, 1000}, {265, 265}, 2);
}

// An EMF whose one gradient record shades the same triangle (the frame's
// top-left, top-right and bottom-left corners) again and again: from three
// vertices, or with strip from a vertex list of its own for each triangle
// (triangle k takes vertices k, k + 1 and k + 2, whose colours differ);
// with shift the strip's vertices stand up to that many units apart from
// the corners, so that no two triangles are the same.
inline QByteArray GradientTrianglesEmf(int triangles, bool strip = false, int shift = 0)
{
    TLeBytes p;
    const std::int64_t vertices = strip ? triangles + 2ll : 3;
    p.Longs({0, 0, 1000, 1000, vertices, triangles, 2});
    const QPoint corners[3] = {{0, 0}, {1000, 0}, {0, 1000}};
    for (std::int64_t i = 0; i < vertices; ++i) {
        const int shade = int(i * 7 % 256) << 8;
        const int off = shift ? int(i * 37 % (shift + 1)) : 0;
        p.Longs({corners[i % 3].x() + off, corners[i % 3].y() + off / 2}).Words({i % 3 == 0 ? 0xFF00 : shade, i % 3 == 1 ? 0xFF00 : 0,
                                                                  i % 3 == 2 ? 0xFF00 : shade, 0});
    }
    for (std::int64_t k = 0; k < triangles; ++k)
        for (std::int64_t c = 0; c < 3; ++c)
            p.U32(strip ? k + c : c);
    TEmfBuilder b;
    b.Record(118, p.Bytes);
    return b.Bytes(QRect(0, 0, 1000, 1000), QRect(0, 0, 26458, 26458), {1000, 1000}, {265, 265}, 2);
}

// An EMF of regions each joined to the clip by XOR, a few small squares of
// a grid each, a filled rectangle drawn after every drawEvery-th (and at
// the end).
inline QByteArray XorRegionsEmf(int regions, int drawEvery = 10)
{
    TEmfBuilder b;
    b.Select(0x80000008).Brush(1, 0, 0x0000FF).Select(1);
    for (int k = 0; k < regions; ++k) {
        const int x = (k * 37) % 97 * 10, y = (k * 53) % 89 * 11;
        b.ClipRegion({QRect(x, y, 14, 14), QRect((x + 500) % 990, y, 9, 9), QRect(x, (y + 400) % 980, 12, 7)}, 3);
        if ((k + 1) % drawEvery == 0 || k + 1 == regions)
            b.Rectangle(0, 0, 1000, 1000);
    }
    return b.Bytes(QRect(0, 0, 1000, 1000), QRect(0, 0, 26458, 26458), {1000, 1000}, {265, 265}, 2);
}

// A smooth-shaded surface over 1000 x 750 units (a margin of 20 round it)
// as chart and drawing programs write one: cells x cells squares of two
// triangles each, every triangle in a gradient record of its own (or all
// in one record), their corners' colours a hue by the surface's height.
inline QByteArray SurfaceEmf(int cells, bool recordEach = true)
{
    struct TCorner
    {
        int X, Y;
        std::uint32_t Color;
    };
    const auto at = [cells](int i, int j) {
        const double u = double(i) / cells, v = double(j) / cells;
        const double height = 0.5 + 0.5 * std::sin(u * 6.1) * std::cos(v * 4.3);
        const int hue = int(std::lround(240 * height));
        // A hue of full saturation, as 0x00BBGGRR.
        const int sector = hue / 60, rise = (hue % 60) * 255 / 60, fall = 255 - rise;
        const int rgb[6][3] = {{255, rise, 0}, {fall, 255, 0}, {0, 255, rise}, {0, fall, 255}, {rise, 0, 255}, {255, 0, fall}};
        const int *c = rgb[std::min(sector, 5)];
        return TCorner{int(std::lround(20 + u * 960)), int(std::lround(20 + v * 710)),
                       std::uint32_t(c[0]) | std::uint32_t(c[1]) << 8 | std::uint32_t(c[2]) << 16};
    };
    std::vector<std::array<TCorner, 3>> triangles;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            triangles.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
            triangles.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    TEmfBuilder b;
    const auto record = [&b, &triangles](size_t from, size_t to) {
        TLeBytes p;
        p.Longs({0, 0, 1000, 750, std::int64_t(3 * (to - from)), std::int64_t(to - from), 2});
        for (size_t k = from; k < to; ++k)
            for (const TCorner &c : triangles[k])
                p.Longs({c.X, c.Y}).Words({int(c.Color & 0xFF) << 8, int((c.Color >> 8) & 0xFF) << 8,
                                           int((c.Color >> 16) & 0xFF) << 8, 0});
        for (size_t k = 0; k < 3 * (to - from); ++k)
            p.U32(std::int64_t(k));
        b.Record(118, p.Bytes);
    };
    const size_t step = recordEach ? 1 : triangles.size();
    for (size_t k = 0; k < triangles.size(); k += step)
        record(k, std::min(triangles.size(), k + step));
    return b.Bytes(QRect(0, 0, 1000, 750), QRect(0, 0, 26458, 19843), {1000, 1000}, {265, 265}, 2);
}

// Points at random over 1000 x 750 units.
inline std::vector<QPoint> RandomPoints(int points, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<QPoint> all;
    all.reserve(size_t(points));
    for (int i = 0; i < points; ++i) {
        const int x = int(rng() % 1000);
        all.emplace_back(x, int(rng() % 750));
    }
    return all;
}

// An EMF over 1000 x 750 units of one record of 16-bit points at random
// (type 85 Bézier curves, 86 a polygon, 87 a line), drawn with a pen of
// the width given (0: a thin one; below 0: none) and an orange brush.
inline QByteArray RandomPointsEmf(std::uint32_t type, int points, int penWidth, unsigned seed = 21)
{
    TEmfBuilder b;
    if (penWidth < 0)
        b.Select(0x80000008);
    else
        b.Pen(1, 0, penWidth, 0xC80000).Select(1);
    b.Brush(2, 0, 0x00A0FF).Select(2).Points16(type, RandomPoints(points, seed));
    return b.Bytes(QRect(0, 0, 1000, 750), QRect(0, 0, 26458, 19843), {1000, 1000}, {265, 265}, 4);
}

// Pictures of one record (or one path) of very many parts, over 1000 x 750
// units.

// The corners of as many hexagons as asked in rows over the picture, each
// a run of six overlapping its neighbours', its top and bottom flat.
inline std::vector<std::vector<QPoint>> HexagonCorners(int count)
{
    const int across = int(std::ceil(std::sqrt(count * 4.0 / 3.0))), rows = (count + across - 1) / across;
    const double step = 1000.0 / (across + 0.5), height = 750.0 / rows;
    std::vector<std::vector<QPoint>> hexagons;
    hexagons.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double x = (i % across + 0.5 + (i / across % 2) * 0.5) * step, y = (i / across + 0.5) * height;
        std::vector<QPoint> corners;
        for (int k = 0; k < 6; ++k) {
            const double angle = k * 3.14159265358979 / 3;
            corners.emplace_back(int(std::lround(x + step * std::cos(angle))),
                                 int(std::lround(y + height * 1.3 * std::sin(angle))));
        }
        hexagons.push_back(std::move(corners));
    }
    return hexagons;
}

// The hexagons filled orange by one POLYPOLYGON16 record; or, with asClip,
// each a POLYGON16 record of a path that becomes the clip, a rectangle
// over the whole picture filled through it.
inline QByteArray HexagonsEmf(int count, bool asClip = false)
{
    const std::vector<std::vector<QPoint>> hexagons = HexagonCorners(count);
    TEmfBuilder b;
    b.Select(0x80000008).Brush(1, 0, 0x00A0FF).Select(1);
    if (asClip) {
        b.BeginPath();
        for (const std::vector<QPoint> &corners : hexagons)
            b.Polygon16(corners);
        b.EndPath().SelectClipPath(5).Rectangle(0, 0, 1000, 750);
    } else {
        b.PolyPolygon16(hexagons);
    }
    return b.Bytes(QRect(0, 0, 1000, 750), QRect(0, 0, 26458, 19843), {1000, 1000}, {265, 265}, 2);
}

// Lines of a random walk of points each over 1000 x 750 units, as a
// map's contours come.
inline std::vector<std::vector<QPoint>> WalkingLines(int lines, int points = 200, unsigned seed = 41)
{
    std::mt19937 rng(seed);
    std::vector<std::vector<QPoint>> all;
    for (int k = 0; k < lines; ++k) {
        std::vector<QPoint> walk{{int(rng() % 1000), int(rng() % 750)}};
        for (int i = 1; i < points; ++i) {
            const QPoint &last = walk.back();
            walk.emplace_back(std::clamp(last.x() + int(rng() % 41) - 20, 0, 999),
                              std::clamp(last.y() + int(rng() % 41) - 20, 0, 749));
        }
        all.push_back(std::move(walk));
    }
    return all;
}

// Records that make the lines (a POLYLINE16 record each) a path, the path
// the clip, and fill the picture blue through it.
inline TEmfBuilder &LinesClipRecords(TEmfBuilder &b, const std::vector<std::vector<QPoint>> &lines)
{
    b.Select(0x80000008).Brush(1, 0, 0xFF0000).Select(1).BeginPath();
    for (const std::vector<QPoint> &line : lines)
        b.Points16(87, line);
    return b.EndPath().SelectClipPath(5).Rectangle(0, 0, 1000, 750);
}

inline QByteArray PolylinesClipEmf(int lines)
{
    TEmfBuilder b;
    LinesClipRecords(b, WalkingLines(lines));
    return b.Bytes(QRect(0, 0, 1000, 750), QRect(0, 0, 26458, 19843), {1000, 1000}, {265, 265}, 2);
}

// Rectangles of a gradient record, from one corner to the other with the
// colour of each (0x00BBGGRR).
struct TShadedRect
{
    TEmfBuilder::TVertex From, To;
};

// At random over a picture of 1000 x 750 units and up to maxSide units a
// side (reaching past its right and bottom edges); or, with maxSide 0,
// tiles of a grid that covers the picture, none over another.
inline std::vector<TShadedRect> GradientRects(int count, int maxSide = 300, unsigned seed = 51)
{
    std::mt19937 rng(seed);
    const auto colour = [&rng] { return std::uint32_t(rng() % 0x1000000); };
    const int across = int(std::ceil(std::sqrt(count * 4.0 / 3.0)));
    std::vector<TShadedRect> rects;
    rects.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        TShadedRect r;
        if (maxSide > 0) {
            r.From = {int(rng() % 1000), int(rng() % 750), colour()};
            r.To = {r.From.X + 1 + int(rng() % std::uint32_t(maxSide)), r.From.Y + 1 + int(rng() % std::uint32_t(maxSide)),
                    colour()};
        } else {
            r.From = {i % across * 1000 / across, i / across * 1000 / across, colour()};
            r.To = {(i % across + 1) * 1000 / across, (i / across + 1) * 1000 / across, colour()};
        }
        rects.push_back(r);
    }
    return rects;
}

// One GRADIENTFILL record of the rectangles, shaded left to right (mode 0)
// or top to bottom (1), each over those before.
inline TEmfBuilder &GradientRectsRecord(TEmfBuilder &b, const std::vector<TShadedRect> &rects, int mode)
{
    TLeBytes p;
    const std::int64_t count = std::int64_t(rects.size());
    p.Longs({0, 0, 1000, 750, 2 * count, count, mode});
    for (const TShadedRect &r : rects)
        for (const TEmfBuilder::TVertex &v : {r.From, r.To})
            p.Longs({v.X, v.Y}).Words({int(v.Color & 0xFF) << 8, int((v.Color >> 8) & 0xFF) << 8,
                                       int((v.Color >> 16) & 0xFF) << 8, 0});
    for (std::int64_t i = 0; i < 2 * count; ++i)
        p.U32(i);
    return b.Record(118, p.Bytes);
}

// An EMF over 1000 x 750 units of one such record of rectangles.
inline QByteArray GradientRectsEmf(int count, int mode = 0, int maxSide = 300)
{
    TEmfBuilder b;
    GradientRectsRecord(b, GradientRects(count, maxSide), mode);
    return b.Bytes(QRect(0, 0, 1000, 750), QRect(0, 0, 26458, 19843), {1000, 1000}, {265, 265}, 2);
}

// Pictures whose parts lie on each other, touch or leave gaps.

// A star of 51 corners each 20 corners on round the circle, so that it
// crosses itself, over 1000 x 1000 units.
inline std::vector<QPoint> CrossedStar()
{
    std::vector<QPoint> corners;
    for (int k = 0; k < 51; ++k) {
        const double angle = 2 * 3.14159265358979 * (k * 20 % 51) / 51;
        corners.emplace_back(int(std::lround(500 + 450 * std::sin(angle))), int(std::lround(500 - 450 * std::cos(angle))));
    }
    return corners;
}

// An EMF over 1000 x 1000 units filled by the winding rule: a clip path,
// the crossed star (or, without star, a square standing on a corner),
// and a path of as many rectangles 200 x 800 units, each 600 / rects
// units right of the one before (all sharing their top and bottom lines,
// and lying on each other once they are closer than a unit), combined
// with it by mode (XOR unless given); a rectangle is filled through the
// clip and 20 lines drawn across it.
inline QByteArray ShiftedRectsClipEmf(int rects, int mode = 3, bool star = true)
{
    TEmfBuilder b;
    b.Record(19, {2}).Select(0x80000008).Brush(1, 0, 0x0080FF).Select(1).BeginPath();
    b.Polygon16(star ? CrossedStar() : std::vector<QPoint>{{500, 20}, {980, 500}, {500, 980}, {20, 500}});
    b.EndPath().SelectClipPath(5).BeginPath();
    for (int i = 0; i < rects; ++i) {
        const int x = 100 + i * 600 / rects;
        b.Rectangle(x, 100, x + 200, 900);
    }
    b.EndPath().SelectClipPath(mode).Rectangle(0, 0, 1000, 1000);
    b.Pen(2, 0, 8, 0x800000).Select(2);
    for (int k = 0; k < 20; ++k)
        b.MoveTo(0, k * 50).LineTo(1000, 1000 - k * 50);
    return b.Bytes(QRect(0, 0, 1000, 1000), QRect(0, 0, 26458, 26458), {1000, 1000}, {265, 265}, 4);
}

// A colour of its own for each number.
inline std::uint32_t Hue(int k)
{
    return std::uint32_t(k * 73 % 256) | std::uint32_t(k * 151 % 256) << 8 | std::uint32_t(k * 29 % 256) << 16;
}

// A comb over 1000 x 750 units: rectangles a unit wide from top to bottom
// at every other unit, 500 of them to a layer and the layers lying on
// each other, so that no row is ever covered whole.
inline std::vector<TShadedRect> CombRects(int count)
{
    std::vector<TShadedRect> rects;
    rects.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const int x = 2 * (k % 500);
        rects.push_back({{x, 0, Hue(k)}, {x + 1, 750, Hue(k + 1)}});
    }
    return rects;
}

// Bars a unit wide a unit apart over 2 * count units across, each from a
// height of its own down to the bottom of 1000 units, as a bar chart
// shades them.
inline std::vector<TShadedRect> BarRects(int count)
{
    std::vector<TShadedRect> rects;
    rects.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k)
        rects.push_back({{2 * k, 50 + k * 389 % 900, Hue(k)}, {2 * k + 1, 1000, Hue(k + 7)}});
    return rects;
}

// One gradient record of the rectangles (shaded left to right, or top to
// bottom with mode 1) on a picture of the size given in units.
inline QByteArray GradientRectsEmf(const std::vector<TShadedRect> &rects, QSize units, int mode = 0)
{
    TEmfBuilder b;
    GradientRectsRecord(b, rects, mode);
    const QSize frame(int(std::lround(units.width() * 26.458)), int(std::lround(units.height() * 26.458)));
    return b.Bytes(QRect(QPoint(0, 0), units), QRect(QPoint(0, 0), frame), {1000, 1000}, {265, 265}, 2);
}

// Pictures of many clips, each joined to a clip that stands.

// A closed outline of as many corners round the centre given, its radii
// rising and falling a few times round, as a mine's or a building's
// outline: a 16-bit polygon.
inline std::vector<QPoint> WavyOutline(QPointF centre, QSizeF radii, int corners, double wave, int waves = 5)
{
    std::vector<QPoint> points;
    for (int k = 0; k < corners; ++k) {
        const double angle = 2 * 3.14159265358979 * k / corners;
        const double r = 1 - wave + wave * std::cos(waves * angle);
        points.emplace_back(int(std::lround(centre.x() + radii.width() * r * std::cos(angle))),
                            int(std::lround(centre.y() + radii.height() * r * std::sin(angle))));
    }
    return points;
}

// The rooms of a plan of 4000 x 3000 units in rows: each an outline of
// as many corners round the middle of its cell (or, with corners 4, a
// rectangle leaving a gap to the next room), and its cell.
struct TPlanRoom
{
    std::vector<QPoint> Corners;
    QRect Cell; // left, top, right and bottom as a record gives them
};

inline std::vector<TPlanRoom> PlanRooms(int rooms, int corners = 24)
{
    const int across = int(std::ceil(std::sqrt(rooms * 4.0 / 3.0))), down = (rooms + across - 1) / across;
    const double width = 4000.0 / across, height = 3000.0 / down;
    const auto at = [](double v) { return int(std::lround(v)); };
    std::vector<TPlanRoom> plan;
    for (int i = 0; i < rooms; ++i) {
        const double left = (i % across) * width, top = (i / across) * height;
        TPlanRoom room;
        if (corners == 4)
            room.Corners = {{at(left + width * 0.1), at(top + height * 0.1)}, {at(left + width * 0.9), at(top + height * 0.1)},
                            {at(left + width * 0.9), at(top + height * 0.9)}, {at(left + width * 0.1), at(top + height * 0.9)}};
        else
            room.Corners = WavyOutline({left + width / 2, top + height / 2}, {width * 0.55, height * 0.55}, corners, 0.1, 3 + i % 3);
        room.Cell = QRect(QPoint(int(left), int(top)), QPoint(int(left + width), int(top + height)));
        plan.push_back(std::move(room));
    }
    return plan;
}

// The plan's outline: 60 corners over the picture.
inline std::vector<QPoint> PlanOutline() { return WavyOutline({2000, 1500}, {1950, 1450}, 60, 0.06); }

// A plan of 4000 x 3000 units as a mine's or a building's drawing holds
// one: its outline made the clip; then for each room, SAVEDC, the room's
// outline made the clip by mode (AND unless given), its cell filled (in
// one of two colours by turns) and outlined, a line across it, and
// RESTOREDC.
inline QByteArray PlanEmf(int rooms, int mode = 1, int corners = 24)
{
    TEmfBuilder b;
    b.Pen(1, 0, 4, 0x402000).Select(1).Brush(2, 0, 0xC0E0FF).Select(2).Brush(3, 0, 0x80FFC0);
    b.BeginPath().Polygon16(PlanOutline()).EndPath().SelectClipPath(5);
    int i = 0;
    for (const TPlanRoom &room : PlanRooms(rooms, corners)) {
        const QRect &c = room.Cell;
        b.SaveDC().BeginPath().Polygon16(room.Corners).EndPath().SelectClipPath(mode).Select(i++ % 2 ? 2 : 3);
        b.Rectangle(c.left(), c.top(), c.right(), c.bottom());
        b.MoveTo(c.left(), c.top()).LineTo(c.right(), c.bottom()).RestoreDC();
    }
    return b.Bytes(QRect(0, 0, 4000, 3000), QRect(0, 0, 105833, 79375), {1000, 1000}, {265, 265}, 4);
}

// Squares of 200 x 200 units at random over a picture of side units.
inline std::vector<QRect> RandomSquares(int squares, int side = 1000, unsigned seed = 61)
{
    std::mt19937 rng(seed);
    std::vector<QRect> all;
    for (int k = 0; k < squares; ++k) {
        const int x = int(rng() % std::uint32_t(side - 200));
        all.emplace_back(x, int(rng() % std::uint32_t(side - 200)), 200, 200);
    }
    return all;
}

// A star that crosses itself filled by the winding rule made the clip,
// then squares of 200 x 200 units at random over a picture of side units
// (RandomSquares) each a path joined to it by mode (XOR unless given),
// then one filled rectangle over it all.
inline QByteArray SquaresClipEmf(int squares, int mode = 3, int side = 1000)
{
    TEmfBuilder b;
    b.Record(19, {2}).Select(0x80000008).Brush(1, 0, 0x0080FF).Select(1).BeginPath();
    std::vector<QPoint> star = CrossedStar();
    for (QPoint &p : star)
        p = p * side / 1000;
    b.Polygon16(star).EndPath().SelectClipPath(5);
    for (const QRect &r : RandomSquares(squares, side))
        b.BeginPath()
            .Polygon16({r.topLeft(), {r.left() + 200, r.top()}, {r.left() + 200, r.top() + 200}, {r.left(), r.top() + 200}})
            .EndPath()
            .SelectClipPath(mode);
    b.Rectangle(0, 0, side, side);
    const int frame = int(std::lround(side * 26.458));
    return b.Bytes(QRect(0, 0, side, side), QRect(0, 0, frame, frame), {1000, 1000}, {265, 265}, 2);
}

// Rectangles 5 units wide over the full height of 1000 units, one every 2
// units from the left (or, with leftward, from the right of 5 * width
// units), each over part of the one before: a unit wide every 0.4 units
// under a world transform that narrows them five times, as a chart's fine
// steps come.
inline std::vector<TShadedRect> StripeRects(int count, int width, bool leftward = false)
{
    std::vector<TShadedRect> rects;
    rects.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const int x = leftward ? 5 * width - 5 - 2 * k : 2 * k;
        rects.push_back({{x, 0, Hue(k)}, {x + 5, 1000, Hue(k + 3)}});
    }
    return rects;
}

// One gradient record of StripeRects on a picture width units across,
// under the transform that narrows them.
inline QByteArray StripesEmf(int count, int width, bool leftward = false, int mode = 0)
{
    TEmfBuilder b;
    b.WorldTransform(QTransform::fromScale(0.2, 1));
    GradientRectsRecord(b, StripeRects(count, width, leftward), mode);
    const QSize units(width, 1000);
    const QSize frame(int(std::lround(units.width() * 26.458)), int(std::lround(units.height() * 26.458)));
    return b.Bytes(QRect(QPoint(0, 0), units), QRect(QPoint(0, 0), frame), {1000, 1000}, {265, 265}, 2);
}

// GradientRects' rectangles at random ordered by their left edges.
inline std::vector<TShadedRect> SortedGradientRects(int count, int maxSide = 300, unsigned seed = 51)
{
    std::vector<TShadedRect> rects = GradientRects(count, maxSide, seed);
    std::stable_sort(rects.begin(), rects.end(), [](const TShadedRect &a, const TShadedRect &b) { return a.From.X < b.From.X; });
    return rects;
}
