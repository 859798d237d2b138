#include "platform/ui/metafile_player.h"

#include "platform/codepage.h"
#include "platform/metafile.h"
#include "platform/ui/qt_canvas.h"
#include "platform/ui/scan_raster.h"

#include <QtCore/QtEndian>
#include <QtGui/QBrush>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPaintEngine>
#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
#include <QtGui/QRegion>
#include <QtGui/QTransform>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace {

// Limits that keep a damaged file from asking for the impossible.
constexpr int MaxSavedStates = 1024;
constexpr int MaxObjects = 65536;
constexpr int MaxDibSide = 32768;
constexpr std::int64_t MaxDibPixels = 64ll * 1024 * 1024;

// Clip paths are combined by a path clipper, or as the device pixels they
// cover where the result can differ from the clip (regions, whose cost
// stays near the rows and runs of the two there, never the device's). On
// an image, where the painter turns a clip path into pixels anyway, the
// clipper is given only paths whose sizes multiplied stay within
// MaxClipSizes, and what it forms is kept only while no larger than
// MaxClipPathSize (the path is drawn through for each shape after it,
// which costs more than a region of its pixels once it is larger); an
// intersection, only while it costs less than the pixels. On a printer or a
// PDF writer, which take a path as it is and a region as so many
// rectangles, the clipper is preferred. Its own cost grows with the
// square of the lines of the paths flattened and the points where they
// meet together (it looks through every piece again for each point it
// follows), which their sizes do not tell: one combination may cost it
// MaxClipStep of that, about a tenth of a second, and all of a play four
// times that. Past any of these the paths are combined as pixels. Clips
// given as rectangles and regions are always combined as regions.
constexpr std::int64_t MaxClipSizes = 25000;
constexpr std::int64_t MaxClipStep = 25000000;
constexpr std::int64_t MaxClipWork = 100000000;
// A clip path made of rectangles stops at this size. One made by joining
// paths (XOR) grows without a clipper, but the painter works through the
// whole of it for each shape drawn after: past this size, or twice the
// path a record joins to it when that is larger, it is combined as pixels.
constexpr std::int64_t MaxClipPathSize = 1000;
// What the pixels of paths cost to work out and draw through, in the
// clipper's measure: a row of a box, an element of a path flattened and
// cut to the box, and a row an edge crosses.
constexpr std::int64_t PixelRowCost = 40;
constexpr std::int64_t PixelElementCost = 8;
constexpr std::int64_t PixelCrossingCost = 50;
// A clip formed from pixels is worked out on at most so many of them; on a
// device of more (a printer's page) it is as much coarser.
constexpr double MaxClipPixels = 16.0 * 1024 * 1024;

// On images the player scan converts itself a path whose edges cross more
// rows of what the device shows than these (for a wide pen, each with the
// pen's height as well), and turns such a clip path into a region: the
// painter's own conversion costs each row an edge crosses times the edges
// crossing that row. So too the lines of a thin pen longer in pixels than
// LargeThinPixels: the painter passes every pixel of them however often,
// the player's stop costing where they cover a band of rows whole. Smaller
// paths, and any path on a printer or a PDF writer, go to the painter as
// they are.
constexpr double LargeFillRows = 400000;
constexpr double LargeWideRows = 200000;
constexpr double LargeThinPixels = 20000000;
// A path of fewer elements is no large one.
constexpr int SmallPath = 64;
// A clip region the painter would spread over more spans than this (its
// rectangles times its rows) is set on an image a band of rows at a time.
constexpr double MaxClipSpans = 65536;
// A large path flattened (its curves into lines within a quarter of a
// pixel) keeps at most so many points: past that its curves are flattened
// more coarsely, so that its memory stays bounded.
constexpr std::size_t MaxFlatPoints = 1024 * 1024;
// Dashes of a large path cut into at most so many pieces; a denser dash
// than a path of that many pieces can show is drawn solid.
constexpr std::size_t MaxDashes = 2 * 1024 * 1024;

// Shaded triangles are worked out at the device's pixels, on at most so
// many of them for one run of gradient records.
constexpr double MaxShadePixels = 4.0 * 1024 * 1024;
// Gradient rectangles are painted each from its own left edge on an image
// while that paints no more than so many times the pixels the device shows.
constexpr double MaxShadeSpread = 4;
// What shading one row of a gradient rectangle apart costs beyond its
// pixels, as so many pixels shaded.
constexpr double RowOverhead = 4096;
// What a printer or a PDF writer takes as pixels (shading, clips formed
// of pixels) is worked out at no more than so many dots an inch: finer
// than paper shows a shading, and no more than it needs to be kept.
constexpr double VectorPixelDpi = 300;

// A printer or a PDF writer is handed clip regions as they are while all
// those of a play hold no more than MaxVectorClipWork rectangles (each
// shape drawn through a region carries all of it into the file); past
// that, what is drawn through a region of more than MaxVectorClipRects
// goes onto an image of the pixels the clip leaves, laid on the page
// once the clip changes to a simpler one or the play ends.
constexpr int MaxVectorClipRects = 256;
constexpr std::int64_t MaxVectorClipWork = 65536;

// A text record's characters beyond so many are drawn only where their
// cells can show on the device.
constexpr int LongText = 256;

// How clip records combine the new area with the clip (RGN_*).
constexpr int RgnAnd = 1;
constexpr int RgnOr = 2;
constexpr int RgnXor = 3;
constexpr int RgnDiff = 4;
constexpr int RgnCopy = 5;

// Text alignment bits (TA_*), background modes, fill modes, options.
constexpr std::uint32_t TaUpdateCp = 1;
constexpr std::uint32_t TaHorizontal = 6; // TA_RIGHT 2, TA_CENTER 6
constexpr std::uint32_t TaRight = 2;
constexpr std::uint32_t TaVertical = 24;  // TA_BOTTOM 8, TA_BASELINE 24
constexpr std::uint32_t TaBottom = 8;
constexpr std::uint32_t EtoOpaque = 0x2;
constexpr std::uint32_t EtoClipped = 0x4;
constexpr std::uint32_t EtoGlyphIndex = 0x10;
constexpr std::uint32_t EtoNoRect = 0x100;
constexpr std::uint32_t EtoPdy = 0x2000;
constexpr int BkOpaque = 2;
constexpr int FillWinding = 2;

// Pen and brush styles.
constexpr int PsSolid = 0;
constexpr int PsDashDotDot = 4;
constexpr int PsNull = 5;
constexpr int PsUserStyle = 7;
constexpr int PsEndcapSquare = 0x100;
constexpr int PsEndcapFlat = 0x200;
constexpr int PsJoinBevel = 0x1000;
constexpr int PsJoinMiter = 0x2000;
constexpr int PsGeometric = 0x10000;
constexpr int BsNull = 1;
constexpr int BsHatched = 2;
constexpr int BsPattern = 3;
constexpr int BsDibPattern = 5;
constexpr int BsDibPatternPt = 6;

struct TGdiPen
{
    int Style = 0;
    double Width = 0; // logical units; 0 for one device pixel
    QColor Color = Qt::black;
    QList<qreal> Dashes;
    bool Null() const { return (Style & 0xF) == PsNull; }
};

// A pen made by CreatePen: dashes and dots are only drawn one pixel wide;
// a wider pen of those styles is solid.
TGdiPen SimplePen(int style, double width, const QColor &color)
{
    if (std::abs(width) > 1 && (style & 0xF) >= 1 && (style & 0xF) <= PsDashDotDot)
        style = (style & ~0xF) | PsSolid;
    return TGdiPen{style, width, color, {}};
}

struct TGdiBrush
{
    int Style = 0;
    QColor Color = Qt::white;
    int Hatch = 0;
    QImage Pattern;
    // A two-colour pattern whose colours come from the text and background
    // colours where it is used: 0 bits the text colour, 1 bits the background.
    bool Mono = false;
    bool Null() const { return Style == BsNull; }
};

struct TGdiFont
{
    QString Face = QStringLiteral("Arial");
    double Height = 0; // logical units: negative the em height, positive the cell
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Charset = 1;
    double Escapement = 0; // tenths of a degree counter-clockwise
};

// A palette or region: takes its slot in the table, draws nothing.
struct TGdiOther
{
};

using TGdiObject = std::variant<std::monostate, TGdiOther, TGdiPen, TGdiBrush, TGdiFont>;

// What SaveDC keeps.
struct TDcState
{
    TGdiPen Pen;
    TGdiBrush Brush;
    TGdiFont Font;
    QColor TextColor = Qt::black;
    QColor BkColor = Qt::white;
    int BkMode = BkOpaque;
    std::uint32_t TextAlign = 0;
    Qt::FillRule FillRule = Qt::OddEvenFill;
    int MapMode = 1;
    QPointF WindowOrg;
    QPointF WindowExt{1, 1};
    QPointF ViewportOrg;
    QPointF ViewportExt{1, 1};
    QTransform World;
    // The clip, in the painter's device coordinates: the region (what
    // rectangles made) and, when a path took part, that path as well.
    QRegion ClipRegion;
    std::optional<QPainterPath> ClipPath;
    // The pixels of ClipPath within what the device shows, once worked
    // out: shared by the states saved with the same path, so that a clip
    // given back by RestoreDC is not worked out again.
    std::shared_ptr<std::optional<QRegion>> ClipPathPixels;
    QPointF Position;
    bool Clockwise = false;
};

QColor ColorRef(std::uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// Text of 8-bit records in the font's character set. Russian and the
// system default read as 1251, the page of the systems these files come
// from; OEM as 866; the rest as Western 1252.
QString DecodeText(QByteArray bytes, int charset)
{
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    switch (charset) {
    case 1:
    case 204: return DecodeCp1251(bytes);
    case 255: return DecodeCp866(bytes);
    default: return DecodeCp1252(bytes);
    }
}

// Millimetres per logical unit of the fixed mapping modes; 0 for the others.
double MillimetersPerUnit(int mapMode)
{
    switch (mapMode) {
    case 2: return 0.1;
    case 3: return 0.01;
    case 4: return 0.254;
    case 5: return 0.0254;
    case 6: return 25.4 / 1440.0;
    default: return 0;
    }
}

// A device-independent bitmap (its header and colour table in info, its
// pixels in bits) decoded through an in-memory bitmap file. damaged is set
// when the header asks for more than there is.
QImage DibImage(const QByteArray &info, const QByteArray &bits, bool &damaged)
{
    if (info.size() < 12) {
        damaged = true;
        return {};
    }
    const auto u16 = [&info](int at) { return qFromLittleEndian<quint16>(info.constData() + at); };
    const auto u32 = [&info](int at) { return qFromLittleEndian<quint32>(info.constData() + at); };
    const std::uint32_t headerSize = u32(0);
    std::int64_t width = 0, height = 0;
    int bpp = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {
        width = u16(4);
        height = u16(6);
        bpp = u16(10);
    } else if (headerSize >= 40 && headerSize <= static_cast<std::uint32_t>(info.size())) {
        width = static_cast<qint32>(u32(4));
        height = static_cast<qint32>(u32(8));
        bpp = u16(14);
        compression = u32(16);
    } else {
        damaged = true;
        return {};
    }
    height = std::abs(height);
    if (width <= 0 || height <= 0 || width > MaxDibSide || height > MaxDibSide || width * height > MaxDibPixels
        || !(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) {
        damaged = true;
        return {};
    }
    // Uncompressed rows are padded to four bytes; a file that holds fewer
    // is cut short.
    if ((compression == 0 || compression == 3) && bits.size() < ((width * bpp + 31) / 32) * 4 * height) {
        damaged = true;
        return {};
    }
    QByteArray file("BM");
    const auto put32 = [&file](std::uint32_t v) {
        const quint32 le = qToLittleEndian(v);
        file.append(reinterpret_cast<const char *>(&le), 4);
    };
    put32(static_cast<std::uint32_t>(14 + info.size() + bits.size()));
    put32(0);
    put32(static_cast<std::uint32_t>(14 + info.size()));
    file += info;
    file += bits;
    return QImage::fromData(file, "BMP");
}

// A WMF's DIB as one block: split after its header and colour table.
QImage PackedDibImage(const QByteArray &dib, bool &damaged)
{
    if (dib.size() < 12) {
        damaged = true;
        return {};
    }
    const std::uint32_t headerSize = qFromLittleEndian<quint32>(dib.constData());
    qsizetype colors = 0;
    if (headerSize == 12) {
        const int bpp = qFromLittleEndian<quint16>(dib.constData() + 10);
        colors = bpp <= 8 ? (qsizetype{1} << bpp) * 3 : 0;
    } else if (headerSize >= 40 && dib.size() >= 40) {
        const int bpp = qFromLittleEndian<quint16>(dib.constData() + 14);
        const std::uint32_t compression = qFromLittleEndian<quint32>(dib.constData() + 16);
        const std::uint32_t used = qFromLittleEndian<quint32>(dib.constData() + 32);
        colors = (used ? qsizetype{used} : (bpp <= 8 ? qsizetype{1} << std::min(bpp, 8) : 0)) * 4;
        if (compression == 3 && headerSize == 40)
            colors += 12;
    } else {
        damaged = true;
        return {};
    }
    const qsizetype infoSize = headerSize + colors;
    if (infoSize > dib.size()) {
        damaged = true;
        return {};
    }
    return DibImage(dib.left(infoSize), dib.mid(infoSize), damaged);
}

// A two-colour bitmap as its bits, each pixel its colour's number, to be
// coloured where it is used (a decoder may reorder the colours by their
// lightness); a null image for a bitmap of more colours.
QImage MonoDibImage(const QByteArray &info, const QByteArray &bits)
{
    if (info.size() < 12)
        return {};
    const std::uint32_t headerSize = qFromLittleEndian<quint32>(info.constData());
    const bool core = headerSize == 12;
    if (!core && (headerSize < 40 || info.size() < 40))
        return {};
    const char *data = info.constData();
    const std::int64_t width = core ? qFromLittleEndian<quint16>(data + 4) : qFromLittleEndian<qint32>(data + 4);
    const std::int64_t height = core ? qFromLittleEndian<quint16>(data + 6) : qFromLittleEndian<qint32>(data + 8);
    const int bpp = qFromLittleEndian<quint16>(info.constData() + (core ? 10 : 14));
    const std::uint32_t compression = core ? 0 : qFromLittleEndian<quint32>(info.constData() + 16);
    const std::int64_t rows = std::abs(height), rowBytes = (width + 31) / 32 * 4;
    if (bpp != 1 || compression != 0 || width <= 0 || rows == 0 || width > MaxDibSide || rows > MaxDibSide
        || bits.size() < rowBytes * rows)
        return {};
    QImage image(int(width), int(rows), QImage::Format_Mono);
    for (int y = 0; y < rows; ++y)
        std::memcpy(image.scanLine(y), bits.constData() + (height > 0 ? rows - 1 - y : y) * rowBytes,
                    size_t((width + 7) / 8));
    return image;
}

// A 32-bit bitmap whose fourth byte is its opacity, its colours already
// multiplied by it, as alpha-blended bitmaps are stored; a null image for a
// bitmap of another kind or one cut short.
QImage AlphaDibImage(const QByteArray &info, const QByteArray &bits)
{
    if (info.size() < 40 || qFromLittleEndian<quint32>(info.constData()) < 40)
        return {};
    const std::int64_t width = qFromLittleEndian<qint32>(info.constData() + 4);
    const std::int64_t height = qFromLittleEndian<qint32>(info.constData() + 8);
    const int bpp = qFromLittleEndian<quint16>(info.constData() + 14);
    const std::uint32_t compression = qFromLittleEndian<quint32>(info.constData() + 16);
    const std::int64_t rows = std::abs(height);
    if (bpp != 32 || (compression != 0 && compression != 3) || width <= 0 || rows == 0 || width > MaxDibSide
        || rows > MaxDibSide || width * rows > MaxDibPixels || bits.size() < width * 4 * rows)
        return {};
    QImage image(int(width), int(rows), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < rows; ++y) {
        const char *row = bits.constData() + (height > 0 ? rows - 1 - y : y) * width * 4;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb v = qFromLittleEndian<quint32>(row + 4 * x);
            const int a = qAlpha(v); // a colour above its opacity is no premultiplied colour
            out[x] = qRgba(std::min(qRed(v), a), std::min(qGreen(v), a), std::min(qBlue(v), a), a);
        }
    }
    return image;
}

// Regions as one, joined (or, exclusive, joined by XOR) pairwise so that
// many cost little more than their size.
QRegion Merged(std::vector<QRegion> parts, bool exclusive = false)
{
    if (parts.empty())
        return {};
    while (parts.size() > 1) {
        std::vector<QRegion> merged;
        merged.reserve(parts.size() / 2 + 1);
        for (size_t i = 0; i + 1 < parts.size(); i += 2)
            merged.push_back(exclusive ? parts[i] ^ parts[i + 1] : parts[i] | parts[i + 1]);
        if (parts.size() % 2)
            merged.push_back(parts.back());
        parts = std::move(merged);
    }
    return parts.front();
}

// The composition of a blit's raster operation (its index byte): copy, and
// for the usual mask operations the blend that gives the same result on
// black-and-white masks, on printers as well as on images.
QPainter::CompositionMode BlitMode(std::uint32_t rop)
{
    switch ((rop >> 16) & 0xFF) {
    case 0x88: return QPainter::CompositionMode_Multiply;   // source AND destination
    case 0xEE: return QPainter::CompositionMode_Screen;     // source OR destination
    case 0x66: return QPainter::CompositionMode_Difference; // source XOR destination
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// A corner of a shaded shape.
struct TShadeVertex
{
    QPointF At;
    QColor Color;
};

// A triangle of a gradient record on the device, with its corners' colours.
struct TShadeTriangle
{
    std::array<QPointF, 3> P;
    std::array<QRgb, 3> C;
};

// A flattened piece of a path on the device: its points in turn, and
// whether it comes back to its first.
struct TPolyline
{
    std::vector<QPointF> Points;
    bool Closed = false;
};

// The pixels of an image that triangles cover for certain, row by row as
// runs, added last drawn first: tells whether a triangle can still show at
// any pixel, so that one that later ones hide is not drawn at all. The
// painter decides a pixel by its centre, within a small error: a triangle
// counts as covering a pixel whose centre lies that far inside it, and as
// perhaps touching one whose centre lies that far outside.
class TCoverage
{
public:
    explicit TCoverage(QSize size) : m_width(size.width()), m_rows(size_t(size.height())) {}

    // Adds the triangle; false when it can show nowhere.
    bool Add(const QPointF (&p)[3])
    {
        std::array<std::pair<double, double>, 3> corners{{{p[0].x(), p[0].y()}, {p[1].x(), p[1].y()}, {p[2].x(), p[2].y()}}};
        std::sort(corners.begin(), corners.end());
        if (m_seen.contains(corners)) // the very same triangle drawn again later
            return false;
        if (m_seen.size() < MaxSeen)
            m_seen.insert(corners);
        const double top = std::min({p[0].y(), p[1].y(), p[2].y()}), bottom = std::max({p[0].y(), p[1].y(), p[2].y()});
        const int first = std::max(0, int(std::floor(std::clamp(top, -1.0, 1e9) - 1)));
        const int last = std::min(int(m_rows.size()) - 1, int(std::ceil(std::clamp(bottom, -2.0, 1e9))));
        bool shows = false;
        for (int y = first; y <= last && !shows; ++y) {
            const auto [left, right] = Touched(p, y);
            shows = left <= right && !Covered(y, left, right);
        }
        if (!shows)
            return false;
        for (int y = first; y <= last; ++y) {
            const double above = y + 0.5 - Error, below = y + 0.5 + Error;
            const auto [l1, r1] = Span(p, above);
            const auto [l2, r2] = Span(p, below);
            if (l1 <= r1 && l2 <= r2)
                Cover(y, Pixel(std::ceil(std::max(l1, l2) + Error - 0.5)), Pixel(std::floor(std::min(r1, r2) - Error - 0.5)));
        }
        return true;
    }

private:
    static constexpr double Error = 1.0 / 16;
    // Triangles remembered to be told again at once.
    static constexpr size_t MaxSeen = 65536;

    int Pixel(double x) const { return int(std::clamp(x, -1.0, double(m_width))); }

    // Where the line at height y crosses the triangle; left > right when it misses.
    static std::pair<double, double> Span(const QPointF (&p)[3], double y)
    {
        double left = std::numeric_limits<double>::infinity(), right = -left;
        for (int i = 0; i < 3; ++i) {
            const QPointF &a = p[i], &b = p[(i + 1) % 3];
            if (y < std::min(a.y(), b.y()) || y > std::max(a.y(), b.y()))
                continue;
            const double x = a.y() == b.y() ? a.x() : a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
            left = std::min({left, x, a.y() == b.y() ? b.x() : x});
            right = std::max({right, x, a.y() == b.y() ? b.x() : x});
        }
        return {left, right};
    }

    // The pixels of row y the triangle may touch.
    std::pair<int, int> Touched(const QPointF (&p)[3], int y) const
    {
        const double above = y + 0.5 - Error, below = y + 0.5 + Error;
        auto [left, right] = Span(p, above);
        const auto take = [&left, &right](std::pair<double, double> span) {
            if (span.first <= span.second) {
                left = std::min(left, span.first);
                right = std::max(right, span.second);
            }
        };
        take(Span(p, below));
        for (const QPointF &corner : p)
            if (corner.y() > above && corner.y() < below)
                take({corner.x(), corner.x()});
        if (left > right)
            return {1, 0};
        const int from = std::max(0, Pixel(std::ceil(left - Error - 0.5)));
        const int to = std::min(m_width - 1, Pixel(std::floor(right + Error - 0.5)));
        return {from, to};
    }

    bool Covered(int y, int from, int to) const
    {
        const auto &runs = m_rows[size_t(y)];
        auto after = std::upper_bound(runs.begin(), runs.end(), from, [](int x, const auto &run) { return x < run.first; });
        return after != runs.begin() && std::prev(after)->second >= to;
    }

    void Cover(int y, int from, int to)
    {
        from = std::max(from, 0);
        to = std::min(to, m_width - 1);
        if (from > to)
            return;
        auto &runs = m_rows[size_t(y)];
        auto at = std::lower_bound(runs.begin(), runs.end(), from - 1, [](const auto &run, int x) { return run.second < x; });
        auto end = at;
        while (end != runs.end() && end->first <= to + 1) {
            from = std::min(from, end->first);
            to = std::max(to, end->second);
            ++end;
        }
        at = runs.erase(at, end);
        runs.insert(at, {from, to});
    }

    int m_width;
    std::vector<std::vector<std::pair<int, int>>> m_rows;
    std::set<std::array<std::pair<double, double>, 3>> m_seen;
};

// The cells of rows of pixels a region covers, row after row from the top
// (its rectangles come a band of rows at a time).
class TRegionRows
{
public:
    explicit TRegionRows(const QRegion &region) : m_region(region), m_next(m_region.begin()) {}

    // Marks with 1 the cells of row whose centres the region holds at
    // device row y, cell c lying at left + c / fine; the rest 0. Rows are
    // asked for from the top down.
    void Cells(int y, double left, double fine, std::vector<std::uint8_t> &row)
    {
        std::fill(row.begin(), row.end(), 0);
        while (m_next != m_region.end() && m_next->bottom() < y)
            ++m_next;
        const int width = int(row.size());
        for (QRegion::const_iterator k = m_next; k != m_region.end() && k->top() <= y; ++k) {
            const int from = std::max(0, int(std::ceil((k->left() - left) * fine - 0.5)));
            const int to = std::min(width, int(std::ceil((k->right() + 1 - left) * fine - 0.5)));
            if (from < to)
                std::fill(row.begin() + from, row.begin() + to, 1);
        }
    }

private:
    QRegion m_region;
    QRegion::const_iterator m_next;
};

// The cells of an area that rectangles taken one after another already
// cover: its lines (rows or columns) in slabs, lines that every rectangle
// covers alike, each slab a bitmap of the cells along it. A full word of a
// slab and a full slab point on to the next that is not full, so that a
// rectangle costs the slabs it spans and the cells it newly covers, never
// the rectangles that covered them before it.
class TSlabCover
{
public:
    TSlabCover(int slabs, int cells)
        : m_slabs(slabs), m_words((cells + 63) / 64), m_bits(std::size_t(slabs) * std::size_t(m_words)),
          m_nextWord(std::size_t(slabs) * std::size_t(m_words + 1)), m_nextSlab(std::size_t(slabs) + 1)
    {
        for (std::size_t s = 0; s < std::size_t(slabs); ++s)
            for (int w = 0; w <= m_words; ++w)
                m_nextWord[s * std::size_t(m_words + 1) + std::size_t(w)] = w;
        for (int s = 0; s <= slabs; ++s)
            m_nextSlab[std::size_t(s)] = s;
        // The cells past the last, covered from the start.
        if (const int spare = m_words * 64 - cells; spare > 0 && slabs > 0)
            for (int s = 0; s < slabs; ++s)
                Mark(s, m_words - 1, ~0ull << (64 - spare));
    }

    // The first slab from slab on that is not full; the count of slabs when none is.
    int Open(int slab) { return Find(m_nextSlab.data(), slab); }

    bool Full() const { return m_full == m_slabs; }

    // Appends to gaps the runs of cells from..to (first and last) of the
    // slab not covered yet, left to right, and covers them.
    void Take(int slab, int from, int to, std::vector<std::pair<int, int>> &gaps)
    {
        int *next = m_nextWord.data() + std::size_t(slab) * std::size_t(m_words + 1);
        const std::uint64_t *bits = m_bits.data() + std::size_t(slab) * std::size_t(m_words);
        const std::size_t given = gaps.size();
        for (int w = Find(next, from / 64); w <= to / 64; w = Find(next, w + 1)) {
            const int low = w == from / 64 ? from % 64 : 0, high = w == to / 64 ? to % 64 : 63;
            const std::uint64_t within = (~0ull >> (63 - high)) & (~0ull << low);
            for (std::uint64_t open = ~bits[w] & within; open;) {
                const int first = std::countr_zero(open);
                const std::uint64_t rest = ~open >> first;
                const int length = rest ? std::countr_zero(rest) : 64 - first;
                const int cell = w * 64 + first;
                if (gaps.size() > given && gaps.back().second == cell - 1)
                    gaps.back().second = cell + length - 1;
                else
                    gaps.emplace_back(cell, cell + length - 1);
                open &= length + first < 64 ? ~0ull << (first + length) : 0;
            }
            Mark(slab, w, within);
        }
    }

private:
    static int Find(int *next, int at)
    {
        while (next[at] != at) {
            next[at] = next[next[at]];
            at = next[at];
        }
        return at;
    }

    void Mark(int slab, int word, std::uint64_t cells)
    {
        std::uint64_t &bits = m_bits[std::size_t(slab) * std::size_t(m_words) + std::size_t(word)];
        if (bits == ~0ull || (bits |= cells) != ~0ull)
            return;
        int *next = m_nextWord.data() + std::size_t(slab) * std::size_t(m_words + 1);
        next[word] = word + 1;
        if (Find(next, 0) == m_words) {
            m_nextSlab[std::size_t(slab)] = slab + 1;
            ++m_full;
        }
    }

    int m_slabs;
    int m_words;
    std::vector<std::uint64_t> m_bits;
    std::vector<int> m_nextWord;
    std::vector<int> m_nextSlab;
    int m_full = 0;
};

// Where a rectangle shows: the number of the rectangle and the pixels.
struct TShownPart
{
    std::uint32_t Rect;
    QRect Pixels;
};

// Where each of the rectangles (device pixels within box, numbered in
// turn; an empty one shows nowhere) shows when they are painted in turn,
// each over those before: the parts of each, the last rectangle's first.
// They are worked out last first on a cover of the box whose slabs are
// its rows, or its columns when the rectangles span fewer of those, cut
// where a rectangle begins or ends; parts alike in slabs that follow each
// other make one.
std::vector<TShownPart> ShownParts(const std::vector<QRect> &pixels, const QRect &box)
{
    // The slab of each line along one side of the box, and the first line
    // of each slab (and one past the last).
    struct TSlabs
    {
        std::vector<int> Of, First;
    };
    const auto slabs = [&](bool rows) {
        const int length = rows ? box.height() : box.width(), origin = rows ? box.top() : box.left();
        std::vector<int> cut(std::size_t(length) + 1, 0);
        cut[0] = 1;
        for (const QRect &r : pixels)
            if (!r.isEmpty()) {
                cut[std::size_t((rows ? r.top() : r.left()) - origin)] = 1;
                cut[std::size_t((rows ? r.bottom() : r.right()) - origin + 1)] = 1;
            }
        TSlabs s;
        s.Of.resize(std::size_t(length));
        for (int i = 0; i < length; ++i) {
            if (cut[std::size_t(i)])
                s.First.push_back(i);
            s.Of[std::size_t(i)] = int(s.First.size()) - 1;
        }
        s.First.push_back(length);
        return s;
    };
    TSlabs across = slabs(true), down = slabs(false);
    const auto spans = [&](const TSlabs &s, bool rows) {
        double count = 0;
        for (const QRect &r : pixels)
            if (!r.isEmpty())
                count += s.Of[std::size_t(rows ? r.bottom() - box.top() : r.right() - box.left())]
                         - s.Of[std::size_t(rows ? r.top() - box.top() : r.left() - box.left())] + 1;
        return count;
    };
    const bool rows = spans(across, true) <= spans(down, false);
    const TSlabs &lines = rows ? across : down;
    // A rectangle as lines (first, last) and cells (first, last) from the
    // box's corner, and back.
    const auto onLines = [&](const QRect &r) {
        const QRect at = r.translated(-box.topLeft());
        return rows ? std::array{at.top(), at.bottom(), at.left(), at.right()}
                    : std::array{at.left(), at.right(), at.top(), at.bottom()};
    };
    const auto onDevice = [&](int firstLine, int lastLine, int firstCell, int lastCell) {
        return rows ? QRect(QPoint(firstCell, firstLine), QPoint(lastCell, lastLine)).translated(box.topLeft())
                    : QRect(QPoint(firstLine, firstCell), QPoint(lastLine, lastCell)).translated(box.topLeft());
    };
    TSlabCover cover(int(lines.First.size()) - 1, rows ? box.width() : box.height());
    std::vector<TShownPart> parts;
    std::vector<std::pair<int, int>> gaps, last;
    for (std::size_t i = pixels.size(); i-- > 0 && !cover.Full();) {
        if (pixels[i].isEmpty())
            continue;
        const auto [firstLine, lastLine, firstCell, lastCell] = onLines(pixels[i]);
        const int to = lines.Of[std::size_t(lastLine)];
        std::size_t band = parts.size();
        int previous = -2;
        for (int s = cover.Open(lines.Of[std::size_t(firstLine)]); s <= to; s = cover.Open(s + 1)) {
            gaps.clear();
            cover.Take(s, firstCell, lastCell, gaps);
            if (gaps.empty())
                continue;
            const int top = lines.First[std::size_t(s)], bottom = lines.First[std::size_t(s) + 1] - 1;
            if (s == previous + 1 && gaps == last) {
                for (std::size_t k = band; k < parts.size(); ++k) {
                    QRect &part = parts[k].Pixels;
                    if (rows)
                        part.setBottom(box.top() + bottom);
                    else
                        part.setRight(box.left() + bottom);
                }
            } else {
                band = parts.size();
                for (const auto &[from, till] : gaps)
                    parts.push_back({std::uint32_t(i), onDevice(top, bottom, from, till)});
            }
            previous = s;
            std::swap(gaps, last);
        }
    }
    return parts;
}

class TMetafilePlayer
{
public:
    TMetafilePlayer(QPainter &painter, const TMetafileHeader &header, const QRectF &frame, const QRectF &target)
        : m_painter(painter), m_header(header), m_frame(frame), m_target(target), m_outer(painter.transform())
    {
        m_wmf = header.Type == TMetafileType::Wmf;
        m_objects.resize(static_cast<size_t>(std::clamp(m_wmf ? header.ObjectCount : header.HandleCount, 0, MaxObjects)));
        // Nothing falls outside the target and the painter's own clip; the
        // state saved here is what each new clip of the picture starts from.
        const bool outerClipped = m_painter.hasClipping();
        const QRegion outerClip = outerClipped ? m_painter.clipRegion() : QRegion();
        m_rectOuter = !outerClipped || outerClip.rectCount() <= 1;
        m_painter.setClipRect(target, Qt::IntersectClip);
        m_painter.save();
        const QRectF whole = m_outer.mapRect(target);
        const auto down = [](double v) { return int(std::floor(std::clamp(v, -1e9, 1e9))); };
        const auto up = [](double v) { return int(std::ceil(std::clamp(v, -1e9, 1e9))); };
        m_whole = QRect(QPoint(down(whole.left()), down(whole.top())), QPoint(up(whole.right()), up(whole.bottom())));
        m_state.ClipRegion = QRegion(m_whole);
        // What of it the painter can show: shading is worked out for no more.
        m_visible = m_whole;
        if (m_painter.hasClipping())
            m_visible &= m_outer.mapRect(m_painter.clipBoundingRect()).toAlignedRect();
        if (const QPaintDevice *device = m_painter.device()) {
            m_visible &= QRect(0, 0, device->width(), device->height());
            m_dpi = std::max(device->logicalDpiX(), device->logicalDpiY());
        }
        // The pixels the painter's clip of a rectangle leaves: its edges
        // rounded to the nearest pixel edge, as it fills a rectangle.
        if (m_rectOuter && m_outer.type() <= QTransform::TxScale) {
            const auto near = [](double v) { return qRound(std::clamp(v, -1e9, 1e9)); };
            QRect shown(QPoint(near(whole.left()), near(whole.top())), QPoint(near(whole.right()) - 1, near(whole.bottom()) - 1));
            if (outerClipped)
                shown &= m_outer.map(outerClip).boundingRect();
            m_painterRect = shown & m_visible;
        }
        // Images are drawn on pixel by pixel; printers and PDF writers take
        // shapes as they are.
        m_raster = m_painter.paintEngine() && m_painter.paintEngine()->type() == QPaintEngine::Raster;
        m_toTarget = Map(frame.topLeft(), QPointF(frame.width(), frame.height()), target.topLeft(),
                         QPointF(target.width(), target.height()));
        if (m_wmf) {
            m_state.WindowOrg = frame.topLeft();
            m_state.WindowExt = QPointF(frame.width(), frame.height());
        }
        UpdateTransform();
    }

    ~TMetafilePlayer() { m_painter.restore(); }
    TMetafilePlayer(const TMetafilePlayer &) = delete;
    TMetafilePlayer &operator=(const TMetafilePlayer &) = delete;

    bool Record(TMetafileRecord &record)
    {
        const bool sound = m_wmf ? WmfRecord(static_cast<std::uint16_t>(record.Type), record.Params)
                                 : EmfRecord(record.Type, record.Params);
        return sound && record.Params.Ok() && !m_damaged;
    }

    // Draws what still waits to be drawn: the play has ended.
    void Finish()
    {
        Flush();
        FlushLayer();
    }

private:

    // ------------------------------------------------------------ mapping

    void UpdateTransform()
    {
        const TDcState &s = m_state;
        QTransform page;
        if (m_wmf) {
            page = Map(s.WindowOrg, s.WindowExt, m_target.topLeft(), QPointF(m_target.width(), m_target.height()));
        } else {
            // Logical space through the world transform and the mapping mode
            // to the reference device, whose frame lands on the target.
            QPointF window = s.WindowExt, viewport = s.ViewportExt;
            if (const double mm = MillimetersPerUnit(s.MapMode); mm > 0) {
                const QSizeF &px = m_header.DevicePixels, &size = m_header.DeviceMillimeters;
                window = QPointF(1, 1);
                viewport = size.width() > 0 && size.height() > 0
                               ? QPointF(px.width() / size.width() * mm, -px.height() / size.height() * mm)
                               : QPointF(96 / 25.4 * mm, -96 / 25.4 * mm);
            } else if (s.MapMode == 1) {
                window = viewport = QPointF(1, 1);
            } else if (s.MapMode == 7 && window.x() != 0 && window.y() != 0) {
                // Isotropic: the smaller scale both ways, each keeping its sign.
                const double sx = viewport.x() / window.x(), sy = viewport.y() / window.y();
                const double scale = std::min(std::abs(sx), std::abs(sy));
                window = QPointF(1, 1);
                viewport = QPointF(std::copysign(scale, sx), std::copysign(scale, sy));
            }
            const QTransform toDevice = Map(s.WindowOrg, window, s.ViewportOrg, viewport);
            page = s.World * toDevice * m_toTarget;
        }
        m_transform = page;
        m_device = page * m_outer;
        const double det = page.determinant();
        m_valid = std::isfinite(det) && det != 0 && std::isfinite(page.dx()) && std::isfinite(page.dy());
        m_scale = m_valid ? std::sqrt(std::abs(det)) : 0;
    }

    // The mapping of a window (origin, extent) onto a viewport.
    static QTransform Map(const QPointF &org, const QPointF &ext, const QPointF &vorg, const QPointF &vext)
    {
        const double sx = ext.x() != 0 ? vext.x() / ext.x() : 0;
        const double sy = ext.y() != 0 ? vext.y() / ext.y() : 0;
        return QTransform(sx, 0, 0, sy, vorg.x() - org.x() * sx, vorg.y() - org.y() * sy);
    }

    // ------------------------------------------------------------ clipping

    // The clip is set on the painter when something is drawn, not by each
    // clip record: a run of clip records costs only their combining. The
    // triangles of gradient records that wait are drawn first, with the
    // clip they came under.
    void PrepareClip()
    {
        Flush();
        SetClip();
    }

    void SetClip()
    {
        if (!m_clipDirty)
            return;
        Join();
        m_clipDirty = false;
        m_painter.restore();
        m_painter.save();
        m_bands.clear();
        const TDcState &s = m_state;
        const bool whole = Whole(s.ClipRegion);
        const std::int64_t rects = whole ? 0 : s.ClipRegion.rectCount();
        const bool layered =
            !m_raster && rects > MaxVectorClipRects && m_vectorClipRects + rects > MaxVectorClipWork;
        if (!layered)
            FlushLayer();
        m_layered = layered;
        if (layered || (!s.ClipPath && whole))
            return;
        if (!m_raster)
            m_vectorClipRects += rects;
        m_painter.setTransform(QTransform());
        if (s.ClipPath)
            m_painter.setClipPath(*s.ClipPath, Qt::IntersectClip);
        if (whole)
            return;
        const QRect bounds = s.ClipRegion.boundingRect() & m_visible;
        const double spans = double(s.ClipRegion.rectCount()) * bounds.height();
        if (!m_raster || spans <= MaxClipSpans || bounds.isEmpty()) {
            m_painter.setClipRegion(s.ClipRegion, Qt::IntersectClip);
            return;
        }
        // Bands about as many rows high as keep each one's spans within
        // the bound, were the rectangles spread evenly over the rows.
        const int count = int(std::ceil(std::sqrt(spans / MaxClipSpans)));
        const int rows = std::max(1, (bounds.height() + count - 1) / count);
        // The region's rectangles come row band by row band, left to
        // right: each cut at the bands' edges keeps that order in its band.
        std::vector<std::vector<QRect>> parts(std::size_t(count) + 1);
        for (const QRect &r : s.ClipRegion) {
            const QRect seen = r & bounds;
            if (seen.isEmpty())
                continue;
            for (int top = seen.top(); top <= seen.bottom();) {
                const int band = (top - bounds.top()) / rows;
                const int bottom = std::min(seen.bottom(), bounds.top() + (band + 1) * rows - 1);
                parts[std::size_t(band)].emplace_back(QPoint(seen.left(), top), QPoint(seen.right(), bottom));
                top = bottom + 1;
            }
        }
        for (const std::vector<QRect> &part : parts) {
            if (part.empty())
                continue;
            QRegion band;
            band.setRects(part.data(), int(part.size()));
            m_bands.push_back(band);
        }
        if (m_bands.empty())
            m_painter.setClipRegion(QRegion(), Qt::IntersectClip);
    }

    // Draws through the clip, draw painting what lies within bounds (in
    // the painter's coordinates as they stand) with the painter's state as
    // it stands: at once; or where the clip is a region of very many
    // rectangles on an image a band of it at a time, each drawing clipped
    // to its band (the painter spreads a clip region over spans for every
    // row of its height at every one of its rectangles); or, on a printer
    // or a PDF writer, onto the layer of pixels the clip leaves.
    template <typename TDraw> void Clipped(const QRectF &bounds, TDraw &&draw)
    {
        if (m_layered) {
            const QRect onDevice = OuterPixels(m_painter.transform().mapRect(bounds)).adjusted(-2, -2, 2, 2);
            Layered(onDevice, draw);
            return;
        }
        if (m_bands.empty()) {
            draw(m_painter);
            return;
        }
        for (const QRegion &band : m_bands) {
            const QTransform mapping = m_painter.transform();
            m_painter.save();
            m_painter.setTransform(QTransform());
            m_painter.setClipRegion(band, Qt::IntersectClip);
            m_painter.setTransform(mapping);
            draw(m_painter);
            m_painter.restore();
        }
    }

    // A drawing through a clip formed of pixels on a printer or a PDF
    // writer: painted (with the painter's state) on an image of the part
    // of the device it covers, at no more than VectorPixelDpi, cut to the
    // clip's pixels and laid over the layer, which goes onto the device as
    // one image when the clip changes to another kind or the play ends.
    template <typename TDraw> void Layered(const QRect &onDevice, TDraw &&draw)
    {
        if (m_layer.isNull()) {
            m_layerBox = m_visible;
            m_layerFine = std::min({1.0, VectorFine(),
                                    std::sqrt(MaxClipPixels / std::max(1.0, double(m_layerBox.width()) * m_layerBox.height()))});
            m_toLayer = QTransform::fromTranslate(-m_layerBox.left(), -m_layerBox.top())
                        * QTransform::fromScale(m_layerFine, m_layerFine);
            m_layer = QImage(std::max(1, int(std::ceil(m_layerBox.width() * m_layerFine))),
                             std::max(1, int(std::ceil(m_layerBox.height() * m_layerFine))),
                             QImage::Format_ARGB32_Premultiplied);
            m_layer.fill(Qt::transparent);
        }
        const QRect part = OuterPixels(m_toLayer.mapRect(QRectF(onDevice & m_state.ClipRegion.boundingRect())))
                           & m_layer.rect();
        if (part.isEmpty())
            return;
        QImage scratch(part.size(), QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::transparent);
        {
            const QTransform toScratch = m_toLayer * QTransform::fromTranslate(-part.left(), -part.top());
            QPainter painter(&scratch);
            if (m_state.ClipPath) {
                painter.setTransform(toScratch);
                painter.setClipPath(*m_state.ClipPath);
            }
            const QTransform mapping = m_painter.transform() * toScratch;
            painter.setTransform(mapping);
            if (m_painter.hasClipping())
                painter.setClipPath(m_painter.clipPath(), m_state.ClipPath ? Qt::IntersectClip : Qt::ReplaceClip);
            painter.setFont(m_painter.font());
            painter.setPen(m_painter.pen());
            painter.setBrush(m_painter.brush());
            painter.setOpacity(m_painter.opacity());
            draw(painter);
        }
        // Only what the clip's region leaves of it, cell by cell.
        std::vector<std::uint8_t> row(std::size_t(part.width()));
        TRegionRows rows(m_state.ClipRegion);
        for (int y = 0; y < part.height(); ++y) {
            const double centre = m_layerBox.top() + (part.top() + y + 0.5) / m_layerFine;
            rows.Cells(int(std::floor(centre)), m_layerBox.left() + part.left() / m_layerFine, m_layerFine, row);
            auto *out = reinterpret_cast<QRgb *>(scratch.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                if (!row[std::size_t(x)])
                    out[x] = 0;
        }
        QPainter layer(&m_layer);
        layer.drawImage(part.topLeft(), scratch);
    }

    // Lays the layer of what was drawn through a clip formed of pixels on
    // the device, kept as it is: shapes of flat colour that end sharply,
    // which a lossy image would blur at their edges.
    void FlushLayer()
    {
        if (m_layer.isNull())
            return;
        m_painter.save();
        m_painter.setTransform(QTransform());
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter.setRenderHint(QPainter::LosslessImageRendering);
        m_painter.drawImage(QRectF(m_layerBox), m_layer);
        m_painter.restore();
        m_layer = QImage();
    }

    bool Whole(const QRegion &region) const { return region.rectCount() == 1 && region.boundingRect() == m_whole; }

    // Regions joined to the clip by OR or XOR wait until the clip is needed,
    // and are then joined to each other pairwise before the clip: a long run
    // of them costs little more than their size, not the clip's size each.
    void Join()
    {
        if (m_joining.empty())
            return;
        const bool exclusive = m_joiningMode == RgnXor;
        // The clip lies within the whole already: only what is joined to
        // it need be cut to the whole.
        const QRegion joined = Merged(std::exchange(m_joining, {}), exclusive) & m_whole;
        QRegion &clip = m_state.ClipRegion;
        clip = exclusive ? clip ^ joined : clip | joined;
    }

    // Whether the mapping keeps rectangles upright, so that they stay
    // rectangles on the device.
    static bool Upright(const QTransform &t)
    {
        return t.type() <= QTransform::TxScale || (t.type() == QTransform::TxRotate && t.m11() == 0 && t.m22() == 0);
    }

    // The device pixels a rectangle in device coordinates covers: those
    // whose centres it holds, as the device fills it.
    QRect DevicePixels(const QRectF &r) const
    {
        const auto near = [](double v, int low, int high) {
            return int(std::lround(std::clamp(v, double(low) - 1, double(high) + 2)));
        };
        const int left = near(r.left(), m_whole.left(), m_whole.right());
        const int right = near(r.right(), m_whole.left(), m_whole.right());
        const int top = near(r.top(), m_whole.top(), m_whole.bottom());
        const int bottom = near(r.bottom(), m_whole.top(), m_whole.bottom());
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }

    // A clip rectangle in logical units.
    void ClipRect(const QRectF &logical, int mode)
    {
        if (!m_valid)
            return;
        if (Upright(m_device))
            ClipRegion(QRegion(DevicePixels(m_device.mapRect(logical.normalized()))), mode);
        else
            ClipPath(m_device.map(RectPath(logical)), mode);
    }

    // A region in device coordinates combined with the clip.
    void ClipRegion(const QRegion &region, int mode)
    {
        Flush();
        TDcState &s = m_state;
        if ((mode == RgnOr || mode == RgnXor) && !s.ClipPath) {
            if (mode != m_joiningMode)
                Join();
            m_joining.push_back(region);
            m_joiningMode = mode;
            m_clipDirty = true;
            return;
        }
        Join();
        switch (mode) {
        case RgnAnd: s.ClipRegion &= region; break;
        case RgnDiff: s.ClipRegion -= region; break;
        case RgnCopy:
            s.ClipRegion = region & QRegion(m_whole);
            SetClipPath({});
            break;
        case RgnOr:
        case RgnXor: {
            if (region.rectCount() * 5 > MaxClipPathSize) {
                ClipByPixels(region, mode);
                return;
            }
            QPainterPath path;
            path.addRegion(region);
            ClipPath(path, mode);
            return;
        }
        default: return;
        }
        m_clipDirty = true;
    }

    // A path in device coordinates combined with the clip: by the path
    // clipper where that costs little (and, on an image, less than the
    // pixels), else as the pixels the two cover where the result can
    // differ from the clip (ClipByPixels). On an image a large path is
    // taken as its pixels at once: the painter would scan convert it again
    // for each shape drawn.
    void ClipPath(const QPainterPath &path, int mode)
    {
        Flush();
        if (mode < RgnAnd || mode > RgnCopy)
            return;
        TDcState &s = m_state;
        // A run of paths joined as pixels joins as the regions do: each
        // waits with them, not the clip worked out anew for each.
        if ((mode == RgnOr || mode == RgnXor) && !s.ClipPath && !m_joining.empty() && mode == m_joiningMode) {
            JoinPixels(path, mode);
            return;
        }
        Join();
        if (mode == RgnOr && Covers(path))
            return;
        if (Large(path, QTransform(), 0, LargeFillRows)) {
            ClipByPixels(path, mode);
            return;
        }
        std::optional<QPainterPath> result;
        switch (mode) {
        case RgnCopy:
            s.ClipRegion = QRegion(m_whole);
            SetClipPath(path);
            m_clipDirty = true;
            return;
        case RgnAnd:
            if (!s.ClipPath) {
                SetClipPath(path);
                m_clipDirty = true;
                return;
            }
            result = Combined(*s.ClipPath, path, RgnAnd);
            break;
        case RgnDiff:
            // Taken from the whole area, a path is the whole with it
            // joined under the even-odd rule: no clipper needed. On an
            // image the pixels it leaves cost only its own bounds.
            if (s.ClipPath)
                result = Combined(*s.ClipPath, path, RgnDiff);
            else if (!m_raster)
                result = Joined(WholePath(), path);
            break;
        case RgnOr:
            if (const std::optional<QPainterPath> clip = ClipAsPath())
                result = Combined(*clip, path, RgnOr);
            break;
        case RgnXor:
            if (const std::optional<QPainterPath> clip = ClipAsPath())
                result = Joined(*clip, path);
            break;
        default: return;
        }
        if (!result) {
            ClipByPixels(path, mode);
            return;
        }
        if (mode == RgnOr || mode == RgnXor)
            s.ClipRegion = QRegion(m_whole);
        SetClipPath(std::move(result));
        m_clipDirty = true;
    }

    void SetClipPath(std::optional<QPainterPath> path)
    {
        m_state.ClipPath = std::move(path);
        m_state.ClipPathPixels = m_state.ClipPath ? std::make_shared<std::optional<QRegion>>() : nullptr;
    }

    QPainterPath WholePath() const { return RectPath(QRectF(m_whole)); }

    // Whether the clip already leaves every pixel of the device the path
    // can cover, so that the path joined to it leaves it as it is: on a
    // picture with no clip, any path.
    bool Covers(const QPainterPath &path) const
    {
        const TDcState &s = m_state;
        if (s.ClipPath)
            return false;
        if (Whole(s.ClipRegion))
            return true;
        const QRect reach = OuterPixels(path.controlPointRect()) & m_whole;
        return reach.isEmpty() || QRegion(reach).subtracted(s.ClipRegion).isEmpty();
    }

    // The clip and a path combined as the device pixels they cover, worked
    // out only where the result can differ from the clip and the device
    // shows it: intersected, within the bounds of both; taken away or
    // joined, the clip as its pixels (those of a clip path worked out
    // once, shared by the states saved with it) and the path's within its
    // own bounds, those joined waiting with others joined after them.
    void ClipByPixels(const QPainterPath &path, int mode)
    {
        Join();
        TDcState &s = m_state;
        const QRect reach = m_visible & m_whole & OuterPixels(path.controlPointRect());
        switch (mode) {
        case RgnCopy:
            s.ClipRegion = PathPixels(path, reach);
            SetClipPath({});
            break;
        case RgnAnd: {
            const QRect box = reach & ClipBounds();
            QRegion area = PathPixels(path, box);
            if (s.ClipPath)
                area &= ClipPathPixels(box);
            s.ClipRegion &= area;
            SetClipPath({});
            break;
        }
        case RgnDiff:
            if (s.ClipPath) {
                s.ClipRegion = ClipAsRegion();
                SetClipPath({});
            }
            s.ClipRegion -= PathPixels(path, reach & s.ClipRegion.boundingRect());
            break;
        case RgnOr:
        case RgnXor:
            if (s.ClipPath) {
                s.ClipRegion = ClipAsRegion();
                SetClipPath({});
            }
            JoinPixels(path, mode);
            return;
        default: return;
        }
        m_clipDirty = true;
    }

    // A path's pixels joined to a clip of no path, waiting with the
    // regions joined the same way.
    void JoinPixels(const QPainterPath &path, int mode)
    {
        if (mode != m_joiningMode)
            Join();
        m_joining.push_back(PathPixels(path, m_visible & m_whole & OuterPixels(path.controlPointRect())));
        m_joiningMode = mode;
        m_clipDirty = true;
    }

    // The clip and a region combined as the device pixels they cover.
    void ClipByPixels(const QRegion &area, int mode)
    {
        Join();
        QRegion clip = mode == RgnCopy ? QRegion() : ClipAsRegion();
        switch (mode) {
        case RgnAnd: clip &= area; break;
        case RgnOr: clip |= area; break;
        case RgnXor: clip ^= area; break;
        case RgnDiff: clip -= area; break;
        case RgnCopy: clip = area; break;
        default: return;
        }
        m_state.ClipRegion = clip & QRegion(m_whole);
        SetClipPath({});
        m_clipDirty = true;
    }

    // The whole clip as the device pixels it leaves (of its path, only
    // where the device shows them).
    QRegion ClipAsRegion()
    {
        const QRegion &clip = m_state.ClipRegion;
        return m_state.ClipPath ? clip & ClipPathPixels(clip.boundingRect() & m_visible) : clip;
    }

    // The pixels of the clip path within box (on the device): worked out
    // there while the path is small beside the box's rows, else taken from
    // all its pixels, worked out once.
    QRegion ClipPathPixels(const QRect &box)
    {
        const TDcState &s = m_state;
        std::optional<QRegion> &all = *s.ClipPathPixels;
        const QRect reach = m_visible & OuterPixels(s.ClipPath->controlPointRect()), within = reach & box;
        if (!all && (PathSize(*s.ClipPath) > 4 * std::int64_t(within.height())
                     || 2 * double(within.width()) * within.height() >= double(reach.width()) * reach.height()))
            all = PathPixels(*s.ClipPath, reach);
        return all ? *all & box : PathPixels(*s.ClipPath, within);
    }

    // How much finer than the device pixels are worked out for it: no
    // finer than VectorPixelDpi on a printer or a PDF writer.
    double VectorFine() const { return !m_raster && m_dpi > VectorPixelDpi ? VectorPixelDpi / m_dpi : 1.0; }

    // The bounds of what the clip leaves, on the device.
    QRect ClipBounds() const
    {
        QRect box = m_state.ClipRegion.boundingRect();
        if (m_state.ClipPath)
            box &= m_state.ClipPath->boundingRect().toAlignedRect();
        return box;
    }

    // The pixels a rectangle on the device touches, held to what an int holds.
    static QRect OuterPixels(const QRectF &r)
    {
        const auto down = [](double v) { return int(std::floor(std::clamp(v, -1e9, 1e9))); };
        const auto up = [](double v) { return int(std::ceil(std::clamp(v, -1e9, 1e9))); };
        return QRect(QPoint(down(r.left()), down(r.top())), QPoint(up(r.right()), up(r.bottom())));
    }

    // The cells pixels of a box of the device are worked out on: the
    // device's pixels; on a printer or a PDF writer no finer than
    // VectorPixelDpi, and on a box of more pixels than MaxClipPixels as
    // much coarser, each cell taking what lies at its centre. Cells of the
    // same size lie on one lattice from the corner of the picture, so that
    // areas worked out apart meet as the device would have them meet.
    struct TCells
    {
        double Fine = 1;
        QPoint Origin;
        QRect Cells; // in cells from Origin
        QTransform ToCells;
        int X(int cell) const { return Origin.x() + int(std::lround(cell / Fine)); }
        int Y(int cell) const { return Origin.y() + int(std::lround(cell / Fine)); }
    };

    TCells CellsOf(const QRect &box) const
    {
        TCells c;
        c.Fine = std::min({1.0, std::sqrt(MaxClipPixels / (double(box.width()) * box.height())), VectorFine()});
        c.Origin = m_whole.topLeft();
        const auto down = [&](int v, int origin) { return int(std::floor((v - origin) * c.Fine)); };
        const auto up = [&](int v, int origin) { return int(std::ceil((v - origin) * c.Fine)); };
        c.Cells = QRect(QPoint(down(box.left(), c.Origin.x()), down(box.top(), c.Origin.y())),
                        QPoint(up(box.right() + 1, c.Origin.x()) - 1, up(box.bottom() + 1, c.Origin.y()) - 1));
        c.ToCells = QTransform::fromTranslate(-c.Origin.x(), -c.Origin.y()) * QTransform::fromScale(c.Fine, c.Fine);
        return c;
    }

    // The device pixels within box that a path in device coordinates
    // covers, filled by its rule, as a region: worked out on the cells of
    // the box (CellsOf), rows of the same runs one band of rectangles.
    QRegion PathPixels(const QPainterPath &path, const QRect &box) const
    {
        if (box.isEmpty())
            return {};
        const TCells cells = CellsOf(box);
        TScanRaster raster(cells.Cells, path.fillRule() == Qt::WindingFill ? TScanRaster::TMode::Winding
                                                                           : TScanRaster::TMode::OddEven);
        for (const TPolyline &line : Flatten(path, cells.ToCells, QRectF(cells.Cells), 0))
            raster.AddOutline(line.Points.data(), line.Points.size());
        std::vector<QRect> rects;
        TScanRaster::TRuns last;
        std::size_t band = 0;
        const int left = cells.Cells.left(), top = cells.Cells.top();
        raster.ScanRuns([&](int row, const TScanRaster::TRuns &runs) {
            const int row0 = cells.Y(top + row), row1 = cells.Y(top + row + 1);
            if (row1 <= row0)
                return;
            if (!runs.empty() && runs == last) {
                for (std::size_t i = band; i < rects.size(); ++i)
                    rects[i].setBottom(row1 - 1);
            } else {
                band = rects.size();
                for (const auto &[from, to] : runs)
                    rects.emplace_back(QPoint(cells.X(left + from), row0), QPoint(cells.X(left + to) - 1, row1 - 1));
            }
            last = runs;
        });
        QRegion region;
        region.setRects(rects.data(), int(rects.size()));
        return region & box;
    }

    // The path through map as lines, a piece a subpath: each curve in as
    // many as keep it within a quarter of a unit (coarser when the path
    // would take more than MaxFlatPoints in all), and a curve that cannot
    // reach the area near (widened by reach) as its chord alone. A piece
    // is closed when it ends where it began.
    static std::vector<TPolyline> Flatten(const QPainterPath &path, const QTransform &map, const QRectF &near,
                                          double reach)
    {
        const QRectF reached = near.adjusted(-reach - 1, -reach - 1, reach + 1, reach + 1);
        const int count = path.elementCount();
        const auto point = [&](int i) { return map.map(QPointF(path.elementAt(i).x, path.elementAt(i).y)); };
        // The lines a curve takes at the tolerance given.
        const auto pieces = [&](const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3,
                                double tolerance) -> std::size_t {
            const double left = std::min({p0.x(), p1.x(), p2.x(), p3.x()}), right = std::max({p0.x(), p1.x(), p2.x(), p3.x()});
            const double top = std::min({p0.y(), p1.y(), p2.y(), p3.y()}), bottom = std::max({p0.y(), p1.y(), p2.y(), p3.y()});
            if (right < reached.left() || left > reached.right() || bottom < reached.top() || top > reached.bottom())
                return 1;
            const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
            const double bend = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
            const double n = std::ceil(std::sqrt(0.75 * bend / tolerance));
            return std::isfinite(n) ? std::size_t(std::clamp(n, 1.0, 65536.0)) : 1;
        };
        double tolerance = 0.25;
        {
            std::size_t total = 0;
            QPointF at;
            for (int i = 0; i < count; ++i) {
                const QPainterPath::Element &e = path.elementAt(i);
                if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
                    total += pieces(at, point(i), point(i + 1), point(i + 2), tolerance);
                    at = point(i + 2);
                    i += 2;
                } else {
                    ++total;
                    at = point(i);
                }
            }
            if (total > MaxFlatPoints)
                tolerance *= std::pow(double(total) / MaxFlatPoints, 2);
        }
        std::vector<TPolyline> lines;
        QPointF first;
        const auto close = [&] {
            if (!lines.empty()) {
                TPolyline &line = lines.back();
                line.Closed = line.Points.size() > 2 && line.Points.back() == first;
            }
        };
        for (int i = 0; i < count; ++i) {
            const QPainterPath::Element &e = path.elementAt(i);
            if (e.type == QPainterPath::MoveToElement || lines.empty()) {
                close();
                lines.emplace_back();
                first = point(i);
                lines.back().Points.push_back(first);
                if (e.type == QPainterPath::MoveToElement)
                    continue;
            }
            std::vector<QPointF> &points = lines.back().Points;
            if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
                const QPointF p0 = points.back(), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
                const std::size_t n = pieces(p0, p1, p2, p3, tolerance);
                for (std::size_t k = 1; k < n; ++k) {
                    const double t = double(k) / double(n), u = 1 - t;
                    points.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
                }
                points.push_back(p3);
                i += 2;
            } else {
                points.push_back(point(i));
            }
        }
        close();
        return lines;
    }

    // The whole clip as one path: the region's rectangles, cut by the path.
    std::optional<QPainterPath> ClipAsPath()
    {
        const TDcState &s = m_state;
        if (Whole(s.ClipRegion))
            return s.ClipPath ? *s.ClipPath : WholePath();
        if (s.ClipRegion.rectCount() * 5 > MaxClipPathSize)
            return std::nullopt;
        QPainterPath region;
        region.addRegion(s.ClipRegion);
        return s.ClipPath ? Combined(*s.ClipPath, region, RgnAnd) : region;
    }

    // How large a path is to the painter, which works through the whole
    // of a clip path for each shape drawn: its lines, and its curves as
    // the few lines each becomes.
    static std::int64_t PathSize(const QPainterPath &path)
    {
        std::int64_t size = 0;
        for (int i = 0, n = path.elementCount(); i < n; ++i) {
            const QPainterPath::ElementType type = path.elementAt(i).type;
            size += type == QPainterPath::CurveToElement ? 4 : type == QPainterPath::CurveToDataElement ? 0 : 1;
        }
        return std::max<std::int64_t>(size, 1);
    }

    // What the path clipper spends on the paths (combining them, or one
    // filled by its rule): the square of their lines, their curves
    // flattened as it flattens them, and of the points where those lines
    // meet together, for it splits the lines at every such point and looks
    // through all of them again for each point so found. Lines meet where
    // they cross, where one ends on another, and where lines lying on each
    // other overlap (at each end of one within the other); lines meeting
    // only at their ends do not. Points are counted only while the cost
    // stays within limit: a cost past it is known only to be past it.
    // scanned counts the pairs of lines looked at.
    static std::int64_t ClipperCost(std::initializer_list<const QPainterPath *> paths, std::int64_t limit,
                                    std::int64_t &scanned)
    {
        const auto cost = [](std::int64_t points) { return points * points; };
        // Each line and curve is a line at least.
        std::int64_t points = 0;
        for (const QPainterPath *path : paths)
            for (int i = 0, n = path->elementCount(); i < n; ++i) {
                const QPainterPath::ElementType type = path->elementAt(i).type;
                points += type == QPainterPath::LineToElement || type == QPainterPath::CurveToElement;
            }
        if (cost(points) > limit)
            return cost(points);
        struct TLine
        {
            QPointF A, B; // A the upper end
        };
        std::vector<TLine> lines;
        for (const QPainterPath *path : paths)
            for (const QPolygonF &polygon : path->toSubpathPolygons()) {
                // Each piece closed, as the clipper fills it.
                for (qsizetype i = 0, n = polygon.size(); i < n && n > 1; ++i) {
                    const QPointF &a = polygon[i], &b = polygon[(i + 1) % n];
                    if (a != b)
                        lines.push_back(a.y() <= b.y() ? TLine{a, b} : TLine{b, a});
                }
            }
        points = std::int64_t(lines.size());
        if (cost(points) > limit)
            return cost(points);
        std::sort(lines.begin(), lines.end(), [](const TLine &l, const TLine &m) { return l.A.y() < m.A.y(); });
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TLine &l = lines[i];
            const double left = std::min(l.A.x(), l.B.x()), right = std::max(l.A.x(), l.B.x());
            for (std::size_t j = i + 1; j < lines.size() && lines[j].A.y() <= l.B.y(); ++j) {
                ++scanned;
                const TLine &m = lines[j];
                if (std::max(m.A.x(), m.B.x()) < left || std::min(m.A.x(), m.B.x()) > right)
                    continue;
                points += Meeting(l.A, l.B, m.A, m.B);
                if (cost(points) > limit)
                    return cost(points);
            }
        }
        return cost(points);
    }

    // The points at which the path clipper splits two lines (a to b, c to
    // d): where they cross or one ends on the other, one; lying on each
    // other, each end of one within the other; none where they only share
    // an end.
    static int Meeting(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
    {
        const auto side = [](const QPointF &p, const QPointF &q, const QPointF &r) {
            const double turn = (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
            return turn > 0 ? 1 : turn < 0 ? -1 : 0;
        };
        const int c1 = side(a, b, c), d1 = side(a, b, d);
        if (c1 == 0 && d1 == 0) {
            const auto within = [](const QPointF &p, const QPointF &q, const QPointF &r) {
                const double along = QPointF::dotProduct(q - p, r - p);
                return along > 0 && along < QPointF::dotProduct(q - p, q - p);
            };
            return within(a, b, c) + within(a, b, d) + within(c, d, a) + within(c, d, b);
        }
        if (a == c || a == d || b == c || b == d)
            return 0;
        return c1 * d1 <= 0 && side(c, d, a) * side(c, d, b) <= 0;
    }

    // What working out the pixels of the paths within box costs, in the
    // clipper's measure: each row of the box, each element flattened and
    // cut to the box, and each row an edge (or a curve's control
    // polygon) crosses there, where a run begins or ends that the painter
    // meets again in the region it draws through.
    static std::int64_t PixelCost(const QRect &box, std::initializer_list<const QPainterPath *> paths)
    {
        if (box.isEmpty())
            return 0;
        const double top = box.top(), bottom = box.bottom() + 1.0;
        double cost = double(PixelRowCost) * box.height(), crossings = 0;
        for (const QPainterPath *path : paths) {
            cost += double(PixelElementCost) * double(PathSize(*path));
            double at = 0;
            for (int i = 0, n = path->elementCount(); i < n; ++i) {
                const QPainterPath::Element &e = path->elementAt(i);
                if (e.type != QPainterPath::MoveToElement)
                    crossings += std::clamp(std::max(at, e.y), top, bottom) - std::clamp(std::min(at, e.y), top, bottom);
                at = e.y;
            }
        }
        return std::int64_t(std::min(cost + double(PixelCrossingCost) * crossings, 1e18));
    }

    // Whether the clipper may work on the paths (one alone filled by its
    // rule, or two combined): while their sizes and its cost stay within
    // what is left of the play's share, and its cost within ceiling; what
    // it spends is taken from that.
    bool Afford(std::initializer_list<const QPainterPath *> paths,
                std::int64_t ceiling = std::numeric_limits<std::int64_t>::max())
    {
        std::int64_t sizes = 1;
        for (const QPainterPath *path : paths)
            sizes *= paths.size() == 1 ? PathSize(*path) * PathSize(*path) : PathSize(*path);
        if (m_raster && sizes > MaxClipSizes)
            return false;
        std::int64_t scanned = 0;
        const std::int64_t allowed = std::min({MaxClipStep, m_clipWork, ceiling});
        const std::int64_t work = ClipperCost(paths, allowed, scanned);
        if (work > allowed) {
            // Telling was work as well (a pair of lines looked at costing
            // about half a step of the clipper's): a play cannot tell so
            // again and again without end.
            m_clipWork -= std::min(m_clipWork, scanned / 2);
            return false;
        }
        m_clipWork -= work;
        return true;
    }

    // The clip path and a path combined by the clipper. On an image the
    // clip intersected with a path is as soon worked out as the pixels of
    // both where the two lie (which the painter would scan convert
    // anyway): the clipper is given them only while it costs less than
    // those; and what it forms is kept only while it is small, for the
    // painter scan converts it again for each shape drawn through it.
    std::optional<QPainterPath> Combined(const QPainterPath &a, const QPainterPath &b, int mode)
    {
        std::int64_t ceiling = std::numeric_limits<std::int64_t>::max();
        if (m_raster && mode == RgnAnd)
            ceiling = PixelCost(m_visible & OuterPixels(b.controlPointRect()) & ClipBounds(), {&a, &b});
        if (!Afford({&a, &b}, ceiling))
            return std::nullopt;
        QPainterPath combined = mode == RgnAnd ? a.intersected(b) : mode == RgnOr ? a.united(b) : a.subtracted(b);
        if (m_raster && PathSize(combined) > MaxClipPathSize)
            return std::nullopt;
        return combined;
    }

    // The area of a path filled by its own rule, as a path filled even-odd.
    std::optional<QPainterPath> EvenOdd(const QPainterPath &path)
    {
        if (path.fillRule() == Qt::OddEvenFill)
            return path;
        if (!Afford({&path}))
            return std::nullopt;
        return path.simplified();
    }

    // Two paths filled together even-odd: what lies in one of them only.
    std::optional<QPainterPath> Joined(const QPainterPath &a, const QPainterPath &b)
    {
        const std::int64_t added = PathSize(b);
        if (PathSize(a) + added > std::max(MaxClipPathSize, 2 * added))
            return std::nullopt;
        std::optional<QPainterPath> joined = EvenOdd(a);
        const std::optional<QPainterPath> other = joined ? EvenOdd(b) : std::nullopt;
        if (!other)
            return std::nullopt;
        joined->addPath(*other);
        joined->setFillRule(Qt::OddEvenFill);
        return joined;
    }

    static QPainterPath RectPath(const QRectF &r)
    {
        QPainterPath path;
        path.addRect(r.normalized());
        return path;
    }

    // ------------------------------------------------------------ state

    void SaveDC()
    {
        Join();
        if (m_saved.size() >= MaxSavedStates) {
            m_damaged = true;
            return;
        }
        m_saved.push_back(m_state);
    }

    void RestoreDC(std::int64_t which)
    {
        // Negative: so many levels back; positive: the level of that number.
        const std::int64_t level = which < 0 ? std::int64_t(m_saved.size()) + which : which - 1;
        if (which == 0 || level < 0 || level >= std::int64_t(m_saved.size()))
            return;
        Flush();
        m_joining.clear(); // they would have joined the clip now given up
        m_state = m_saved[size_t(level)];
        m_saved.resize(size_t(level));
        UpdateTransform();
        m_clipDirty = true;
    }

    // The lowest free slot, as the WMF object table fills; false when full.
    // No slot below m_firstFree is free, so a long run of objects never
    // deleted costs no search from the start each time.
    bool Create(TGdiObject object)
    {
        auto free = std::find_if(m_objects.begin() + std::min(m_firstFree, m_objects.size()), m_objects.end(),
                                 [](const TGdiObject &o) { return std::holds_alternative<std::monostate>(o); });
        if (free == m_objects.end()) {
            // The header's count is a promise some writers do not keep.
            if (m_objects.size() >= MaxObjects)
                return false;
            m_objects.emplace_back();
            free = m_objects.end() - 1;
        }
        *free = std::move(object);
        m_firstFree = size_t(free - m_objects.begin()) + 1;
        return true;
    }

    bool CreateAt(std::uint32_t index, TGdiObject object)
    {
        if (index == 0 || index >= m_objects.size())
            return false;
        m_objects[index] = std::move(object);
        return true;
    }

    bool Select(std::uint32_t index)
    {
        if (!m_wmf && (index & 0x80000000u))
            return SelectStock(index & 0x7FFFFFFF);
        if (index >= m_objects.size())
            return false;
        const TGdiObject &o = m_objects[index];
        if (const auto *pen = std::get_if<TGdiPen>(&o))
            m_state.Pen = *pen;
        else if (const auto *brush = std::get_if<TGdiBrush>(&o))
            m_state.Brush = *brush;
        else if (const auto *font = std::get_if<TGdiFont>(&o))
            m_state.Font = *font;
        return true;
    }

    bool SelectStock(std::uint32_t n)
    {
        static const int grey[] = {0xFF, 0xC0, 0x80, 0x40, 0x00};
        if (n <= 4) {
            m_state.Brush = TGdiBrush{0, QColor(grey[n], grey[n], grey[n]), 0, {}};
        } else if (n == 5) {
            m_state.Brush = TGdiBrush{BsNull, Qt::white, 0, {}};
        } else if (n == 6 || n == 7) {
            m_state.Pen = TGdiPen{0, 0, n == 6 ? Qt::white : Qt::black, {}};
        } else if (n == 8) {
            m_state.Pen = TGdiPen{PsNull, 0, Qt::black, {}};
        } else if (n >= 10 && n <= 17 && n != 15) {
            m_state.Font = TGdiFont{};
        } else if (n == 18) {
            m_state.Brush = TGdiBrush{};
        } else if (n == 19) {
            m_state.Pen = TGdiPen{};
        }
        return true;
    }

    bool Delete(std::uint32_t index)
    {
        if (index >= m_objects.size() || (!m_wmf && index == 0))
            return m_wmf ? false : (index & 0x80000000u) != 0; // deleting a stock object is harmless
        m_objects[index] = std::monostate{};
        m_firstFree = std::min(m_firstFree, size_t(index));
        return true;
    }

    // ------------------------------------------------------------ drawing

    QPen MakePen() const
    {
        const TGdiPen &p = m_state.Pen;
        if (p.Null())
            return Qt::NoPen;
        const bool thin = p.Width <= 0 || p.Width * m_scale < 1.5;
        QPen pen(p.Color, thin ? 0 : p.Width);
        pen.setCapStyle((p.Style & PsEndcapFlat) ? Qt::FlatCap : (p.Style & PsEndcapSquare) ? Qt::SquareCap : Qt::RoundCap);
        pen.setJoinStyle((p.Style & PsJoinMiter) ? Qt::MiterJoin : (p.Style & PsJoinBevel) ? Qt::BevelJoin : Qt::RoundJoin);
        if (thin) {
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
        }
        switch (p.Style & 0xF) {
        case 1: pen.setDashPattern({18, 6}); break;
        case 2: pen.setDashPattern({3, 3}); break;
        case 3: pen.setDashPattern({9, 6, 3, 6}); break;
        case 4: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
        case PsUserStyle:
            if (!p.Dashes.isEmpty())
                pen.setDashPattern(p.Dashes);
            break;
        default: break;
        }
        return pen;
    }

    QBrush MakeBrush() const
    {
        const TGdiBrush &b = m_state.Brush;
        if (b.Null())
            return Qt::NoBrush;
        if (!b.Pattern.isNull() && b.Mono) {
            QImage pattern = b.Pattern;
            pattern.setColorTable({m_state.TextColor.rgb(), m_state.BkColor.rgb()});
            return QBrush(pattern);
        }
        if (!b.Pattern.isNull())
            return QBrush(b.Pattern);
        if (b.Style == BsHatched) {
            static const Qt::BrushStyle hatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                   Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            return QBrush(b.Color, b.Hatch >= 0 && b.Hatch < 6 ? hatch[b.Hatch] : Qt::SolidPattern);
        }
        return QBrush(b.Color);
    }

    void UsePainterMapping()
    {
        m_painter.setTransform(m_transform * m_outer);
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    // A shape outlined with the pen and, when closed, filled with the brush;
    // between BeginPath and EndPath it goes into the path instead.
    void Draw(QPainterPath path, bool fill, bool stroke = true)
    {
        if (m_inPath) {
            m_path.addPath(path);
            return;
        }
        if (!m_valid)
            return;
        PrepareClip();
        UsePainterMapping();
        path.setFillRule(m_state.FillRule);
        const bool hatched = m_state.Brush.Style == BsHatched && m_state.BkMode == BkOpaque;
        if (fill && !m_state.Brush.Null()) {
            if (Large(path, m_device, 0, LargeFillRows)) {
                FillLarge(path, hatched);
            } else {
                const QBrush brush = MakeBrush();
                Clipped(path.controlPointRect(), [&](QPainter &painter) {
                    if (hatched)
                        painter.fillPath(path, m_state.BkColor);
                    painter.fillPath(path, brush);
                });
            }
        }
        if (stroke && !m_state.Pen.Null()) {
            const QPen pen = MakePen();
            const bool thin = pen.widthF() == 0;
            if (thin ? Large(path, m_device, 0, LargeThinPixels, true)
                     : Large(path, m_device, pen.widthF() * std::hypot(m_device.m12(), m_device.m22()), LargeWideRows))
                StrokeLarge(path, pen);
            else {
                const double reach = pen.widthF() * std::max(2.0, pen.miterLimit());
                Clipped(path.controlPointRect().adjusted(-reach, -reach, reach, reach),
                        [&](QPainter &painter) { painter.strokePath(path, pen); });
            }
        }
    }

    // Whether the player scan converts a path itself, on an image, the
    // path mapped onto it: when its edges (each taller by extra) cross
    // more than limit rows of what the device shows, or (thin) run longer
    // than limit pixels there.
    bool Large(const QPainterPath &path, const QTransform &map, double extra, double limit, bool thin = false) const
    {
        const int count = path.elementCount();
        if (!m_raster || count < SmallPath)
            return false;
        const QRectF seen(m_visible);
        double work = 0;
        QPointF at;
        for (int i = 0; i < count; ++i) {
            const QPainterPath::Element &e = path.elementAt(i);
            const QPointF p = map.map(QPointF(e.x, e.y));
            if (e.type != QPainterPath::MoveToElement) {
                const auto span = [](double a, double b, double low, double high, double more) {
                    return std::clamp(std::max(a, b) + more, low, high) - std::clamp(std::min(a, b) - more, low, high);
                };
                const double rows = span(at.y(), p.y(), seen.top(), seen.bottom(), extra / 2);
                work += thin ? std::max(rows, span(at.x(), p.x(), seen.left(), seen.right(), 0)) : rows;
                if (work > limit)
                    return true;
            }
            at = p;
        }
        return false;
    }

    // A large path filled with the brush (over the background colour for
    // a hatch that is opaque).
    void FillLarge(const QPainterPath &path, bool hatched)
    {
        const QRect box = m_visible & ClipBounds() & OuterPixels(m_device.mapRect(path.controlPointRect()));
        if (box.isEmpty())
            return;
        TScanRaster raster(box, path.fillRule() == Qt::WindingFill ? TScanRaster::TMode::Winding
                                                                    : TScanRaster::TMode::OddEven);
        for (const TPolyline &line : Flatten(path, m_device, QRectF(box), 0))
            raster.AddOutline(line.Points.data(), line.Points.size());
        const QBrush brush = MakeBrush();
        if (brush.style() == Qt::SolidPattern && !hatched) {
            PaintCovered(raster, brush.color(), {});
        } else {
            PaintCovered(raster, {}, [&](QPainter &painter, const QRectF &logical) {
                if (hatched)
                    painter.fillRect(logical, m_state.BkColor);
                painter.fillRect(logical, brush);
            });
        }
        UsePainterMapping();
    }

    // A large path drawn with the pen: a thin one a pixel wide along it, a
    // wider one as the union of its segments with their corners and ends.
    // Dashes are cut along the path first.
    void StrokeLarge(const QPainterPath &path, const QPen &pen)
    {
        const bool thin = pen.widthF() == 0;
        const double half = pen.widthF() / 2;
        const QTransform &map = m_device;
        const double reachX = half * std::hypot(map.m11(), map.m21()) * std::max(2.0, pen.miterLimit()) + 1;
        const double reachY = half * std::hypot(map.m12(), map.m22()) * std::max(2.0, pen.miterLimit()) + 1;
        const QRectF bounds = map.mapRect(path.controlPointRect()).adjusted(-reachX, -reachY, reachX, reachY);
        const QRect box = m_visible & ClipBounds() & OuterPixels(bounds);
        if (box.isEmpty())
            return;
        std::vector<TPolyline> lines = Flatten(path, map, QRectF(box), std::max(reachX, reachY));
        // A thin pen's dashes count pixels; a wide one's, its widths where it strokes.
        if (pen.style() != Qt::SolidLine && !pen.dashPattern().isEmpty())
            lines = thin ? Dashed(lines, pen.dashPattern(), 1, QTransform()) : Dashed(lines, pen.dashPattern(), pen.widthF(), map);
        TScanRaster raster(box, TScanRaster::TMode::Lines);
        if (thin) {
            for (const TPolyline &line : lines)
                if (line.Points.size() > 1)
                    raster.AddThinLine(line.Points.data(), line.Points.size(), line.Closed);
            PaintCovered(raster, pen.color(), {});
            UsePainterMapping();
            return;
        }
        TScanRaster::TWidePen wide;
        wide.HalfWidth = half;
        wide.ToDevice = map;
        wide.Cap = pen.capStyle() == Qt::FlatCap     ? TScanRaster::TWidePen::TCap::Flat
                   : pen.capStyle() == Qt::SquareCap ? TScanRaster::TWidePen::TCap::Square
                                                     : TScanRaster::TWidePen::TCap::Round;
        wide.Join = pen.joinStyle() == Qt::RoundJoin   ? TScanRaster::TWidePen::TJoin::Round
                    : pen.joinStyle() == Qt::BevelJoin ? TScanRaster::TWidePen::TJoin::Bevel
                                                       : TScanRaster::TWidePen::TJoin::Miter;
        // The pen's limit counts widths; the scan's, half widths.
        wide.MiterLimit = 2 * pen.miterLimit();
        for (const TPolyline &line : lines)
            if (line.Points.size() > 1)
                raster.AddWideLine(line.Points.data(), line.Points.size(), line.Closed, wide);
        PaintCovered(raster, pen.color(), {});
        UsePainterMapping();
    }

    // The lines cut into the dashes of the pattern (lengths in units of
    // unit, measured along the lines brought back through toDevice's
    // inverse: the units the painter strokes a wide pen in), the pattern
    // starting anew with each line. A pattern denser than MaxDashes pieces
    // can show leaves the lines whole.
    static std::vector<TPolyline> Dashed(const std::vector<TPolyline> &lines, const QList<qreal> &pattern,
                                         double unit, const QTransform &toDevice)
    {
        std::vector<double> lengths;
        double period = 0;
        for (const qreal dash : pattern) {
            lengths.push_back(std::max(0.0, double(dash) * unit));
            period += lengths.back();
        }
        if (lengths.size() < 2 || !(period > 0))
            return lines;
        const QTransform back = toDevice.inverted();
        const auto length = [&back](const QPointF &a, const QPointF &b) {
            const QPointF d = back.map(b) - back.map(a);
            return std::hypot(d.x(), d.y());
        };
        double total = 0;
        for (const TPolyline &line : lines) {
            for (std::size_t i = 0; i + 1 < line.Points.size(); ++i)
                total += length(line.Points[i], line.Points[i + 1]);
            if (line.Closed && line.Points.size() > 2)
                total += length(line.Points.back(), line.Points.front());
        }
        if (total / period * double(lengths.size()) > double(MaxDashes))
            return lines;
        std::vector<TPolyline> dashes;
        for (const TPolyline &line : lines) {
            std::vector<QPointF> points = line.Points;
            if (line.Closed && points.size() > 2)
                points.push_back(points.front());
            std::size_t dash = 0;
            double left = lengths[0];
            bool on = true;
            dashes.push_back({{points.front()}, false});
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const QPointF a = points[i], b = points[i + 1];
                const double step = length(a, b);
                double done = 0;
                while (step - done > left) {
                    done += left;
                    const QPointF at = a + (b - a) * (done / step);
                    if (on)
                        dashes.back().Points.push_back(at);
                    on = !on;
                    if (on)
                        dashes.push_back({{at}, false});
                    dash = (dash + 1) % lengths.size();
                    left = lengths[dash];
                }
                left -= step - done;
                if (on)
                    dashes.back().Points.push_back(b);
            }
        }
        return dashes;
    }

    // Pixels a scan covers painted on the device: in the colour given, or
    // (with paint) as paint fills the logical rectangle given on an image
    // of them laid over the device, a band at a time.
    void PaintCovered(const TScanRaster &raster, const QColor &color,
                      const std::function<void(QPainter &, const QRectF &)> &paint)
    {
        const QRect box = raster.Box();
        const QTransform toLogical = m_device.inverted();
        const QRgb solid = qPremultiply(color.rgba());
        m_painter.setTransform(QTransform());
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QImage strip;
        raster.Scan([&](int top, int rows, const std::uint8_t *covered, int stride) {
            int from = stride, to = -1;
            for (int r = 0; r < rows; ++r) {
                const std::uint8_t *row = covered + std::size_t(r) * std::size_t(stride);
                int c = 0;
                while (c < from && !row[c])
                    ++c;
                from = std::min(from, c);
                c = stride - 1;
                while (c > to && !row[c])
                    --c;
                to = std::max(to, c);
            }
            if (to < from)
                return;
            const QRect part(box.left() + from, box.top() + top, to - from + 1, rows);
            // A strip to be painted starts on a multiple of eight device
            // pixels: a hatch lies on the device's own pixels, and keeps
            // its place so.
            const auto eighths = [](int v) { return v - ((v % 8) + 8) % 8; };
            const QPoint origin = paint ? QPoint(eighths(part.left()), eighths(part.top())) : part.topLeft();
            const QPoint offset = part.topLeft() - origin;
            const QSize needed(offset.x() + part.width(), offset.y() + rows);
            if (strip.width() < needed.width() || strip.height() < needed.height())
                strip = QImage(std::max(strip.width(), needed.width()), std::max(strip.height(), needed.height()),
                               QImage::Format_ARGB32_Premultiplied);
            if (paint) {
                QPainter painter(&strip);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.fillRect(QRect(QPoint(0, 0), needed), Qt::transparent);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter.setTransform(m_device * QTransform::fromTranslate(-origin.x(), -origin.y()));
                paint(painter, toLogical.mapRect(QRectF(QRect(origin, needed).adjusted(-1, -1, 1, 1))));
            }
            for (int r = 0; r < rows; ++r) {
                const std::uint8_t *row = covered + std::size_t(r) * std::size_t(stride) + from;
                auto *out = reinterpret_cast<QRgb *>(strip.scanLine(offset.y() + r)) + offset.x();
                for (int c = 0; c < part.width(); ++c)
                    out[c] = row[c] ? (paint ? out[c] : solid) : 0;
            }
            Clipped(QRectF(part), [&](QPainter &painter) { painter.drawImage(part.topLeft(), strip, QRect(offset, part.size())); });
        });
    }

    void LineTo(const QPointF &to)
    {
        if (m_inPath) {
            if (m_path.elementCount() == 0 || m_path.currentPosition() != m_state.Position)
                m_path.moveTo(m_state.Position);
            m_path.lineTo(to);
        } else {
            QPainterPath path(m_state.Position);
            path.lineTo(to);
            Draw(path, false);
        }
        m_state.Position = to;
    }

    void MoveTo(const QPointF &to)
    {
        m_state.Position = to;
        if (m_inPath)
            m_path.moveTo(to);
    }

    void Poly(const QPolygonF &points, bool closed)
    {
        if (points.isEmpty())
            return;
        QPainterPath path;
        path.addPolygon(points);
        if (closed)
            path.closeSubpath();
        Draw(path, closed);
    }

    // Lines or Bézier segments from the current position (the "To" records).
    void PolyTo(const QPolygonF &points, bool bezier)
    {
        QPainterPath path(m_state.Position);
        if (m_inPath) {
            if (m_path.elementCount() == 0 || m_path.currentPosition() != m_state.Position)
                m_path.moveTo(m_state.Position);
        }
        QPainterPath &into = m_inPath ? m_path : path;
        if (bezier) {
            for (qsizetype i = 0; i + 2 < points.size(); i += 3)
                into.cubicTo(points[i], points[i + 1], points[i + 2]);
        } else {
            for (const QPointF &p : points)
                into.lineTo(p);
        }
        const qsizetype last = bezier ? (points.size() / 3) * 3 - 1 : points.size() - 1;
        if (last >= 0)
            m_state.Position = points[last];
        if (!m_inPath)
            Draw(path, false);
    }

    void Bezier(const QPolygonF &points)
    {
        if (points.isEmpty())
            return;
        QPainterPath path(points[0]);
        for (qsizetype i = 1; i + 2 < points.size(); i += 3)
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
        Draw(path, false);
    }

    // The polygons are let go once they are a path: a record of very many
    // is drawn holding only the path.
    void PolyPoly(std::vector<QPolygonF> polygons, bool closed)
    {
        QPainterPath path;
        for (const QPolygonF &polygon : polygons) {
            if (polygon.isEmpty())
                continue;
            path.addPolygon(polygon);
            if (closed)
                path.closeSubpath();
        }
        polygons = {};
        Draw(std::move(path), closed);
    }

    // Counter-clockwise (or, when set so, clockwise) from the radial
    // through start to the radial through end.
    void ArcShape(const QRectF &box, const QPointF &start, const QPointF &end, int kind)
    {
        const QRectF r = box.normalized();
        if (r.width() <= 0 || r.height() <= 0)
            return;
        const QPointF c = r.center();
        const double rx = r.width() / 2, ry = r.height() / 2;
        const auto angle = [&](const QPointF &p) {
            return std::atan2((c.y() - p.y()) * rx, (p.x() - c.x()) * ry) * 180.0 / std::numbers::pi;
        };
        const double a1 = angle(start), a2 = angle(end);
        double sweep = a2 - a1;
        if (m_state.Clockwise) {
            while (sweep >= 0)
                sweep -= 360;
        } else {
            while (sweep <= 0)
                sweep += 360;
        }
        QPainterPath path;
        if (kind == 2) // pie
            path.moveTo(c);
        else
            path.arcMoveTo(r, a1);
        path.arcTo(r, a1, sweep);
        if (kind != 0)
            path.closeSubpath();
        Draw(path, kind != 0);
    }

    void FillRect(const QRectF &r, const QBrush &brush)
    {
        if (!m_valid || m_inPath)
            return;
        PrepareClip();
        UsePainterMapping();
        Clipped(r.normalized(), [&](QPainter &painter) { painter.fillRect(r.normalized(), brush); });
    }

    void PatBlt(const QRectF &r, std::uint32_t rop)
    {
        switch ((rop >> 16) & 0xFF) {
        case 0xF0: // the brush
            if (!m_state.Brush.Null())
                FillRect(r, MakeBrush());
            break;
        case 0x00: FillRect(r, Qt::black); break;
        case 0xFF: FillRect(r, Qt::white); break;
        default: break;
        }
    }

    void Pixel(const QPointF &at, const QColor &color)
    {
        if (!m_valid || m_inPath)
            return;
        const QPointF p = m_transform.map(at);
        PrepareClip();
        m_painter.setTransform(m_outer);
        const QRectF dot(std::floor(p.x()), std::floor(p.y()), 1, 1);
        Clipped(dot, [&](QPainter &painter) { painter.fillRect(dot, color); });
    }

    // The part src of the image in the logical rectangle dest; a negative
    // width or height of dest mirrors it. It goes through the whole mapping,
    // the world transform with it: a turned or flipped transform turns or
    // flips the image, as it would any shape.
    void Image(QImage image, const QRectF &dest, QRectF src, bool bottomUp, std::uint32_t rop, double opacity = 1)
    {
        if (image.isNull() || !m_valid || m_inPath)
            return;
        if (src.width() <= 0 || src.height() <= 0)
            src = QRectF(0, 0, image.width(), image.height());
        else if (bottomUp) // the source's y counts from the bitmap's bottom row
            src.moveTop(image.height() - src.top() - src.height());
        image = image.mirrored(dest.width() < 0, dest.height() < 0);
        if (dest.width() < 0)
            src.moveLeft(image.width() - src.left() - src.width());
        if (dest.height() < 0)
            src.moveTop(image.height() - src.top() - src.height());
        PrepareClip();
        m_painter.setTransform(m_transform * m_outer);
        m_painter.setCompositionMode(BlitMode(rop));
        m_painter.setOpacity(opacity);
        Clipped(dest.normalized(), [&](QPainter &painter) { painter.drawImage(dest.normalized(), image, src); });
        m_painter.setOpacity(1);
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    void Text(QPointF at, const QString &text, std::optional<QRectF> rect, std::uint32_t options,
              const std::vector<double> &dx)
    {
        if (!m_valid || m_inPath)
            return;
        PrepareClip();
        const TDcState &s = m_state;
        if (s.TextAlign & TaUpdateCp)
            at = s.Position;
        if (rect && (options & EtoOpaque))
            FillRect(*rect, s.BkColor);
        if (text.isEmpty())
            return;
        // Glyphs stay upright whichever way the mapping turns the axes: the
        // font is sized and the text placed on the target's axes.
        const double sx = std::hypot(m_transform.m11(), m_transform.m12());
        const double sy = std::hypot(m_transform.m21(), m_transform.m22());
        TFont font;
        font.Name = s.Font.Face.isEmpty() ? QStringLiteral("Arial") : s.Font.Face;
        const double height = s.Font.Height != 0 ? s.Font.Height * sy : -13;
        font.Height = static_cast<int>(std::clamp(std::round(height), -4000.0, 4000.0));
        if (font.Height == 0)
            font.Height = -1;
        font.Style = (s.Font.Weight >= 600 ? fs::Bold : 0) | (s.Font.Italic ? fs::Italic : 0)
                     | (s.Font.Underline ? fs::Underline : 0) | (s.Font.StrikeOut ? fs::StrikeOut : 0);
        const QFont qfont = MakeQFont(font, 96);
        const QFontMetricsF metrics(qfont);
        double width = 0;
        const bool spaced = dx.size() == size_t(text.size());
        if (spaced) {
            for (double d : dx)
                width += d * sx;
        } else {
            width = metrics.horizontalAdvance(text);
        }
        double x = 0;
        if ((s.TextAlign & TaHorizontal) == TaHorizontal)
            x = -width / 2;
        else if ((s.TextAlign & TaHorizontal) == TaRight)
            x = -width;
        double baseline = metrics.ascent();
        if ((s.TextAlign & TaVertical) == TaVertical)
            baseline = 0;
        else if ((s.TextAlign & TaVertical) == TaBottom)
            baseline = -metrics.descent();

        m_painter.save();
        if (rect && (options & EtoClipped)) {
            UsePainterMapping();
            m_painter.setClipRect(rect->normalized(), Qt::IntersectClip);
        }
        const QPointF origin = m_transform.map(at);
        QTransform place;
        place.translate(origin.x(), origin.y());
        place.rotate(-s.Font.Escapement / 10.0);
        m_painter.setTransform(place * m_outer);
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter.setFont(qfont);
        m_painter.setPen(s.TextColor);
        // Of a long text only the characters whose cells (and an em beside
        // them, for what glyphs reach beyond) can reach what the device
        // shows are drawn.
        const double em = std::abs(double(font.Height)) + metrics.height();
        qsizetype first = 0, last = text.size() - 1;
        double start = x;
        if (text.size() > LongText) {
            const QRectF seen = (place * m_outer).inverted().mapRect(QRectF(m_visible));
            first = -1;
            if (seen.bottom() >= baseline - metrics.ascent() - em && seen.top() <= baseline + metrics.descent() + em) {
                double offset = x;
                for (qsizetype i = 0; i < text.size(); ++i) {
                    const double advance = spaced ? dx[size_t(i)] * sx : metrics.horizontalAdvance(text[i]);
                    if (std::max(offset, offset + advance) + em >= seen.left()
                        && std::min(offset, offset + advance) - em <= seen.right()) {
                        if (first < 0) {
                            first = i;
                            start = offset;
                        }
                        last = i;
                    }
                    offset += advance;
                }
            }
        }
        const QRectF cells = QRectF(x, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent())
                                 .normalized()
                                 .adjusted(-em, -em, em, em);
        Clipped(cells, [&](QPainter &painter) {
            if (s.BkMode == BkOpaque)
                painter.fillRect(QRectF(x, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                                 s.BkColor);
            if (first < 0) {
                // Nothing of it shows.
            } else if (spaced) {
                double offset = start;
                for (qsizetype i = first; i <= last; ++i) {
                    painter.drawText(QPointF(offset, baseline), QString(text[i]));
                    offset += dx[size_t(i)] * sx;
                }
            } else if (first == 0 && last == text.size() - 1) {
                painter.drawText(QPointF(x, baseline), text);
            } else {
                painter.drawText(QPointF(start, baseline), text.mid(first, last - first + 1));
            }
        });
        m_painter.restore();
        if (s.TextAlign & TaUpdateCp) {
            const double along = m_transform.m11() != 0 ? width / m_transform.m11() : 0;
            m_state.Position.rx() += (s.TextAlign & TaHorizontal) == TaRight ? -along : along;
        }
    }

    void EndPathOp(bool fill, bool stroke)
    {
        m_inPath = false;
        QPainterPath path = m_path;
        m_path = QPainterPath();
        Draw(path, fill, stroke);
    }

    // ------------------------------------------------------------ WMF

    static QPointF PointS(TMetafileParams &p, qsizetype at) { return QPointF(p.I16(at), p.I16(at + 2)); }
    // Four values stored last first: bottom, right, top, left.
    static QRectF ReversedRect(TMetafileParams &p, qsizetype at)
    {
        return QRectF(QPointF(p.I16(at + 6), p.I16(at + 4)), QPointF(p.I16(at + 2), p.I16(at)));
    }
    // Two values stored last first: y, x.
    static QPointF ReversedPoint(TMetafileParams &p, qsizetype at) { return QPointF(p.I16(at + 2), p.I16(at)); }

    bool WmfPoints(TMetafileParams &p, qsizetype at, std::uint64_t count, QPolygonF &points)
    {
        if (!p.Holds(at, count, 4))
            return false;
        points.reserve(qsizetype(count));
        for (std::uint64_t i = 0; i < count; ++i)
            points << PointS(p, at + 4 * qsizetype(i));
        return true;
    }

    bool WmfText(TMetafileParams &p, bool extended)
    {
        if (!extended) {
            const int length = p.I16(0);
            if (length < 0 || !p.Holds(2, std::uint64_t(length), 1))
                return false;
            const qsizetype after = 2 + ((length + 1) & ~1);
            Text(ReversedPoint(p, after), DecodeText(p.Bytes(2, length), m_state.Font.Charset), std::nullopt, 0, {});
            return true;
        }
        const QPointF at = ReversedPoint(p, 0);
        const int length = p.I16(4);
        const std::uint32_t options = p.U16(6);
        qsizetype from = 8;
        std::optional<QRectF> rect;
        if (options & (EtoOpaque | EtoClipped)) {
            rect = QRectF(QPointF(p.I16(8), p.I16(10)), QPointF(p.I16(12), p.I16(14)));
            from = 16;
        }
        if (length < 0 || !p.Holds(from, std::uint64_t(length), 1))
            return false;
        std::vector<double> dx;
        const qsizetype dxAt = from + ((length + 1) & ~1);
        if (p.Holds(dxAt, std::uint64_t(length), 2)) {
            dx.reserve(size_t(length));
            for (int i = 0; i < length; ++i)
                dx.push_back(p.I16(dxAt + 2 * i));
        }
        Text(at, DecodeText(p.Bytes(from, length), m_state.Font.Charset), rect, options, dx);
        return true;
    }

    bool WmfRecord(std::uint16_t function, TMetafileParams &p)
    {
        TDcState &s = m_state;
        switch (function) {
        case wmf::SetWindowOrg:
            s.WindowOrg = ReversedPoint(p, 0);
            UpdateTransform();
            break;
        case wmf::SetWindowExt:
            s.WindowExt = ReversedPoint(p, 0);
            UpdateTransform();
            break;
        case wmf::OffsetWindowOrg:
            s.WindowOrg += ReversedPoint(p, 0);
            UpdateTransform();
            break;
        case wmf::ScaleWindowExt: {
            const int yDenom = p.I16(0), yNum = p.I16(2), xDenom = p.I16(4), xNum = p.I16(6);
            if (xDenom != 0 && yDenom != 0) {
                s.WindowExt = QPointF(s.WindowExt.x() * xNum / xDenom, s.WindowExt.y() * yNum / yDenom);
                UpdateTransform();
            }
            break;
        }
        case wmf::SaveDC: SaveDC(); break;
        case wmf::RestoreDC: RestoreDC(p.I16(0)); break;
        case wmf::CreatePenIndirect: {
            return p.Ok() && Create(SimplePen(p.U16(0), p.I16(2), ColorRef(p.U32(6))));
        }
        case wmf::CreateBrushIndirect: {
            TGdiBrush brush{p.U16(0), ColorRef(p.U32(2)), p.U16(6), {}};
            if (brush.Style == BsPattern || brush.Style == BsDibPattern || brush.Style == BsDibPatternPt)
                brush.Style = 0; // a pattern without its bitmap: its colour stands in
            return p.Ok() && Create(brush);
        }
        case wmf::DibCreatePatternBrush: {
            TGdiBrush brush{0, Qt::gray, 0, {}};
            if (p.U16(0) != BsPattern && p.Size() > 4) {
                bool damaged = false;
                brush.Pattern = PackedDibImage(p.Bytes(4, p.Size() - 4), damaged);
            }
            return p.Ok() && Create(brush);
        }
        case wmf::CreateFontIndirect: {
            TGdiFont font;
            font.Height = p.I16(0);
            font.Escapement = p.I16(4);
            font.Weight = p.I16(8);
            font.Italic = p.U8(10);
            font.Underline = p.U8(11);
            font.StrikeOut = p.U8(12);
            font.Charset = p.U8(13);
            if (p.Size() > 18)
                font.Face = DecodeText(p.Bytes(18, std::min<qsizetype>(32, p.Size() - 18)), 204).trimmed();
            return p.Ok() && Create(font);
        }
        case wmf::CreatePatternBrush: {
            TGdiBrush brush{0, Qt::gray, 0, {}};
            if (!WmfPatternBrush(p, brush))
                return false;
            return Create(brush);
        }
        case wmf::CreatePalette:
        case wmf::CreateRegion:
            return Create(TGdiOther{});
        case wmf::SelectObject: return Select(p.U16(0));
        case wmf::DeleteObject: return Delete(p.U16(0));
        case wmf::SetTextColor: s.TextColor = ColorRef(p.U32(0)); break;
        case wmf::SetBkColor: s.BkColor = ColorRef(p.U32(0)); break;
        case wmf::SetBkMode: s.BkMode = p.U16(0); break;
        case wmf::SetTextAlign: s.TextAlign = p.U16(0); break;
        case wmf::SetPolyFillMode: s.FillRule = p.U16(0) == FillWinding ? Qt::WindingFill : Qt::OddEvenFill; break;
        case wmf::MoveTo: MoveTo(ReversedPoint(p, 0)); break;
        case wmf::LineTo: LineTo(ReversedPoint(p, 0)); break;
        case wmf::Polyline:
        case wmf::Polygon: {
            const int count = p.I16(0);
            QPolygonF points;
            if (count < 0 || !WmfPoints(p, 2, std::uint64_t(count), points))
                return false;
            Poly(points, function == wmf::Polygon);
            break;
        }
        case wmf::PolyPolygon: {
            const int count = p.U16(0);
            if (!p.Holds(2, std::uint64_t(count), 2))
                return false;
            std::vector<QPolygonF> polygons(static_cast<size_t>(count));
            qsizetype at = 2 + 2 * qsizetype{count};
            for (int i = 0; i < count; ++i) {
                const int n = p.U16(2 + 2 * i);
                if (!WmfPoints(p, at, std::uint64_t(n), polygons[size_t(i)]))
                    return false;
                at += 4 * qsizetype{n};
            }
            PolyPoly(std::move(polygons), true);
            break;
        }
        case wmf::Rectangle: {
            QPainterPath path;
            path.addRect(ReversedRect(p, 0).normalized());
            Draw(path, true);
            break;
        }
        case wmf::RoundRect: {
            const double h = p.I16(0), w = p.I16(2);
            QPainterPath path;
            path.addRoundedRect(ReversedRect(p, 4).normalized(), std::abs(w) / 2, std::abs(h) / 2);
            Draw(path, true);
            break;
        }
        case wmf::Ellipse: {
            QPainterPath path;
            path.addEllipse(ReversedRect(p, 0).normalized());
            Draw(path, true);
            break;
        }
        case wmf::Arc:
        case wmf::Pie:
        case wmf::Chord:
            ArcShape(ReversedRect(p, 8), ReversedPoint(p, 4), ReversedPoint(p, 0),
                     function == wmf::Arc ? 0 : function == wmf::Pie ? 2 : 1);
            break;
        case wmf::SetPixel: Pixel(ReversedPoint(p, 4), ColorRef(p.U32(0))); break;
        case wmf::TextOut: return WmfText(p, false);
        case wmf::ExtTextOut: return WmfText(p, true);
        case wmf::PatBlt:
            PatBlt(QRectF(p.I16(10), p.I16(8), p.I16(6), p.I16(4)), p.U32(0));
            break;
        case wmf::StretchDib: {
            const QRectF dest(p.I16(20), p.I16(18), p.I16(16), p.I16(14));
            const QRectF src(p.I16(12), p.I16(10), p.I16(8), p.I16(6));
            return WmfDib(p, 22, dest, src, p.U32(0), p.U16(4));
        }
        case wmf::DibStretchBlt:
            if (p.Size() <= 22) {
                PatBlt(QRectF(p.I16(20), p.I16(18), p.I16(16), p.I16(14)), p.U32(0));
                break;
            }
            return WmfDib(p, 20, QRectF(p.I16(18), p.I16(16), p.I16(14), p.I16(12)),
                          QRectF(p.I16(10), p.I16(8), p.I16(6), p.I16(4)), p.U32(0), 0);
        case wmf::DibBitBlt:
            if (p.Size() <= 18) {
                PatBlt(QRectF(p.I16(16), p.I16(14), p.I16(12), p.I16(10)), p.U32(0));
                break;
            }
            return WmfDib(p, 16, QRectF(p.I16(14), p.I16(12), p.I16(10), p.I16(8)),
                          QRectF(p.I16(6), p.I16(4), p.I16(10), p.I16(8)), p.U32(0), 0);
        case wmf::IntersectClipRect: ClipRect(ReversedRect(p, 0), RgnAnd); break;
        case wmf::ExcludeClipRect: ClipRect(ReversedRect(p, 0), RgnDiff); break;
        default: break; // mapping modes, viewport, raster modes and the rest: nothing to draw
        }
        return true;
    }

    // A brush of a device-dependent bitmap: its size, row length, planes
    // and bits per pixel, 18 bytes the format leaves unused, then its rows,
    // top first, each a whole number of 16-bit words. Two-colour patterns
    // take the colours of the text and background; 24 and 32 bits are
    // blue, green, red; other depths mean a palette the file does not
    // hold, and their brush stays grey.
    static bool WmfPatternBrush(TMetafileParams &p, TGdiBrush &brush)
    {
        const int width = p.I16(2), height = p.I16(4), rowBytes = p.I16(6);
        const int planes = p.U8(8), depth = p.U8(9);
        constexpr qsizetype bitsAt = 32;
        if (!p.Ok() || width <= 0 || height <= 0 || width > MaxDibSide || height > MaxDibSide
            || std::int64_t{width} * height > MaxDibPixels)
            return false;
        if (planes != 1) // colour planes of a device long gone
            return true;
        if (std::int64_t{rowBytes} * 8 < std::int64_t{width} * depth || !p.Holds(bitsAt, std::uint64_t(height), rowBytes))
            return false;
        if (depth == 1) {
            QImage image(width, height, QImage::Format_Mono);
            for (int y = 0; y < height; ++y)
                std::memcpy(image.scanLine(y), p.Data() + bitsAt + qsizetype{y} * rowBytes, size_t((width + 7) / 8));
            brush.Pattern = image;
            brush.Mono = true;
        } else if (depth == 24 || depth == 32) {
            QImage image(width, height, QImage::Format_RGB32);
            const int step = depth / 8;
            for (int y = 0; y < height; ++y) {
                const auto *row = reinterpret_cast<const std::uint8_t *>(p.Data() + bitsAt + qsizetype{y} * rowBytes);
                auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < width; ++x)
                    out[x] = qRgb(row[x * step + 2], row[x * step + 1], row[x * step]);
            }
            brush.Pattern = image;
        }
        return true;
    }

    bool WmfDib(TMetafileParams &p, qsizetype at, const QRectF &dest, const QRectF &src, std::uint32_t rop, int usage)
    {
        if (usage != 0) // colours as palette indices: nothing to show them with
            return true;
        bool damaged = false;
        const QByteArray dib = p.Bytes(at, p.Size() - at);
        const QImage image = PackedDibImage(dib, damaged);
        if (damaged)
            return false;
        const bool bottomUp = dib.size() >= 12 && (qFromLittleEndian<quint32>(dib.constData()) == 12
                                                     || qFromLittleEndian<qint32>(dib.constData() + 8) > 0);
        Image(image, dest, src, bottomUp, rop);
        return true;
    }

    // ------------------------------------------------------------ EMF

    static QPointF PointL(TMetafileParams &p, qsizetype at) { return QPointF(p.I32(at), p.I32(at + 4)); }
    static QRectF RectL(TMetafileParams &p, qsizetype at) { return QRectF(PointL(p, at), PointL(p, at + 8)); }

    // count points from at, 32-bit or 16-bit.
    static bool EmfPoints(TMetafileParams &p, qsizetype at, std::uint64_t count, bool small, QPolygonF &points)
    {
        const int size = small ? 4 : 8;
        if (!p.Holds(at, count, size))
            return false;
        points.reserve(qsizetype(count));
        for (std::uint64_t i = 0; i < count; ++i) {
            const qsizetype a = at + size * qsizetype(i);
            points << (small ? QPointF(p.I16(a), p.I16(a + 2)) : PointL(p, a));
        }
        return true;
    }

    // Bytes the record names by an offset from its start (the parameters
    // start 8 bytes in).
    static QByteArray EmfBlock(TMetafileParams &p, std::uint32_t offset, std::uint32_t size, bool &damaged)
    {
        if (size == 0)
            return {};
        if (offset < 8 || !p.Holds(qsizetype(offset) - 8, size, 1)) {
            damaged = true;
            return {};
        }
        return p.Bytes(qsizetype(offset) - 8, qsizetype(size));
    }

    // opacity and alpha: how an alpha blend lays the bitmap over what is
    // there, by a constant opacity and by each pixel's own.
    bool EmfDib(TMetafileParams &p, qsizetype infoAt, const QRectF &dest, const QRectF &src, std::uint32_t rop,
                std::uint32_t usage, double opacity = 1, bool alpha = false)
    {
        const std::uint32_t offInfo = p.U32(infoAt), cbInfo = p.U32(infoAt + 4);
        const std::uint32_t offBits = p.U32(infoAt + 8), cbBits = p.U32(infoAt + 12);
        if (cbInfo == 0) { // no bitmap: the brush or a plain colour
            PatBlt(dest, rop);
            return true;
        }
        if (usage != 0)
            return true;
        bool damaged = false;
        const QByteArray info = EmfBlock(p, offInfo, cbInfo, damaged);
        const QByteArray bits = EmfBlock(p, offBits, cbBits, damaged);
        if (damaged)
            return false;
        QImage image = DibImage(info, bits, damaged);
        if (damaged)
            return false;
        if (alpha)
            if (const QImage withAlpha = AlphaDibImage(info, bits); !withAlpha.isNull())
                image = withAlpha;
        const bool bottomUp = qFromLittleEndian<quint32>(info.constData()) == 12
                              || (info.size() >= 12 && qFromLittleEndian<qint32>(info.constData() + 8) > 0);
        Image(image, dest, src, bottomUp, rop, opacity);
        return true;
    }

    // Rectangles or triangles shaded between the colours of their corners:
    // the vertices (point, then red, green, blue and alpha in 16 bits each),
    // then for each shape the numbers of its vertices.
    bool GradientFill(TMetafileParams &p)
    {
        const std::uint32_t count = p.U32(16), shapes = p.U32(20), mode = p.U32(24);
        constexpr qsizetype verticesAt = 28;
        if (!p.Ok())
            return false;
        if (mode > 2) // no fill the system knows: nothing drawn
            return true;
        if (!p.Holds(verticesAt, count, 16))
            return false;
        const qsizetype shapesAt = verticesAt + 16 * qsizetype(count);
        const int corners = mode == 2 ? 3 : 2;
        if (!p.Holds(shapesAt, shapes, 4 * corners))
            return false;
        std::vector<TShadeVertex> vertices;
        vertices.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const qsizetype at = verticesAt + 16 * qsizetype(i);
            vertices.push_back({PointL(p, at), QColor(p.U16(at + 8) >> 8, p.U16(at + 10) >> 8, p.U16(at + 12) >> 8)});
        }
        // Rectangles are shaded together once all are read, or at the first damaged one.
        std::vector<std::array<std::uint32_t, 2>> rects;
        const auto shadeRects = [&] {
            if (!rects.empty())
                ShadedRects(vertices, rects, mode == 0);
        };
        for (std::uint32_t k = 0; k < shapes; ++k) {
            std::array<std::uint32_t, 3> corner{};
            for (int c = 0; c < corners; ++c) {
                corner[size_t(c)] = p.U32(shapesAt + 4 * (qsizetype(k) * corners + c));
                if (corner[size_t(c)] >= count) {
                    shadeRects();
                    return false;
                }
            }
            if (!m_valid || m_inPath)
                continue;
            if (mode == 2) {
                // Drawn with the triangles of the records that follow it, up
                // to the next shape or change of the clip.
                TShadeTriangle t;
                for (size_t c = 0; c < 3; ++c) {
                    t.P[c] = m_device.map(vertices[corner[c]].At);
                    t.C[c] = vertices[corner[c]].Color.rgb();
                }
                m_pending.push_back(t);
                continue;
            }
            rects.push_back({corner[0], corner[1]});
        }
        shadeRects();
        return true;
    }

    // Rectangles shaded between the colours of their corners (the vertices
    // numbered), left to right (across) or top to bottom, each over those
    // before. On an image, where the mapping keeps them upright, each is
    // shaded only over the pixels it shows (ShownParts), so that a record
    // costs what the device shows of it, whatever its rectangles' shape and
    // order. The painter fills a rectangle so mapped on the pixels between
    // its edges rounded to the nearest pixel edge.
    void ShadedRects(const std::vector<TShadeVertex> &vertices, const std::vector<std::array<std::uint32_t, 2>> &rects,
                     bool across)
    {
        PrepareClip();
        UsePainterMapping();
        const auto area = [&](const std::array<std::uint32_t, 2> &r) {
            return QRectF(vertices[r[0]].At, vertices[r[1]].At).normalized();
        };
        const auto shade = [&](const std::array<std::uint32_t, 2> &r) {
            const TShadeVertex &a = vertices[r[0]], &b = vertices[r[1]];
            QLinearGradient gradient(a.At, across ? QPointF(b.At.x(), a.At.y()) : QPointF(a.At.x(), b.At.y()));
            gradient.setColorAt(0, a.Color);
            gradient.setColorAt(1, b.Color);
            return gradient;
        };
        const QTransform mapping = m_painter.transform();
        if (!m_raster || mapping.type() > QTransform::TxScale || m_painter.testRenderHint(QPainter::Antialiasing)) {
            for (const std::array<std::uint32_t, 2> &r : rects) {
                const QRectF logical = area(r);
                const QLinearGradient gradient = shade(r);
                Clipped(logical, [&](QPainter &painter) { painter.fillRect(logical, gradient); });
            }
            return;
        }
        const QRect box = m_visible & ClipBounds();
        if (box.isEmpty())
            return;
        const auto edge = [](double v) { return qRound(std::clamp(v, -1e9, 1e9)); };
        std::vector<QRect> pixels;
        pixels.reserve(rects.size());
        for (const std::array<std::uint32_t, 2> &r : rects) {
            const QRectF onDevice = mapping.mapRect(area(r));
            pixels.push_back(QRect(QPoint(edge(onDevice.left()), edge(onDevice.top())),
                                   QPoint(edge(onDevice.right()) - 1, edge(onDevice.bottom()) - 1))
                             & box);
        }
        std::vector<TShownPart> parts = ShownParts(pixels, box);
        // The painter works a shading left to right out along each run of
        // pixels from where the run begins, so that a run begun at another
        // column may land a level or two apart; top to bottom, a row is one
        // colour wherever it begins. A part that does not begin where its
        // rectangle does on the device is painted from there: its rows
        // shaded from the rectangle's left edge (later rectangles painting
        // over what that paints beyond the part); or, cheaper for a wide
        // rectangle where the clip is an upright rectangle that leaves its
        // left edge, one row of it shaded apart and copied onto every pixel
        // of its parts. Past a few times what the device shows of shading
        // from left edges, a part is shaded from where it begins.
        std::reverse(parts.begin(), parts.end());
        const QTransform toLogical = mapping.inverted();
        const bool uprightClip = m_rectOuter && !m_state.ClipPath && m_state.ClipRegion.rectCount() == 1
                                 && m_bands.empty() && m_painter.device()->devicePixelRatio() == 1;
        if (QImage *image = across && uprightClip ? OpaqueImage() : nullptr) {
            ShadedOnImage(*image, parts, [&](std::uint32_t rect) { return std::pair(area(rects[rect]), shade(rects[rect])); },
                          box);
            return;
        }
        const double most = MaxShadeSpread * double(box.width()) * box.height();
        double spread = 0;
        std::vector<QRect> fills, rows;
        for (std::size_t k = 0; k < parts.size();) {
            const std::uint32_t rect = parts[k].Rect;
            std::size_t end = k;
            while (end < parts.size() && parts[end].Rect == rect)
                ++end;
            const int left = edge(mapping.mapRect(area(rects[rect])).left()), from = std::max(box.left(), left);
            fills.clear();
            double shown = 0;
            int right = from;
            bool begun = true;
            for (std::size_t j = k; j < end; ++j) {
                const QRect &part = parts[j].Pixels;
                fills.push_back(part);
                shown += double(part.width()) * part.height();
                right = std::max(right, part.right());
                begun = begun && part.left() == from;
            }
            const QLinearGradient gradient = shade(rects[rect]);
            if (across && !begun) {
                // The rows of each part from the left edge: a part to the
                // right of another in the same rows paints it as well.
                rows.clear();
                for (std::size_t j = k; j < end; ++j)
                    rows.push_back(parts[j].Pixels);
                std::sort(rows.begin(), rows.end(), [](const QRect &a, const QRect &b) {
                    return std::tuple(a.top(), a.bottom(), b.right()) < std::tuple(b.top(), b.bottom(), a.right());
                });
                rows.erase(std::unique(rows.begin(), rows.end(),
                                       [](const QRect &a, const QRect &b) { return a.top() == b.top() && a.bottom() == b.bottom(); }),
                           rows.end());
                double fromEdge = 0;
                for (QRect &row : rows) {
                    row.setLeft(from);
                    fromEdge += double(row.width()) * row.height();
                }
                if (uprightClip && left > box.left() && double(right - left + 1) + shown + RowOverhead < fromEdge) {
                    CopiedRow(area(rects[rect]), gradient, fills, left, right);
                    k = end;
                    continue;
                }
                if (spread + fromEdge <= most) {
                    spread += fromEdge;
                    fills.swap(rows);
                }
            }
            Clipped(area(rects[rect]), [&](QPainter &painter) {
                for (const QRect &fill : fills)
                    painter.fillRect(toLogical.mapRect(QRectF(fill)), gradient);
            });
            k = end;
        }
    }

    // The image the painter draws on, where its pixels can be written as
    // the painter writes an opaque colour: 32 bits a pixel, at the
    // painter's own scale, painting over what lies beneath.
    QImage *OpaqueImage() const
    {
        QPaintDevice *device = m_painter.device();
        if (!device || !m_painterRect || device->devType() != QInternal::Image || device->devicePixelRatio() != 1
            || m_painter.opacity() != 1 || m_painter.compositionMode() != QPainter::CompositionMode_SourceOver)
            return nullptr;
        auto *image = static_cast<QImage *>(device);
        const QImage::Format format = image->format();
        return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
                       || format == QImage::Format_ARGB32_Premultiplied
                   ? image
                   : nullptr;
    }

    // Rectangles shaded left to right on the parts given (in the order
    // they are painted, each rectangle's together) of an image, where the
    // clip is an upright rectangle whose pixels within box are all the
    // parts': each pixel written once. As the painter shades a rectangle,
    // it works each row out from where the clip and the device let the
    // rectangle begin, every row alike: one row of each rectangle is
    // shaded on an image of its own from there to its parts' right, and
    // copied onto every pixel of its parts where the painter would have
    // written it.
    template <typename TShade>
    void ShadedOnImage(QImage &image, const std::vector<TShownPart> &parts, TShade &&shade, const QRect &box)
    {
        const QTransform mapping = m_painter.transform();
        // The row's columns are the device's, so that the shading is
        // worked out at each pixel as on the device.
        QImage row(box.right() + 1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&row);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (std::size_t k = 0; k < parts.size();) {
            const std::uint32_t rect = parts[k].Rect;
            std::size_t end = k;
            int right = box.left();
            for (; end < parts.size() && parts[end].Rect == rect; ++end)
                right = std::max(right, parts[end].Pixels.right());
            const auto [logical, gradient] = shade(rect);
            const int from = std::max(box.left(), qRound(std::clamp(mapping.mapRect(logical).left(), -1e9, 1e9)));
            painter.setTransform(QTransform());
            painter.setClipRect(QRect(from, 0, right + 1 - from, 1));
            painter.setTransform(mapping * QTransform::fromTranslate(0, -parts[k].Pixels.top()));
            painter.fillRect(logical, gradient);
            const auto *shaded = reinterpret_cast<const QRgb *>(row.constScanLine(0));
            // Written where the painter writes: the image's own pixels,
            // never a copy of them.
            for (; k < end; ++k) {
                const QRect part = parts[k].Pixels & *m_painterRect;
                for (int y = part.top(); y <= part.bottom(); ++y)
                    std::memcpy(reinterpret_cast<QRgb *>(const_cast<uchar *>(image.constScanLine(y))) + part.left(),
                                shaded + part.left(), sizeof(QRgb) * std::size_t(part.width()));
            }
        }
    }

    // A rectangle shaded left to right on the device pixels given, where
    // the clip, an upright rectangle, leaves its left edge on the device
    // (left) to its pixels' right: as the painter shades it, for it shades
    // every row of it alike, one row of it is shaded on an image of its own
    // and copied onto the pixels.
    void CopiedRow(const QRectF &logical, const QLinearGradient &gradient, const std::vector<QRect> &pixels, int left,
                   int right)
    {
        const QTransform mapping = m_painter.transform();
        // The image's columns are the device's, so that the shading is
        // worked out at each pixel as on the device.
        QImage row(right + 1, 1, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&row);
            painter.setClipRect(QRect(left, 0, right + 1 - left, 1));
            painter.setTransform(mapping * QTransform::fromTranslate(0, -pixels.front().top()));
            painter.fillRect(logical, gradient);
        }
        const QBrush copy(row);
        Clipped(logical, [&](QPainter &painter) {
            const QTransform held = painter.transform();
            const QPointF origin = painter.brushOrigin();
            painter.setTransform(QTransform());
            painter.setBrushOrigin(0, 0);
            for (const QRect &part : pixels)
                painter.fillRect(part, copy);
            painter.setBrushOrigin(origin);
            painter.setTransform(held);
        });
    }

    // Draws the triangles that wait, with the clip they came under.
    void Flush()
    {
        if (m_pending.empty())
            return;
        const std::vector<TShadeTriangle> triangles = std::exchange(m_pending, {});
        SetClip();
        ShadedTriangles(triangles);
    }

    // Triangles whose colour goes linearly between their corners': no
    // gradient of the painter does that, so they are shaded pixel by pixel
    // into one image of the part of their bounds the clip and the device
    // leave, each pixel once: the painter tells which triangle shows at a
    // pixel (the last one drawn over it, its own edges), and triangles that
    // later ones hide whole are never drawn at all. On an image the shading
    // is laid through its own mask; where it is coarser than the device (a
    // printer, a PDF writer, an image of very many pixels) it fills the
    // triangles' outline, so that their edges stay the device's.
    void ShadedTriangles(const std::vector<TShadeTriangle> &triangles)
    {
        QRectF bounds;
        for (const TShadeTriangle &t : triangles)
            bounds |= QPolygonF{t.P[0], t.P[1], t.P[2]}.boundingRect();
        const QRect box = m_visible & ClipBounds() & OuterPixels(bounds);
        if (box.isEmpty())
            return;
        double fine = std::min(1.0, std::sqrt(MaxShadePixels / (double(box.width()) * box.height())));
        fine = std::min(fine, VectorFine());
        const QSize size(std::max(1, int(std::ceil(box.width() * fine))), std::max(1, int(std::ceil(box.height() * fine))));
        const QTransform toImage = QTransform::fromTranslate(-box.left(), -box.top())
                                   * QTransform::fromScale(size.width() / double(box.width()),
                                                           size.height() / double(box.height()));
        struct TOnImage
        {
            QPointF P[3];
            const TShadeTriangle *Source;
            double Area;
        };
        std::vector<TOnImage> shown;
        shown.reserve(triangles.size());
        for (const TShadeTriangle &t : triangles) {
            TOnImage on{{toImage.map(t.P[0]), toImage.map(t.P[1]), toImage.map(t.P[2])}, &t, 0};
            on.Area = (on.P[1].x() - on.P[0].x()) * (on.P[2].y() - on.P[0].y())
                      - (on.P[2].x() - on.P[0].x()) * (on.P[1].y() - on.P[0].y());
            if (on.Area != 0 && std::isfinite(on.Area))
                shown.push_back(on);
        }
        // Last first: what later triangles cover, earlier ones cannot show.
        std::vector<bool> hidden(shown.size(), true);
        {
            TCoverage covered(size);
            for (size_t i = shown.size(); i-- > 0;)
                hidden[i] = !covered.Add(shown[i].P);
        }
        // Which triangle shows where, by its number (from 1) as a colour.
        QImage image(size, QImage::Format_RGB32);
        image.fill(0);
        std::uint32_t number = 0;
        {
            QPainter which(&image);
            for (size_t i = 0; i < shown.size() && number < 0xFFFFFF; ++i) {
                if (hidden[i])
                    continue;
                shown[number] = shown[i];
                ++number;
                QPainterPath path;
                path.addPolygon(QPolygonF{shown[i].P[0], shown[i].P[1], shown[i].P[2]});
                path.closeSubpath();
                which.fillPath(path, QColor::fromRgb(0xFF000000u | number));
            }
        }
        shown.resize(number);
        const bool exact = m_raster && fine == 1;
        if (!exact)
            Spread(image, shown);
        for (int y = 0; y < size.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            const double py = y + 0.5;
            for (int x = 0; x < size.width(); ++x) {
                const std::uint32_t n = row[x] & 0xFFFFFF;
                if (n == 0) {
                    row[x] = 0;
                    continue;
                }
                const TOnImage &t = shown[n - 1];
                const QPointF &a = t.P[0], &b = t.P[1], &c = t.P[2];
                const double px = x + 0.5;
                // Barycentric weights, held inside the triangle so the edge
                // pixels take the edge's colours.
                double wb = ((px - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (py - a.y())) / t.Area;
                double wc = ((b.x() - a.x()) * (py - a.y()) - (px - a.x()) * (b.y() - a.y())) / t.Area;
                wb = std::clamp(wb, 0.0, 1.0);
                wc = std::clamp(wc, 0.0, 1.0 - wb);
                const double wa = 1 - wb - wc;
                const std::array<QRgb, 3> &colour = t.Source->C;
                const auto mix = [&](int (*part)(QRgb)) {
                    return int(std::lround(wa * part(colour[0]) + wb * part(colour[1]) + wc * part(colour[2])));
                };
                row[x] = qRgb(mix(qRed), mix(qGreen), mix(qBlue));
            }
        }
        m_painter.setTransform(QTransform());
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (exact) {
            image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
            Clipped(QRectF(box), [&](QPainter &painter) { painter.drawImage(QRectF(box), image); });
            return;
        }
        // Each triangle turned the same way, so that their outlines filled
        // together by winding cover what any of them covers.
        QPainterPath outline;
        outline.setFillRule(Qt::WindingFill);
        for (const TOnImage &t : shown) {
            const std::array<QPointF, 3> &p = t.Source->P;
            const double turn = (p[1].x() - p[0].x()) * (p[2].y() - p[0].y()) - (p[2].x() - p[0].x()) * (p[1].y() - p[0].y());
            outline.addPolygon(turn > 0 ? QPolygonF{p[0], p[1], p[2]} : QPolygonF{p[0], p[2], p[1]});
            outline.closeSubpath();
        }
        QBrush shade(image);
        shade.setTransform(toImage.inverted());
        Clipped(QRectF(box), [&](QPainter &painter) { painter.fillPath(outline, shade); });
    }

    // Gives every pixel of the shading that no triangle's centre took the
    // number of the nearest that has one along its row (or, in a row of
    // none, of the nearest row that has), after a triangle too thin to
    // take any pixel has taken the one at its middle: where the device is
    // finer than the shading, a triangle's edge pixels come from the
    // shading beside them, and the image runs on smoothly beyond the
    // triangles, as its compression wants.
    template <typename TOnImage>
    static void Spread(QImage &image, const std::vector<TOnImage> &shown)
    {
        const int width = image.width(), height = image.height();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const QPointF middle = (shown[i].P[0] + shown[i].P[1] + shown[i].P[2]) / 3;
            const int x = std::clamp(int(middle.x()), 0, width - 1), y = std::clamp(int(middle.y()), 0, height - 1);
            QRgb &pixel = reinterpret_cast<QRgb *>(image.scanLine(y))[x];
            if ((pixel & 0xFFFFFF) == 0)
                pixel = 0xFF000000u | std::uint32_t(i + 1);
        }
        std::vector<bool> filled(std::size_t(height), false);
        for (int y = 0; y < height; ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            int last = -1;
            for (int x = 0; x < width; ++x) {
                if (row[x] & 0xFFFFFF) {
                    // The gap before it: its left half from the one before, the rest from this.
                    for (int g = last + 1; g < x; ++g)
                        row[g] = last >= 0 && g - last <= x - g ? row[last] : row[x];
                    last = x;
                }
            }
            if (last < 0)
                continue;
            for (int g = last + 1; g < width; ++g)
                row[g] = row[last];
            filled[std::size_t(y)] = true;
        }
        const auto copy = [&](int to, int from) {
            std::memcpy(image.scanLine(to), image.constScanLine(from), std::size_t(width) * sizeof(QRgb));
        };
        int last = -1;
        for (int y = 0; y < height; ++y) {
            if (!filled[std::size_t(y)])
                continue;
            for (int g = last + 1; g < y; ++g)
                copy(g, last >= 0 && g - last <= y - g ? last : y);
            last = y;
        }
        for (int g = last + 1; last >= 0 && g < height; ++g)
            copy(g, last);
    }

    // A region (a header, then its rectangles) combined with the clip. Its
    // rectangles are in the reference device's pixels, as regions are.
    bool ExtSelectClipRgn(TMetafileParams &p)
    {
        const std::uint32_t size = p.U32(0), mode = p.U32(4);
        if (!p.Ok())
            return false;
        if (mode == RgnCopy && size == 0) { // back to no clip
            Flush();
            m_joining.clear();
            m_state.ClipRegion = QRegion(m_whole);
            SetClipPath({});
            m_clipDirty = true;
            return true;
        }
        constexpr qsizetype dataAt = 8;
        if (size < 32 || !p.Holds(dataAt, size, 1))
            return false;
        const std::uint32_t headerSize = p.U32(dataAt), count = p.U32(dataAt + 8);
        if (headerSize < 32 || headerSize > size || count > (size - headerSize) / 16)
            return false;
        const qsizetype rectsAt = dataAt + headerSize;
        const QTransform toDevice = m_toTarget * m_outer;
        if (Upright(toDevice)) {
            std::vector<QRegion> parts;
            parts.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i)
                parts.emplace_back(DevicePixels(toDevice.mapRect(RectL(p, rectsAt + 16 * qsizetype(i)).normalized())));
            ClipRegion(Merged(std::move(parts)), int(mode));
        } else if (count * 5 <= MaxClipPathSize) {
            QPainterPath path;
            for (std::uint32_t i = 0; i < count; ++i)
                path.addRect(RectL(p, rectsAt + 16 * qsizetype(i)).normalized());
            ClipPath(toDevice.map(path), int(mode));
        }
        return p.Ok();
    }

    bool EmfText(TMetafileParams &p, bool wide)
    {
        const QPointF at = PointL(p, 28);
        const std::uint32_t chars = p.U32(36);
        const std::uint32_t offString = p.U32(40);
        const std::uint32_t options = p.U32(44);
        std::optional<QRectF> rect;
        qsizetype dxField = 48;
        if (!(options & EtoNoRect)) {
            rect = RectL(p, 48);
            dxField = 64;
        }
        const std::uint32_t offDx = p.U32(dxField);
        if (!p.Ok())
            return false;
        bool damaged = false;
        if (wide && chars > 0x7FFFFFFFu)
            return false;
        const QByteArray bytes = EmfBlock(p, offString, wide ? 2 * chars : chars, damaged);
        if (damaged)
            return false;
        QString text;
        if (wide) {
            text = QString(qsizetype(chars), Qt::Uninitialized);
            for (std::uint32_t i = 0; i < chars; ++i)
                text[qsizetype(i)] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * qsizetype(i)));
            if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
                text.truncate(nul);
        } else {
            text = DecodeText(bytes, m_state.Font.Charset);
        }
        std::vector<double> dx;
        const int step = (options & EtoPdy) ? 8 : 4;
        if (offDx >= 8 && p.Holds(qsizetype(offDx) - 8, chars, step)) {
            dx.reserve(chars);
            for (std::uint32_t i = 0; i < chars; ++i)
                dx.push_back(p.I32(qsizetype(offDx) - 8 + step * qsizetype(i)));
        }
        if (options & EtoGlyphIndex) // glyph numbers of a font we do not have
            text.clear();
        Text(at, text, rect, options, dx);
        return true;
    }

    bool EmfRecord(std::uint32_t type, TMetafileParams &p)
    {
        TDcState &s = m_state;
        switch (type) {
        case emr::SetWindowExtEx:
            s.WindowExt = PointL(p, 0);
            UpdateTransform();
            break;
        case emr::SetWindowOrgEx:
            s.WindowOrg = PointL(p, 0);
            UpdateTransform();
            break;
        case emr::SetViewportExtEx:
            s.ViewportExt = PointL(p, 0);
            UpdateTransform();
            break;
        case emr::SetViewportOrgEx:
            s.ViewportOrg = PointL(p, 0);
            UpdateTransform();
            break;
        case emr::SetMapMode:
            s.MapMode = int(p.U32(0));
            UpdateTransform();
            break;
        case emr::SaveDC: SaveDC(); break;
        case emr::RestoreDC: RestoreDC(p.I32(0)); break;
        case emr::SetWorldTransform:
        case emr::ModifyWorldTransform: {
            const QTransform x(p.F32(0), p.F32(4), p.F32(8), p.F32(12), p.F32(16), p.F32(20));
            const std::uint32_t mode = type == emr::SetWorldTransform ? 4 : p.U32(24);
            switch (mode) {
            case 1: s.World = QTransform(); break;
            case 2: s.World = x * s.World; break; // the new transform applies first
            case 3: s.World = s.World * x; break;
            case 4: s.World = x; break;
            default: break;
            }
            UpdateTransform();
            break;
        }
        case emr::CreatePen: {
            return p.Ok() && CreateAt(p.U32(0), SimplePen(int(p.U32(4)), p.I32(8), ColorRef(p.U32(16))));
        }
        case emr::ExtCreatePen: {
            const std::uint32_t style = p.U32(20);
            TGdiPen pen{int(style), (style & PsGeometric) ? double(p.U32(24)) : 0.0, ColorRef(p.U32(32)), {}};
            if (p.U32(28) == BsNull)
                pen.Style = PsNull;
            const std::uint32_t entries = p.U32(40);
            if ((style & 0xF) == PsUserStyle && entries > 0 && entries <= 16 && p.Holds(44, entries, 4)) {
                // In logical units as given, even those shorter than the pen
                // is wide: the painter counts them in widths.
                const double unit = pen.Width > 0 ? pen.Width : 1;
                double length = 0;
                for (std::uint32_t i = 0; i < entries; ++i) {
                    pen.Dashes << p.U32(44 + 4 * qsizetype(i)) / unit;
                    length += pen.Dashes.back();
                }
                if (length <= 0) // nothing to repeat: a solid line
                    pen.Dashes.clear();
                if (pen.Dashes.size() % 2) { // an odd list repeats with dashes and gaps swapped
                    const QList<qreal> once = pen.Dashes;
                    pen.Dashes << once;
                }
            }
            return p.Ok() && CreateAt(p.U32(0), pen);
        }
        case emr::CreateBrushIndirect: {
            TGdiBrush brush{int(p.U32(4)), ColorRef(p.U32(8)), int(p.U32(12)), {}};
            if (brush.Style != BsNull && brush.Style != BsHatched)
                brush.Style = 0;
            return p.Ok() && CreateAt(p.U32(0), brush);
        }
        case emr::CreateDibPatternBrushPt:
        case emr::CreateMonoBrush: {
            bool damaged = false;
            const QByteArray info = EmfBlock(p, p.U32(8), p.U32(12), damaged);
            const QByteArray bits = EmfBlock(p, p.U32(16), p.U32(20), damaged);
            TGdiBrush brush{0, Qt::gray, 0, {}};
            if (!damaged)
                brush.Pattern = DibImage(info, bits, damaged);
            if (type == emr::CreateMonoBrush && !damaged) {
                if (QImage mono = MonoDibImage(info, bits); !mono.isNull()) {
                    brush.Pattern = mono;
                    brush.Mono = true;
                }
            }
            return p.Ok() && !damaged && CreateAt(p.U32(0), brush);
        }
        case emr::ExtCreateFontIndirectW: {
            TGdiFont font;
            font.Height = p.I32(4);
            font.Escapement = p.I32(12);
            font.Weight = p.I32(20);
            font.Italic = p.U8(24);
            font.Underline = p.U8(25);
            font.StrikeOut = p.U8(26);
            font.Charset = p.U8(27);
            QString face;
            for (int i = 0; i < 32 && p.Holds(32 + 2 * i, 1, 2); ++i) {
                const char16_t c = p.U16(32 + 2 * i);
                if (c == 0)
                    break;
                face += QChar(c);
            }
            if (!face.isEmpty())
                font.Face = face;
            return p.Ok() && CreateAt(p.U32(0), font);
        }
        case emr::SelectObject: return Select(p.U32(0));
        case emr::DeleteObject: return Delete(p.U32(0));
        case emr::SetTextColor: s.TextColor = ColorRef(p.U32(0)); break;
        case emr::SetBkColor: s.BkColor = ColorRef(p.U32(0)); break;
        case emr::SetBkMode: s.BkMode = int(p.U32(0)); break;
        case emr::SetTextAlign: s.TextAlign = p.U32(0); break;
        case emr::SetPolyFillMode: s.FillRule = p.U32(0) == FillWinding ? Qt::WindingFill : Qt::OddEvenFill; break;
        case emr::SetArcDirection: s.Clockwise = p.U32(0) == 2; break;
        case emr::MoveToEx: MoveTo(PointL(p, 0)); break;
        case emr::LineTo: LineTo(PointL(p, 0)); break;
        case emr::SetPixelV: Pixel(PointL(p, 0), ColorRef(p.U32(8))); break;
        case emr::PolyBezier:
        case emr::Polygon:
        case emr::Polyline:
        case emr::PolyBezierTo:
        case emr::PolylineTo:
        case emr::PolyBezier16:
        case emr::Polygon16:
        case emr::Polyline16:
        case emr::PolyBezierTo16:
        case emr::PolylineTo16: {
            const bool small = type >= emr::PolyBezier16;
            const std::uint32_t kind = small ? type - emr::PolyBezier16 + emr::PolyBezier : type;
            QPolygonF points;
            if (!EmfPoints(p, 20, p.U32(16), small, points))
                return false;
            switch (kind) {
            case emr::PolyBezier: Bezier(points); break;
            case emr::Polygon: Poly(points, true); break;
            case emr::Polyline: Poly(points, false); break;
            case emr::PolyBezierTo: PolyTo(points, true); break;
            case emr::PolylineTo: PolyTo(points, false); break;
            default: break;
            }
            break;
        }
        case emr::PolyPolyline:
        case emr::PolyPolygon:
        case emr::PolyPolyline16:
        case emr::PolyPolygon16: {
            const bool small = type == emr::PolyPolyline16 || type == emr::PolyPolygon16;
            const std::uint32_t polys = p.U32(16), total = p.U32(20);
            if (!p.Holds(24, polys, 4))
                return false;
            const qsizetype pointsAt = 24 + 4 * qsizetype(polys);
            std::uint64_t sum = 0;
            for (std::uint32_t i = 0; i < polys; ++i)
                sum += p.U32(24 + 4 * qsizetype(i));
            if (sum > total || !p.Holds(pointsAt, total, small ? 4 : 8))
                return false;
            std::vector<QPolygonF> polygons(polys);
            qsizetype at = pointsAt;
            for (std::uint32_t i = 0; i < polys; ++i) {
                const std::uint32_t n = p.U32(24 + 4 * qsizetype(i));
                EmfPoints(p, at, n, small, polygons[i]);
                at += qsizetype(n) * (small ? 4 : 8);
            }
            PolyPoly(std::move(polygons), type == emr::PolyPolygon || type == emr::PolyPolygon16);
            break;
        }
        case emr::Rectangle: {
            QPainterPath path;
            path.addRect(RectL(p, 0).normalized());
            Draw(path, true);
            break;
        }
        case emr::RoundRect: {
            QPainterPath path;
            path.addRoundedRect(RectL(p, 0).normalized(), std::abs(p.I32(16)) / 2.0, std::abs(p.I32(20)) / 2.0);
            Draw(path, true);
            break;
        }
        case emr::Ellipse: {
            QPainterPath path;
            path.addEllipse(RectL(p, 0).normalized());
            Draw(path, true);
            break;
        }
        case emr::Arc:
        case emr::Chord:
        case emr::Pie:
            ArcShape(RectL(p, 0), PointL(p, 16), PointL(p, 24), type == emr::Arc ? 0 : type == emr::Pie ? 2 : 1);
            break;
        case emr::BeginPath:
            m_inPath = true;
            m_path = QPainterPath();
            break;
        case emr::EndPath: m_inPath = false; break;
        case emr::AbortPath:
            m_inPath = false;
            m_path = QPainterPath();
            break;
        case emr::CloseFigure: m_path.closeSubpath(); break;
        case emr::FillPath: EndPathOp(true, false); break;
        case emr::StrokePath: EndPathOp(false, true); break;
        case emr::StrokeAndFillPath: EndPathOp(true, true); break;
        case emr::SelectClipPath:
            m_inPath = false;
            if (m_valid) {
                m_path.setFillRule(s.FillRule);
                ClipPath(m_device.map(m_path), int(p.U32(0)));
            }
            m_path = QPainterPath();
            break;
        case emr::IntersectClipRect: ClipRect(RectL(p, 0), RgnAnd); break;
        case emr::ExcludeClipRect: ClipRect(RectL(p, 0), RgnDiff); break;
        case emr::ExtTextOutW: return EmfText(p, true);
        case emr::ExtTextOutA: return EmfText(p, false);
        case emr::StretchDIBits:
            return EmfDib(p, 40, QRectF(p.I32(16), p.I32(20), p.I32(64), p.I32(68)),
                          QRectF(p.I32(24), p.I32(28), p.I32(32), p.I32(36)), p.U32(60), p.U32(56));
        case emr::BitBlt:
        case emr::StretchBlt: {
            const QRectF dest(p.I32(16), p.I32(20), p.I32(24), p.I32(28));
            const QRectF src(p.I32(36), p.I32(40), type == emr::StretchBlt ? p.I32(92) : p.I32(24),
                             type == emr::StretchBlt ? p.I32(96) : p.I32(28));
            return EmfDib(p, 76, dest, src, p.U32(32), p.U32(72));
        }
        case emr::AlphaBlend: {
            // As a stretching blit, with the blend in place of the raster
            // operation: its constant opacity, and whether the pixels carry
            // their own (AC_SRC_ALPHA).
            const std::uint32_t blend = p.U32(32);
            const QRectF dest(p.I32(16), p.I32(20), p.I32(24), p.I32(28));
            const QRectF src(p.I32(36), p.I32(40), p.I32(92), p.I32(96));
            return p.Ok() && EmfDib(p, 76, dest, src, 0x00CC0020, p.U32(72), ((blend >> 16) & 0xFF) / 255.0,
                                    (blend >> 24) & 0x01);
        }
        case emr::GradientFill: return GradientFill(p);
        case emr::ExtSelectClipRgn: return ExtSelectClipRgn(p);
        default: break;
        }
        return true;
    }

    QPainter &m_painter;
    const TMetafileHeader &m_header;
    QRectF m_frame;
    QRectF m_target;
    QTransform m_outer;
    bool m_wmf = true;
    TDcState m_state;
    std::vector<TDcState> m_saved;
    std::vector<TGdiObject> m_objects;
    size_t m_firstFree = 0;
    QRect m_whole;
    QRect m_visible;
    // Whether the painter's own clip, with the target, is an upright rectangle.
    bool m_rectOuter = true;
    // The device pixels that rectangle leaves, when it stands upright.
    std::optional<QRect> m_painterRect;
    // The clip region in bands, when it is set a band at a time.
    std::vector<QRegion> m_bands;
    // What was drawn through a clip formed of pixels on a printer or a PDF
    // writer, while the clip is of that kind: its part of the device, how
    // much finer than the device, and the mapping onto it.
    bool m_layered = false;
    std::int64_t m_vectorClipRects = 0;
    QImage m_layer;
    QRect m_layerBox;
    double m_layerFine = 1;
    QTransform m_toLayer;
    int m_dpi = 96;
    bool m_raster = true;
    // Triangles of gradient records in a run, drawn together when anything
    // else is drawn or the clip changes.
    std::vector<TShadeTriangle> m_pending;
    std::vector<QRegion> m_joining;
    int m_joiningMode = 0;
    QTransform m_toTarget;
    QTransform m_transform;
    QTransform m_device;
    std::int64_t m_clipWork = MaxClipWork;
    bool m_clipDirty = false;
    double m_scale = 0;
    bool m_valid = false;
    bool m_damaged = false;
    bool m_inPath = false;
    QPainterPath m_path;
};

} // namespace

bool PlayMetafile(QPainter &painter, const QByteArray &bytes, const QRectF &target)
{
    const std::optional<TMetafileHeader> header = ReadMetafileHeader(bytes);
    const std::optional<TMetafileFrame> frame = ReadMetafileFrame(bytes);
    if (!header || !frame)
        return false;
    if (frame->Logical.width() == 0 || frame->Logical.height() == 0 || target.isEmpty())
        return true; // nothing known to map: nothing drawn
    painter.save();
    bool played = false;
    {
        TMetafilePlayer player(painter, *header, frame->Logical, target);
        played = ForEachMetafileRecord(bytes, *header, [&player](TMetafileRecord &record) { return player.Record(record); });
        player.Finish();
    }
    painter.restore();
    return played;
}

QImage MetafileImage(const QByteArray &bytes, const QSize &size)
{
    if (MetafileType(bytes) == TMetafileType::None || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PlayMetafile(painter, bytes, QRectF(0, 0, size.width(), size.height()));
    return image;
}
