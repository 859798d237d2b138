#include "platform/ui/scan_raster.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// The pixels of box a scan covers, as an image of box's size.
QImage Scanned(const TScanRaster &raster)
{
    const QRect box = raster.Box();
    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    raster.Scan([&](int top, int rows, const std::uint8_t *covered, int stride) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < box.width(); ++c)
                if (covered[std::size_t(r) * std::size_t(stride) + std::size_t(c)])
                    image.setPixel(c, top + r, qRgb(0, 0, 0));
    });
    return image;
}

// The same found as runs row by row.
QImage ScannedAsRuns(const TScanRaster &raster)
{
    const QRect box = raster.Box();
    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    int next = 0;
    raster.ScanRuns([&](int row, const TScanRaster::TRuns &runs) {
        EXPECT_EQ(row, next++);
        int last = -1;
        for (const auto &[from, to] : runs) {
            EXPECT_LT(last, from);
            EXPECT_LT(from, to);
            EXPECT_LE(to, box.width());
            last = to;
            for (int c = from; c < to; ++c)
                image.setPixel(c, row, qRgb(0, 0, 0));
        }
    });
    EXPECT_EQ(next, box.height());
    return image;
}

// The same drawn by the painter on an image of box's size.
QImage Painted(const QRect &box, const std::function<void(QPainter &)> &draw)
{
    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-box.left(), -box.top());
    draw(painter);
    return image;
}

struct TCount
{
    int Covered = 0;
    int Differ = 0;
};

TCount Compare(const QImage &scanned, const QImage &painted)
{
    TCount count;
    for (int y = 0; y < scanned.height(); ++y)
        for (int x = 0; x < scanned.width(); ++x) {
            count.Covered += painted.pixel(x, y) != qRgb(255, 255, 255);
            count.Differ += scanned.pixel(x, y) != painted.pixel(x, y);
        }
    return count;
}

// The pixels of box whose centres the closed outline winds round (an odd
// number of times, or any), worked out edge by edge at each centre: an
// edge counts on the rows whose centres lie from its top to before its
// bottom, and at a centre on it or right of it.
QImage Wound(const QRect &box, const std::vector<QPointF> &points, Qt::FillRule rule)
{
    QImage image(box.size(), QImage::Format_RGB32);
    for (int y = 0; y < box.height(); ++y) {
        const double cy = box.top() + y + 0.5;
        std::vector<std::pair<double, int>> crossings;
        for (size_t i = 0; i < points.size(); ++i) {
            const QPointF &a = points[i], &b = points[(i + 1) % points.size()];
            if (a.y() == b.y() || cy < std::min(a.y(), b.y()) || cy >= std::max(a.y(), b.y()))
                continue;
            crossings.emplace_back(a.x() + (cy - a.y()) * (b.x() - a.x()) / (b.y() - a.y()), b.y() > a.y() ? 1 : -1);
        }
        for (int x = 0; x < box.width(); ++x) {
            const double cx = box.left() + x + 0.5;
            int winding = 0;
            for (const auto &[at, wind] : crossings)
                winding += at <= cx ? wind : 0;
            const bool in = rule == Qt::WindingFill ? winding != 0 : (winding & 1) != 0;
            image.setPixel(x, y, in ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return image;
}

// The covered pixels of each image with none of the other's within a
// pixel of them.
int Apart(const QImage &a, const QImage &b)
{
    const auto alone = [](const QImage &one, const QImage &other) {
        int count = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                if (one.pixel(x, y) == qRgb(255, 255, 255))
                    continue;
                bool near = false;
                for (int v = std::max(0, y - 1); v <= std::min(other.height() - 1, y + 1) && !near; ++v)
                    for (int u = std::max(0, x - 1); u <= std::min(other.width() - 1, x + 1) && !near; ++u)
                        near = other.pixel(u, v) != qRgb(255, 255, 255);
                count += !near;
            }
        return count;
    };
    return alone(a, b) + alone(b, a);
}

std::vector<QPointF> RandomPoints(int count, unsigned seed, const QRectF &within)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> x(within.left(), within.right()), y(within.top(), within.bottom());
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const double px = x(rng);
        points.emplace_back(px, y(rng));
    }
    return points;
}

} // namespace

// Outlines fill the pixels whose centres their winding covers: by either
// rule, crossing themselves, reaching out of the box on every side (far
// out too), over boxes of several bands and of one row. The painter
// decides the same pixels but for its rounding of the edges to 1/64 of a
// pixel, which moves a centre very near an edge to either side. Found as
// runs row by row, they are the same pixels.
TEST(ScanRaster, OutlinesCoverThePixelsThePainterFills)
{
    const struct
    {
        const char *Name;
        QRect Box;
        std::vector<QPointF> Points;
        Qt::FillRule Rule;
    } cases[] = {
        {"a polygon crossing itself, odd", QRect(0, 0, 300, 200), RandomPoints(60, 1, QRectF(0, 0, 300, 200)),
         Qt::OddEvenFill},
        {"the same by winding", QRect(0, 0, 300, 200), RandomPoints(60, 1, QRectF(0, 0, 300, 200)), Qt::WindingFill},
        {"out of the box on every side", QRect(40, 30, 220, 150), RandomPoints(200, 2, QRectF(-100, -80, 500, 360)),
         Qt::OddEvenFill},
        {"far out of it", QRect(0, 0, 200, 200), {{-1e7, 50}, {150, -1e6}, {1e7, 1e7}, {20, 180}}, Qt::WindingFill},
        {"many bands", QRect(-50, -20, 900, 1300), RandomPoints(500, 3, QRectF(-60, -40, 920, 1340)), Qt::WindingFill},
        {"a box of one row", QRect(0, 77, 300, 1), RandomPoints(80, 4, QRectF(0, 0, 300, 200)), Qt::OddEvenFill},
        // Few edges over many pixels: followed edge by edge along each row.
        {"a star over a wide box", QRect(-20, 10, 1500, 700),
         {{700.3, -40.1}, {1010.7, 690.2}, {120.1, 230.6}, {1390.4, 250.3}, {350.2, 760.9}, {700.3, -40.1}, {720.6, 300.5}, {730.3, 300.5}},
         Qt::WindingFill},
        {"the same, odd", QRect(-20, 10, 1500, 700),
         {{700.3, -40.1}, {1010.7, 690.2}, {120.1, 230.6}, {1390.4, 250.3}, {350.2, 760.9}, {700.3, -40.1}, {720.6, 300.5}, {730.3, 300.5}},
         Qt::OddEvenFill},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TScanRaster raster(c.Box, c.Rule == Qt::WindingFill ? TScanRaster::TMode::Winding : TScanRaster::TMode::OddEven);
        raster.AddOutline(c.Points.data(), c.Points.size());
        const QImage scanned = Scanned(raster);
        EXPECT_EQ(ScannedAsRuns(raster), scanned);
        const TCount exact = Compare(scanned, Wound(c.Box, c.Points, c.Rule));
        EXPECT_GT(exact.Covered, 0);
        EXPECT_LE(exact.Differ, 2) << exact.Covered;
        const QImage painted = Painted(c.Box, [&](QPainter &painter) {
            QPainterPath path;
            path.addPolygon(QPolygonF(QList<QPointF>(c.Points.begin(), c.Points.end())));
            path.closeSubpath();
            path.setFillRule(c.Rule);
            painter.fillPath(path, Qt::black);
        });
        EXPECT_LE(Compare(scanned, painted).Differ, std::max(8, exact.Covered / 200)) << exact.Covered;
    }
}

// Lines of a wide pen cover what the painter strokes: each kind of end and
// corner, closed and open, a single point, a pen stretched and turned by
// the mapping, and so many segments that the box is covered early.
TEST(ScanRaster, WideLinesCoverWhatThePainterStrokes)
{
    using TPen = TScanRaster::TWidePen;
    const std::vector<QPointF> zigzag{{20, 30}, {120, 150}, {160, 40}, {200, 160}, {260, 60}, {210, 20}, {40, 170}};
    const struct
    {
        const char *Name;
        std::vector<QPointF> Points;
        bool Closed;
        double Width;
        TPen::TCap Cap;
        TPen::TJoin Join;
        QTransform Mapping;
        // Ends and corners the painter makes of curves, the scan of exact
        // circles: a pixel at their edge may go either way.
        int Allowed;
    } cases[] = {
        {"round ends and corners", zigzag, false, 14, TPen::TCap::Round, TPen::TJoin::Round, {}, 40},
        {"flat ends, mitred corners", zigzag, false, 14, TPen::TCap::Flat, TPen::TJoin::Miter, {}, 20},
        {"square ends, bevelled corners", zigzag, false, 14, TPen::TCap::Square, TPen::TJoin::Bevel, {}, 20},
        {"closed, mitred", zigzag, true, 9, TPen::TCap::Flat, TPen::TJoin::Miter, {}, 20},
        {"a point, round: nothing", {{100, 100}, {100, 100}}, false, 30, TPen::TCap::Round, TPen::TJoin::Round, {}, 0},
        {"points repeated",
         {{20, 30}, {20, 30}, {120, 150}, {120, 150}, {120, 150}, {160, 40}, {20, 30}},
         true,
         14,
         TPen::TCap::Round,
         TPen::TJoin::Round,
         {},
         40},
        {"stretched across", zigzag, false, 10, TPen::TCap::Round, TPen::TJoin::Round, QTransform::fromScale(1, 0.4), 40},
        {"turned", zigzag, false, 10, TPen::TCap::Square, TPen::TJoin::Miter, QTransform().rotate(30).scale(0.6, 0.6), 20},
    };
    const QRect box(0, 0, 300, 200);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TPen pen;
        pen.HalfWidth = c.Width / 2;
        pen.ToDevice = c.Mapping;
        pen.Cap = c.Cap;
        pen.Join = c.Join;
        pen.MiterLimit = 4;
        std::vector<QPointF> onDevice;
        for (const QPointF &p : c.Points)
            onDevice.push_back(c.Mapping.map(p));
        TScanRaster raster(box, TScanRaster::TMode::Lines);
        raster.AddWideLine(onDevice.data(), onDevice.size(), c.Closed, pen);
        const QImage painted = Painted(box, [&](QPainter &painter) {
            QPainterPath path;
            path.addPolygon(QPolygonF(QList<QPointF>(c.Points.begin(), c.Points.end())));
            if (c.Closed)
                path.closeSubpath();
            QPen qpen(Qt::black, c.Width);
            qpen.setCapStyle(c.Cap == TPen::TCap::Flat ? Qt::FlatCap : c.Cap == TPen::TCap::Square ? Qt::SquareCap : Qt::RoundCap);
            qpen.setJoinStyle(c.Join == TPen::TJoin::Miter   ? Qt::MiterJoin
                              : c.Join == TPen::TJoin::Bevel ? Qt::BevelJoin
                                                             : Qt::RoundJoin);
            painter.setTransform(c.Mapping, true);
            painter.strokePath(path, qpen);
        });
        const TCount count = Compare(Scanned(raster), painted);
        EXPECT_EQ(count.Covered > 200, c.Allowed > 0);
        EXPECT_LE(count.Differ, c.Allowed) << count.Covered;
    }

    // Thin lines: a pixel a column or row, as the painter's lines of no
    // width take them, within a pixel (the painter rounds the points to
    // 1/64 of a pixel first, and takes a pixel more or less at a corner).
    const std::vector<QPointF> thin{{10.3, 20.7}, {290.2, 60.1}, {150.5, 190.4}, {152.5, 10.6}, {20.2, 180.9}, {10.3, 20.7}};
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "thin, closed" : "thin, open");
        TScanRaster raster(box, TScanRaster::TMode::Lines);
        raster.AddThinLine(thin.data(), thin.size() - (closed ? 1 : 0), closed);
        const QImage painted = Painted(box, [&](QPainter &painter) {
            QPainterPath path;
            path.addPolygon(QPolygonF(QList<QPointF>(thin.begin(), thin.end())));
            painter.strokePath(path, QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap));
        });
        const QImage scanned = Scanned(raster);
        const TCount count = Compare(scanned, painted);
        EXPECT_GT(count.Covered, 900);
        EXPECT_LE(count.Differ, count.Covered / 10);
        EXPECT_LE(Apart(scanned, painted), 2);
    }

    // Twenty thousand segments across a box of several bands: covered whole.
    const QRect large(0, 0, 700, 900);
    const std::vector<QPointF> many = RandomPoints(20000, 5, QRectF(large));
    TPen pen;
    pen.HalfWidth = 20;
    TScanRaster raster(large, TScanRaster::TMode::Lines);
    raster.AddWideLine(many.data(), many.size(), false, pen);
    const QImage scanned = Scanned(raster);
    int open = 0;
    for (int y = 0; y < scanned.height(); ++y)
        for (int x = 0; x < scanned.width(); ++x)
            open += scanned.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_EQ(open, 0);

    // As many thin ones, each pixel as the painter's: the strips of the
    // box they cover early are passed by after, the rest drawn on.
    const std::vector<QPointF> lines = RandomPoints(20000, 6, QRectF(large));
    TScanRaster thinRaster(large, TScanRaster::TMode::Lines);
    thinRaster.AddThinLine(lines.data(), lines.size(), false);
    const QImage painted = Painted(large, [&](QPainter &painter) {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(lines.begin(), lines.end())));
        painter.strokePath(path, QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap));
    });
    EXPECT_LE(Apart(Scanned(thinRaster), painted), 20);
}
