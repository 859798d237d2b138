#include "platform/metafile.h"
#include "platform/ui/metafile_player.h"
#include "platform/ui/qt_canvas.h"

#include "metafile_builder.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPdfWriter>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>

namespace {

constexpr std::uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Yellow = 0x00FFFF, Cyan = 0xFFFF00,
                        Magenta = 0xFF00FF, Black = 0;

// One picture in a window of 100 x 50 units (times k): a cyan ground over
// the whole frame; a red rectangle, a green ellipse and a yellow triangle
// along the top; a wide blue line, a black text and a magenta bitmap along
// the bottom. Shapes have no outline.
QByteArray Wmf(bool placeable, bool window)
{
    TWmfBuilder b;
    if (window)
        b.Window(0, 0, 100, 50);
    b.Pen(5, 0, 0).Select(0);                             // no outline: slot 0
    b.Brush(0, Cyan).Select(1).Rectangle(0, 0, 100, 50);   // slot 1
    b.Delete(1).Brush(0, Red).Select(1).Rectangle(5, 5, 30, 25);
    b.Delete(1).Brush(0, Green).Select(1).Ellipse(35, 5, 60, 25);
    b.Delete(1).Brush(0, Yellow).Select(1).Polygon({{65, 5}, {95, 5}, {80, 25}});
    b.Pen(0, 4, Blue).Select(2).MoveTo(5, 35).LineTo(30, 35);
    b.Record(0x0102, {1}).Font(-16, 204, "Arial").Select(3).TextOut(35, 28, "\xD8\xD8"); // "ШШ", transparent
    b.StretchDib(QRect(65, 30, 30, 18), SolidDib(2, 2, Magenta), 2, 2);
    return placeable ? b.Placeable(QRect(0, 0, 100, 50), 96, 4) : b.Plain(4);
}

QByteArray Emf()
{
    // Drawn at ten times the units, brought back by the anisotropic mapping.
    TEmfBuilder b;
    b.Record(17, {8}).Record(9, {1000, 500}).Record(11, {100, 50});
    b.Select(0x80000008); // the stock null pen
    b.Brush(1, 0, Cyan).Select(1).Rectangle(0, 0, 1000, 500);
    b.Brush(2, 0, Red).Select(2).Rectangle(50, 50, 300, 250);
    b.Brush(3, 0, Green).Select(3).Ellipse(350, 50, 600, 250);
    b.Brush(4, 0, Yellow).Select(4).Polygon16({{650, 50}, {950, 50}, {800, 250}});
    b.Pen(5, 0, 40, Blue).Select(5).MoveTo(50, 350).LineTo(300, 350);
    b.Record(18, {1}).Font(6, -160, QStringLiteral("Arial")).Select(6).TextOutW(350, 280, QStringLiteral("ШШ"));
    b.StretchDIBits(QRect(650, 300, 300, 180), SolidDib(2, 2, Magenta), 2, 2);
    return b.Bytes(QRect(0, 0, 100, 50), QRect(0, 0, 10001, 5001), {254, 254}, {254, 254}, 8);
}

QColor Colour(std::uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

// Played on a white 200 x 100 image into the target (20, 10, 160, 80).
QImage Played(const QByteArray &bytes, bool *result = nullptr)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const bool played = PlayMetafile(painter, bytes, QRectF(20, 10, 160, 80));
    if (result)
        *result = played;
    return image;
}

// Where a point of the 100 x 50 window lands in the target.
QPoint On(double x, double y) { return QPoint(int(20 + x * 1.6), int(10 + y * 1.6)); }

} // namespace

// The same picture as a placeable WMF, a plain one that sets its window, and
// an EMF with its own mapping: each frame lands on the target and every kind
// of record draws where and in the colour it says.
TEST(MetafilePlayer, DrawsShapesTextAndBitmapsWithTheFrameOnTheTarget)
{
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"placeable WMF", Wmf(true, false)},
        {"plain WMF with its window", Wmf(false, true)},
        {"EMF", Emf()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        bool played = false;
        const QImage image = Played(c.Bytes, &played);
        EXPECT_TRUE(played);
        const auto at = [&image](QPoint p) { return QColor(image.pixel(p)); };
        // The frame fills the target exactly, nothing falls outside.
        EXPECT_EQ(at({21, 11}), Colour(Cyan));
        EXPECT_EQ(at({178, 88}), Colour(Cyan));
        EXPECT_EQ(at({19, 50}), QColor(Qt::white));
        EXPECT_EQ(at({100, 9}), QColor(Qt::white));
        EXPECT_EQ(at({181, 50}), QColor(Qt::white));
        EXPECT_EQ(at({100, 91}), QColor(Qt::white));
        // The red rectangle's left edge at 5 units: 28 pixels.
        EXPECT_EQ(at({26, 34}), Colour(Cyan));
        EXPECT_EQ(at({30, 34}), Colour(Red));
        EXPECT_EQ(at(On(17, 15)), Colour(Red));
        EXPECT_EQ(at(On(47, 15)), Colour(Green));
        EXPECT_EQ(at(On(36, 6)), Colour(Cyan)); // outside the ellipse, in its box's corner
        EXPECT_EQ(at(On(80, 10)), Colour(Yellow));
        EXPECT_EQ(at(On(67, 22)), Colour(Cyan)); // beside the triangle's point
        EXPECT_EQ(at(On(17, 35)), Colour(Blue));
        EXPECT_EQ(at(On(17, 38)), Colour(Cyan));  // the pen is 4 units wide
        EXPECT_EQ(at(On(80, 39)), Colour(Magenta));
        // The text: dark glyphs below its top-left corner, on the ground
        // (transparent background).
        int dark = 0;
        for (int y = On(0, 28).y(); y < On(0, 44).y(); ++y)
            for (int x = On(35, 0).x(); x < On(60, 0).x(); ++x)
                dark += qGray(image.pixel(x, y)) < 60;
        EXPECT_GT(dark, 30);
        EXPECT_EQ(at(On(34, 30)), Colour(Cyan));
    }
}

namespace {

// The box around the pixels darker than mid grey, or an empty one.
QRect Ink(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage PlayedOneToOne(const QByteArray &bytes)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_TRUE(PlayMetafile(painter, bytes, QRectF(0, 0, 100, 100)));
    return image;
}

} // namespace

// Arcs turn counter-clockwise from their start radial to their end radial
// unless the picture says clockwise; texts stand on their point as the
// alignment says, and a turned font reads upwards.
TEST(MetafilePlayer, PiesTurnAsTheirDirectionSaysAndTextsStandOnTheirPoint)
{
    // From three o'clock to twelve in a circle round (50, 50).
    TWmfBuilder wmf;
    wmf.Window(0, 0, 100, 100).Pen(5, 0, 0).Select(0).Brush(0, Black).Select(1);
    wmf.Record(0x081A, {10, 50, 50, 90, 90, 90, 10, 10});
    TEmfBuilder emf;
    emf.Select(0x80000008).Select(0x80000004).Record(57, {2}).Record(47, {10, 10, 90, 90, 90, 50, 50, 10});
    const QImage counter = PlayedOneToOne(wmf.Plain(2));
    const QImage clockwise = PlayedOneToOne(emf.Bytes(QRect(0, 0, 100, 100), QRect(0, 0, 10001, 10001), {254, 254},
                                                      {254, 254}, 2));
    for (const QPoint p : {QPoint(65, 35), QPoint(35, 35), QPoint(35, 65), QPoint(65, 65)}) {
        SCOPED_TRACE(p.x() * 1000 + p.y());
        const bool upperRight = p == QPoint(65, 35);
        EXPECT_EQ(qGray(counter.pixel(p)) < 128, upperRight);
        EXPECT_EQ(qGray(clockwise.pixel(p)) < 128, !upperRight);
    }

    // Centred on its baseline point; then turned a quarter from its top-left.
    TWmfBuilder centred;
    centred.Window(0, 0, 100, 100).Record(0x0102, {1}).Font(-20, 0, "Arial").Select(0).Record(0x012E, {6 | 24});
    centred.TextOut(50, 60, "WW");
    const QRect level = Ink(PlayedOneToOne(centred.Plain(1)));
    ASSERT_FALSE(level.isEmpty());
    EXPECT_NEAR(level.center().x(), 50, 2);
    EXPECT_LE(level.bottom(), 60);
    EXPECT_GE(level.bottom(), 57);
    EXPECT_GT(level.width(), 25);
    TWmfBuilder turned;
    turned.Window(0, 0, 100, 100).Record(0x0102, {1}).Font(-20, 0, "Arial", 900).Select(0).TextOut(20, 90, "WW");
    const QRect up = Ink(PlayedOneToOne(turned.Plain(1)));
    ASSERT_FALSE(up.isEmpty());
    EXPECT_GE(up.left(), 20);
    EXPECT_LE(up.right(), 40);
    EXPECT_LE(up.bottom(), 90);
    EXPECT_GT(up.height(), 25);
}

namespace {

// A picture of 100 x 100 reference pixels, drawn one to one.
QByteArray Emf100(const std::function<void(TEmfBuilder &)> &draw)
{
    TEmfBuilder b;
    draw(b);
    return b.Bytes(QRect(0, 0, 100, 100), QRect(0, 0, 10001, 10001), {254, 254}, {254, 254}, 8);
}

QByteArray Wmf100(const std::function<void(TWmfBuilder &)> &draw)
{
    TWmfBuilder b;
    b.Window(0, 0, 100, 100);
    draw(b);
    return b.Plain(4);
}

// A colour a pixel must show, within tolerance on each channel.
struct TShows
{
    QPoint At;
    std::uint32_t Color;
    int Tolerance = 0;
};

constexpr std::uint32_t White = 0xFFFFFF;

void ExpectShows(const QImage &image, const std::vector<TShows> &checks)
{
    for (const TShows &c : checks) {
        SCOPED_TRACE(QStringLiteral("at %1, %2").arg(c.At.x()).arg(c.At.y()).toStdString());
        const QColor seen(image.pixel(c.At)), wanted = Colour(c.Color);
        EXPECT_NEAR(seen.red(), wanted.red(), c.Tolerance);
        EXPECT_NEAR(seen.green(), wanted.green(), c.Tolerance);
        EXPECT_NEAR(seen.blue(), wanted.blue(), c.Tolerance);
    }
}

struct TPictureCase
{
    const char *Name;
    QByteArray Bytes;
    std::vector<TShows> Shows;
};

} // namespace

// Damaged streams draw what came before the damage (a red ground) and say
// so; none reads past its bytes or loops.
TEST(MetafilePlayer, DamagedStreamsDrawWhatCameBeforeAndReturnFalse)
{
    const auto wmf = [](const std::function<void(TWmfBuilder &)> &damage) {
        TWmfBuilder b;
        b.Window(0, 0, 100, 50).Brush(0, Red).Select(0).Rectangle(0, 0, 100, 50);
        damage(b);
        return b.Plain(1);
    };
    const auto emf = [](const std::function<void(TEmfBuilder &)> &damage) {
        TEmfBuilder b;
        b.Brush(1, 0, Red).Select(1).Rectangle(0, 0, 100, 50);
        damage(b);
        return b.Bytes(QRect(0, 0, 100, 50), QRect(0, 0, 10000, 5000), {254, 254}, {254, 254}, 2);
    };
    QByteArray hugeDib = SolidDib(2, 2, Magenta);
    hugeDib.replace(4, 8, QByteArray::fromHex("a0860100a0860100")); // 100000 x 100000
    QByteArray cutWmf = wmf([](TWmfBuilder &) {});
    cutWmf.chop(6); // the end record
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        bool Ground; // the red ground was read before the damage
    } cases[] = {
        {"WMF header cut", Wmf(true, false).left(30), false},
        {"EMF header cut", Emf().left(60), false},
        {"WMF record of size 0", wmf([](TWmfBuilder &b) { b.Raw(QByteArray::fromHex("000000001304")); }), true},
        {"WMF record past the end", wmf([](TWmfBuilder &b) { b.Raw(QByteArray::fromHex("e80300001304")); }), true},
        {"WMF without its end record", cutWmf, true},
        {"WMF polygon counting past its record",
         wmf([](TWmfBuilder &b) { b.Record(0x0324, {1000, 0, 0, 10, 10, 20, 0}); }), true},
        {"WMF poly-polygon counting past its record",
         wmf([](TWmfBuilder &b) { b.Record(0x0538, {2, 3, 60000, 0, 0, 10, 10, 20, 0}); }), true},
        {"WMF object index out of the table", wmf([](TWmfBuilder &b) { b.Select(7); }), true},
        {"WMF text longer than its record", wmf([](TWmfBuilder &b) { b.Record(0x0521, {30000, 0x4141}); }), true},
        {"WMF bitmap of huge dimensions",
         wmf([&](TWmfBuilder &b) { b.StretchDib(QRect(0, 0, 10, 10), hugeDib, 2, 2); }), true},
        {"WMF bitmap cut short",
         wmf([&](TWmfBuilder &b) { b.StretchDib(QRect(0, 0, 10, 10), SolidDib(20, 20, Magenta).left(100), 2, 2); }), true},
        {"WMF saving without end",
         wmf([](TWmfBuilder &b) {
             for (int i = 0; i < 5000; ++i)
                 b.Record(0x001E, std::initializer_list<int>{});
         }),
         true},
        {"EMF record of size 0", emf([](TEmfBuilder &b) { b.Raw(QByteArray::fromHex("2b00000000000000")); }), true},
        {"EMF record shorter than its fields", emf([](TEmfBuilder &b) { b.Record(43, {1, 2}); }), true},
        {"EMF polygon counting past its record", emf([](TEmfBuilder &b) { b.Record(3, {0, 0, 0, 0, 0x7FFFFFFF, 1, 2}); }),
         true},
        {"EMF poly-polygon counts past the total",
         emf([](TEmfBuilder &b) { b.Record(8, {0, 0, 0, 0, 2, 3, 2, 0xFFFFFFFF, 0, 0, 1, 1, 2, 2}); }), true},
        {"EMF handle out of the table", emf([](TEmfBuilder &b) { b.Select(9); }), true},
        {"EMF pen into handle 0", emf([](TEmfBuilder &b) { b.Pen(0, 0, 1, Blue); }), true},
        {"EMF text whose string lies past the record",
         emf([](TEmfBuilder &b) {
             b.Record(84, {0, 0, 0, 0, 1, 0, 0, 10, 10, 0x40000000, 76, 0, 0, 0, 0, 0, 0});
         }),
         true},
        {"EMF gradient vertex number past its vertices",
         emf([](TEmfBuilder &b) { b.GradientFill({{0, 0, Blue}, {10, 10, Green}}, {0, 2}, 0); }), true},
        {"EMF gradient counting vertices past its record",
         emf([](TEmfBuilder &b) { b.Record(118, {0, 0, 0, 0, 0x10000000, 1, 0, 0, 0}); }), true},
        {"EMF gradient counting shapes past its record",
         emf([](TEmfBuilder &b) { b.Record(118, {0, 0, 0, 0, 0, 0x7FFFFFFF, 2}); }), true},
        {"EMF clip region counting past its record",
         emf([](TEmfBuilder &b) { b.Record(75, {48, 1, 32, 1, 0x1000000, 16, 0, 0, 0, 0, 0, 0, 10, 10}); }), true},
        {"EMF clip region larger than its record", emf([](TEmfBuilder &b) { b.Record(75, {0x7FFFFFFF, 1, 32, 1, 0}); }),
         true},
        {"EMF two-colour brush bits past the record",
         emf([](TEmfBuilder &b) { b.Record(93, {1, 2, 32, 48, 0x7FFFFFF0, 32}); }), true},
        {"EMF alpha blend bitmap past the record",
         emf([](TEmfBuilder &b) {
             b.Record(114, {0, 0, 0, 0, 0, 0, 10, 10, 255 << 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 108, 40, 148, 0x7FFFFFF0, 2, 2});
         }),
         true},
        {"WMF pattern brush rows past its record",
         wmf([](TWmfBuilder &b) { b.PatternBrush({0x0F, 0x0F}, 1000); }), true},
        {"EMF bitmap offsets past the record",
         emf([](TEmfBuilder &b) {
             b.Record(81, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 80, 40, 0x7FFFFFF0, 16, 0, 0x00CC0020, 10, 10});
         }),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        bool played = true;
        const QImage image = Played(c.Bytes, &played);
        EXPECT_FALSE(played);
        EXPECT_EQ(QColor(image.pixel(100, 50)), c.Ground ? QColor(Qt::red) : QColor(Qt::white));
    }
}

// Pictures damaged at random, a few places at a time: each plays to its end
// or to its damage without reading past its bytes (the sanitizer run watches
// that), and most damage is noticed.
TEST(MetafilePlayer, RandomDamageEndsCleanly)
{
    // Besides the two plain pictures, one of the records drawing programs
    // and office suites add: transformed bitmaps, pattern brushes, user
    // dashes, gradients, alpha blends and clips.
    const QByteArray varied = Emf100([](TEmfBuilder &b) {
        b.SaveDC().WorldTransform(QTransform(0, 1, -1, 0, 100, 0));
        b.StretchDIBits(QRect(20, 40, 60, 20), Dib24(2, 1, {Red, Blue}), 2, 1).RestoreDC();
        b.TextColor(Red).MonoBrush(1, MonoDib({1, 2, 4, 8, 16, 32, 64, 128})).Select(1).Rectangle(0, 0, 50, 50);
        b.ExtPen(2, 0x10000 | 7, 10, Black, {2, 8, 4}).Select(2).MoveTo(5, 50).LineTo(95, 50);
        b.GradientFill({{10, 60, Red}, {90, 60, Green}, {50, 98, Blue}}, {0, 1, 2}, 2);
        b.AlphaBlend(QRect(10, 10, 80, 80), Dib32(2, 1, {0x00000000, 0xFFFF0000}), 2, 1, 200, true);
        b.ClipRegion({QRect(10, 10, 30, 30), QRect(60, 60, 30, 30)}, 3);
        b.BeginPath().Rectangle(10, 10, 60, 60).EndPath().SelectClipPath(3).Rectangle(0, 0, 100, 100);
    });
    const QByteArray patterned = Wmf100([](TWmfBuilder &b) {
        b.IntersectClipRect(5, 5, 95, 95).ExcludeClipRect(40, 40, 60, 60).TextColor(Red).BkColor(Blue);
        b.PatternBrush({0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0}).Select(0).Rectangle(0, 0, 100, 100);
    });
    const QByteArray good[] = {Wmf(true, false), Emf(), varied, patterned};
    std::mt19937 rng(20261211);
    const auto pick = [&rng](qsizetype n) { return qsizetype(rng() % std::uint32_t(n)); };
    int failed = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bad = good[round % 4];
        for (int k = 0, n = 1 + int(pick(4)); k < n && !bad.isEmpty(); ++k) {
            const qsizetype at = pick(bad.size());
            switch (pick(4)) {
            case 0: bad[at] = char(rng()); break;
            case 1: // a count, size or index turned large or small
                if (at + 4 <= bad.size()) {
                    const quint32 v = qToLittleEndian<quint32>(pick(2) ? rng() : rng() % 0x100);
                    bad.replace(at, 4, reinterpret_cast<const char *>(&v), 4);
                }
                break;
            case 2: bad.truncate(at); break;
            default: bad.insert(at, bad.mid(pick(bad.size()), 16)); break;
            }
        }
        bool played = true;
        Played(bad, &played);
        failed += !played;
        ReadMetafileFrame(bad);
    }
    EXPECT_GT(failed, 1500);
}


// Records as drawing programs, office suites and chart exports write them,
// drawn as the system they come from draws them.
TEST(MetafilePlayer, DrawsRecordsAsWindowsDoes)
{
    const auto nullPen = [](TEmfBuilder &b) { b.Select(0x80000008); };
    const TMonoDib halves = MonoDib({0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F});
    const TPictureCase cases[] = {
        // A strip, red on its left and blue on its right, placed through a
        // world transform that turns it a quarter round (50, 50): upright
        // after, red on top. Drawing after RestoreDC is untransformed.
        {"bitmap turned by the world transform",
         Emf100([&](TEmfBuilder &b) {
             b.SaveDC().WorldTransform(QTransform(0, 1, -1, 0, 100, 0));
             b.StretchDIBits(QRect(20, 40, 60, 20), Dib24(2, 1, {Red, Blue}), 2, 1).RestoreDC();
             nullPen(b);
             b.Select(0x80000004).Rectangle(0, 0, 10, 10);
         }),
         {{{45, 25}, Red}, {{55, 25}, Red}, {{45, 75}, Blue}, {{55, 75}, Blue}, {{25, 50}, White}, {{5, 5}, Black}}},
        {"bitmap mirrored by the world transform",
         Emf100([&](TEmfBuilder &b) {
             b.SaveDC().WorldTransform(QTransform(-1, 0, 0, 1, 100, 0));
             b.StretchDIBits(QRect(10, 10, 40, 20), Dib24(2, 1, {Red, Blue}), 2, 1).RestoreDC();
         }),
         {{{85, 20}, Red}, {{55, 20}, Blue}, {{30, 20}, White}}},
        // Two-colour patterns take the text colour for 0 and the background
        // colour for 1: four red columns, four blue.
        {"EMF two-colour pattern brush",
         Emf100([&](TEmfBuilder &b) {
             nullPen(b);
             b.TextColor(Red).BkColor(Blue).MonoBrush(1, halves).Select(1).Rectangle(0, 0, 100, 100);
         }),
         {{{1, 1}, Red}, {{5, 1}, Blue}, {{9, 50}, Red}, {{13, 50}, Blue}}},
        {"WMF pattern brush",
         Wmf100([](TWmfBuilder &b) {
             b.Pen(5, 0, 0).Select(0).TextColor(Red).BkColor(Blue);
             b.PatternBrush({0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}).Select(1).Rectangle(0, 0, 100, 100);
         }),
         {{{1, 1}, Red}, {{5, 1}, Blue}, {{9, 50}, Red}, {{13, 50}, Blue}}},
        // Dashes and dots are drawn one pixel wide only: wider, the pen is solid.
        {"EMF wide dotted pen",
         Emf100([](TEmfBuilder &b) { b.Pen(1, 2, 6, Black).Select(1).MoveTo(10, 50).LineTo(90, 50); }),
         {{{20, 50}, Black}, {{23, 50}, Black}, {{26, 50}, Black}, {{29, 50}, Black}, {{32, 50}, Black}, {{38, 50}, Black}}},
        {"WMF wide dash-dot pen",
         Wmf100([](TWmfBuilder &b) { b.Pen(3, 4, Black).Select(0).MoveTo(10, 50).LineTo(90, 50); }),
         {{{20, 50}, Black}, {{30, 50}, Black}, {{36, 50}, Black}, {{42, 50}, Black}, {{48, 50}, Black}}},
        {"thin dashed pen stays dashed",
         Emf100([](TEmfBuilder &b) { b.Pen(1, 1, 0, Black).Select(1).MoveTo(10, 50).LineTo(90, 50); }),
         {{{20, 50}, Black}, {{31, 50}, White}, {{40, 50}, Black}}},
        // Dashes of 2 and gaps of 8 on a pen 10 wide with flat ends.
        {"user dashes shorter than the pen is wide",
         Emf100([](TEmfBuilder &b) {
             b.ExtPen(1, 0x10000 | 0x200 | 7, 10, Black, {2, 8}).Select(1).MoveTo(5, 50).LineTo(95, 50);
         }),
         {{{6, 50}, Black}, {{11, 50}, White}, {{16, 50}, Black}, {{21, 50}, White}, {{46, 50}, Black}, {{51, 50}, White}}},
        {"gradient rectangle, left to right",
         Emf100([](TEmfBuilder &b) { b.GradientFill({{10, 10, Red}, {90, 50, Blue}}, {0, 1}, 0); }),
         {{{11, 30}, Red, 12}, {{88, 30}, Blue, 12}, {{50, 30}, 0x800080, 12}, {{50, 55}, White}, {{5, 30}, White}}},
        {"gradient rectangle, top to bottom",
         Emf100([](TEmfBuilder &b) { b.GradientFill({{10, 10, Red}, {90, 90, Blue}}, {0, 1}, 1); }),
         {{{50, 11}, Red, 12}, {{50, 88}, Blue, 12}, {{15, 50}, 0x800080, 12}}},
        {"gradient triangle",
         Emf100([](TEmfBuilder &b) { b.GradientFill({{10, 60, Red}, {90, 60, Green}, {50, 98, Blue}}, {0, 1, 2}, 2); }),
         {{{13, 60}, Red, 30}, {{86, 60}, Green, 30}, {{50, 95}, Blue, 30}, {{50, 72}, 0x555555, 25}, {{15, 90}, White},
          {{50, 55}, White}}},
        {"alpha blend of constant opacity",
         Emf100([&](TEmfBuilder &b) {
             nullPen(b);
             b.Brush(1, 0, Blue).Select(1).Rectangle(0, 0, 101, 101);
             b.AlphaBlend(QRect(20, 20, 60, 60), SolidDib(2, 2, Red), 2, 2, 128, false);
         }),
         {{{50, 50}, 0x7F0080, 4}, {{10, 10}, Blue}}},
        {"alpha blend of the pixels' own opacity",
         Emf100([&](TEmfBuilder &b) {
             nullPen(b);
             b.Brush(1, 0, Blue).Select(1).Rectangle(0, 0, 101, 101);
             b.AlphaBlend(QRect(10, 10, 80, 80), Dib32(2, 1, {0x00000000, 0xFFFF0000}), 2, 1, 255, true);
         }),
         {{{30, 50}, Blue}, {{70, 50}, Red}}},
        // Two squares as the clip; then no clip again.
        {"clip region",
         Emf100([&](TEmfBuilder &b) {
             nullPen(b);
             b.ClipRegion({QRect(10, 10, 30, 30), QRect(60, 60, 30, 30)}, 5);
             b.Brush(1, 0, Red).Select(1).Rectangle(0, 0, 101, 101);
             b.ClipRegion({}, 5).Brush(2, 0, Green).Select(2).Rectangle(45, 45, 55, 55);
         }),
         {{{25, 25}, Red}, {{75, 75}, Red}, {{25, 75}, White}, {{75, 25}, White}, {{9, 25}, White}, {{50, 50}, Green}}},
    };
    for (const TPictureCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectShows(PlayedOneToOne(c.Bytes), c.Shows);
    }
}

// Clip records combine as the system combines regions: rectangles and
// paths, cut out, intersected, joined and exclusive, kept by SaveDC.
TEST(MetafilePlayer, ClipRecordsCombine)
{
    const auto nullPen = [](TEmfBuilder &b) { b.Select(0x80000008); };
    const auto fillRed = [](TEmfBuilder &b) { b.Brush(7, 0, Red).Select(7).Rectangle(0, 0, 101, 101); };
    const auto square = [](TEmfBuilder &b, int l, int t, int r, int bottom, int mode) {
        b.BeginPath().Rectangle(l, t, r, bottom).EndPath().SelectClipPath(mode);
    };
    const TPictureCase cases[] = {
        {"WMF rectangles intersected and cut out",
         Wmf100([](TWmfBuilder &b) {
             b.IntersectClipRect(10, 10, 90, 90).ExcludeClipRect(40, 40, 60, 60);
             b.Pen(5, 0, 0).Select(0).Brush(0, Red).Select(1).Rectangle(0, 0, 101, 101);
         }),
         {{{5, 5}, White}, {{20, 20}, Red}, {{50, 50}, White}, {{61, 61}, Red}, {{95, 95}, White}}},
        {"paths exclusive of each other",
         Emf100([&](TEmfBuilder &b) {
             nullPen(b);
             square(b, 10, 10, 60, 60, 5);
             square(b, 40, 40, 90, 90, 3);
             fillRed(b);
         }),
         {{{20, 20}, Red}, {{80, 80}, Red}, {{50, 50}, White}, {{20, 80}, White}, {{95, 95}, White}}},
        {"a path taken from the whole",
         Emf100([&](TEmfBuilder &b) {
             nullPen(b);
             square(b, 30, 30, 70, 70, 4);
             fillRed(b);
         }),
         {{{20, 20}, Red}, {{50, 50}, White}, {{80, 80}, Red}}},
        // A path cut by rectangles, then a region joined to it.
        {"path, rectangles and a joined region",
         Emf100([&](TEmfBuilder &b) {
             nullPen(b);
             square(b, 10, 10, 50, 50, 5);
             b.IntersectClipRect(30, 30, 90, 90).ExcludeClipRect(35, 35, 45, 45);
             b.ClipRegion({QRect(70, 70, 20, 20)}, 2);
             fillRed(b);
         }),
         {{{32, 32}, Red}, {{48, 48}, Red}, {{40, 40}, White}, {{20, 20}, White}, {{60, 60}, White}, {{80, 80}, Red}}},
        {"paths intersected and joined",
         Emf100([&](TEmfBuilder &b) {
             nullPen(b);
             square(b, 10, 10, 60, 60, 5);
             square(b, 30, 30, 90, 90, 1);
             square(b, 80, 5, 95, 20, 2);
             fillRed(b);
         }),
         {{{20, 20}, White}, {{45, 45}, Red}, {{70, 70}, White}, {{85, 10}, Red}}},
        {"regions joined by XOR and by OR in turn",
         Emf100([&](TEmfBuilder &b) {
             nullPen(b);
             b.ClipRegion({QRect(10, 10, 30, 30)}, 5).ClipRegion({QRect(30, 30, 20, 20)}, 3);
             b.ClipRegion({QRect(60, 60, 30, 30)}, 2).ClipRegion({QRect(65, 65, 10, 10)}, 3);
             b.ClipRegion({QRect(68, 68, 4, 4)}, 2);
             fillRed(b);
         }),
         {{{20, 20}, Red}, {{35, 35}, White}, {{45, 45}, Red}, {{62, 62}, Red}, {{66, 66}, White}, {{70, 70}, Red},
          {{95, 95}, White}, {{5, 5}, White}}},
        {"regions joined after SaveDC go with RestoreDC",
         Emf100([&](TEmfBuilder &b) {
             nullPen(b);
             b.ClipRegion({QRect(10, 10, 30, 30)}, 5).ClipRegion({QRect(45, 10, 10, 10)}, 2).SaveDC();
             b.ClipRegion({QRect(50, 50, 30, 30)}, 2).ClipRegion({QRect(10, 10, 30, 30)}, 3).RestoreDC();
             fillRed(b);
         }),
         {{{20, 20}, Red}, {{50, 15}, Red}, {{60, 60}, White}}},
        {"RestoreDC brings back the clip saved",
         Emf100([&](TEmfBuilder &b) {
             nullPen(b);
             b.SaveDC().IntersectClipRect(0, 0, 10, 10);
             square(b, 0, 0, 5, 5, 3);
             b.RestoreDC();
             fillRed(b);
         }),
         {{{50, 50}, Red}, {{2, 2}, Red}}},
    };
    for (const TPictureCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectShows(PlayedOneToOne(c.Bytes), c.Shows);
    }

    // A clip the picture sets anew, however large, stays within the
    // painter's own clip and the target.
    const QByteArray wide = Emf100([&](TEmfBuilder &b) {
        nullPen(b);
        b.ClipRegion({QRect(-1000, -1000, 3000, 3000)}, 5);
        fillRed(b);
        square(b, -1000, -1000, 2000, 2000, 5);
        fillRed(b);
    });
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(Qt::white);
    {
        QPainter painter(&halves);
        painter.setClipRect(0, 0, 50, 100);
        PlayMetafile(painter, wide, QRectF(0, 0, 100, 100));
    }
    ExpectShows(halves, {{{25, 50}, Red}, {{75, 50}, White}, {{150, 50}, White}});

    // A clip of thousands of rectangles cut out is played to its end.
    bool played = false;
    const QImage cut = Played(ExcludingWmf(3000), &played);
    EXPECT_TRUE(played);
    int drawn = 0;
    for (int y = 10; y < 90; ++y)
        for (int x = 20; x < 180; ++x)
            drawn += cut.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(drawn, 100);
}

namespace {

// What takes a picture's units onto the target, as the player maps its frame.
QTransform FrameOnTarget(const QByteArray &bytes, const QRectF &target)
{
    const QRectF frame = ReadMetafileFrame(bytes)->Logical;
    return QTransform::fromTranslate(-frame.left(), -frame.top())
           * QTransform::fromScale(target.width() / frame.width(), target.height() / frame.height())
           * QTransform::fromTranslate(target.left(), target.top());
}

// The picture played on a white image of the target's size, and the
// painter's own drawing of reference through the picture's frame beside it.
std::pair<QImage, QImage> PlayedAndPainted(const QByteArray &bytes, const QRectF &target,
                                           const std::function<void(QPainter &)> &reference)
{
    QImage played(target.size().toSize(), QImage::Format_RGB32), expected = played;
    played.fill(Qt::white);
    expected.fill(Qt::white);
    {
        QPainter painter(&played);
        EXPECT_TRUE(PlayMetafile(painter, bytes, target));
    }
    {
        QPainter painter(&expected);
        painter.setClipRect(target);
        painter.setTransform(FrameOnTarget(bytes, target));
        reference(painter);
    }
    return {played, expected};
}

// Where a path filled by its rule covers the pixels of an image of size,
// as the painter fills it.
std::vector<bool> Covered(const QPainterPath &path, QSize size)
{
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter painter(&mask);
    painter.fillPath(path, Qt::white);
    painter.end();
    std::vector<bool> covered(size_t(size.width() * size.height()));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            covered[size_t(y * size.width() + x)] = mask.pixel(x, y) == qRgb(255, 255, 255);
    return covered;
}

// The share of the pixels where two images differ by more than a few levels.
double Differing(const QImage &a, const QImage &b)
{
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differ += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))}) > 4;
        }
    return double(differ) / (a.width() * a.height());
}

// A region of the pixels an image of size holds where open says.
QRegion Pixels(QSize size, const std::function<bool(std::size_t)> &open)
{
    std::vector<QRect> runs;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width();) {
            int end = x;
            while (end < size.width() && open(std::size_t(y * size.width() + end)))
                ++end;
            if (end > x)
                runs.emplace_back(x, y, end - x, 1);
            x = std::max(end, x + 1);
        }
    QRegion region;
    region.setRects(runs.data(), int(runs.size()));
    return region;
}

QPainterPath Polygon(const std::vector<QPoint> &corners, Qt::FillRule rule = Qt::OddEvenFill)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(corners.begin(), corners.end())));
    path.closeSubpath();
    path.setFillRule(rule);
    return path;
}

// How clip records combine a clip and an area, pixel by pixel.
bool Combine(int mode, bool clip, bool area)
{
    switch (mode) {
    case 1: return clip && area;
    case 2: return clip || area;
    case 3: return clip != area;
    case 4: return clip && !area;
    default: return area;
    }
}

} // namespace

// Clip paths that the path clipper cannot afford to combine (paths of
// many curves crossing themselves, joined one after another) are combined
// as the pixels each covers: every clip the picture forms is the one its
// records say, as the paths' own areas combine pixel by pixel.
TEST(MetafilePlayer, ClipsBeyondThePathClipperAreCombinedAsPixels)
{
    const QSize size(400, 400);
    const QTransform onTarget = FrameOnTarget(CrossingClipsEmf(12, 40), QRectF(0, 0, 400, 400));
    std::vector<std::vector<bool>> areas;
    for (const std::vector<QPoint> &points : CrossingClipPoints(12, 40)) {
        QPainterPath path(points[0]);
        for (size_t i = 1; i + 2 < points.size(); i += 3)
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
        areas.push_back(Covered(onTarget.map(path), size));
    }
    const struct
    {
        const char *Name;
        int Mode;
        std::function<bool(bool, bool)> Combine;
    } modes[] = {
        {"joined", 2, [](bool clip, bool area) { return clip || area; }},
        {"exclusive", 3, [](bool clip, bool area) { return clip != area; }},
        {"intersected", 1, [](bool clip, bool area) { return clip && area; }},
        {"taken away", 4, [](bool clip, bool area) { return clip && !area; }},
    };
    for (const auto &m : modes) {
        SCOPED_TRACE(m.Name);
        // The first path is the clip; each later one combines with it, and
        // a rectangle drawn through each clip formed leaves its green.
        std::vector<bool> clip = areas[0], green = areas[0];
        for (size_t k = 1; k < areas.size(); ++k)
            for (size_t i = 0; i < clip.size(); ++i) {
                clip[i] = m.Combine(clip[i], areas[k][i]);
                green[i] = green[i] || clip[i];
            }
        QImage expected(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                expected.setPixel(x, y, green[size_t(y * size.width() + x)] ? qRgb(0, 255, 0) : qRgb(255, 255, 255));
        QImage played(size, QImage::Format_RGB32);
        played.fill(Qt::white);
        {
            QPainter painter(&played);
            EXPECT_TRUE(PlayMetafile(painter, CrossingClipsEmf(12, 40, m.Mode, 5), QRectF(0, 0, 400, 400)));
        }
        // Curves are flattened apart from the painter's: a pixel at an edge may differ.
        EXPECT_LT(Differing(played, expected), 0.004);
    }

}

// A clip path filled by the winding rule whose rectangles share their top
// and bottom lines (and lie on each other once they stand closer than a
// unit) combines with the clip as their areas do, whether the path
// clipper combines them (a dozen rectangles) or, their lines meeting tens
// of thousands of times, their pixels are: joined by XOR to a star that
// crosses itself, or intersected with a square standing on a corner.
TEST(MetafilePlayer, PathsWhoseLinesLieOnEachOtherCombineAsTheirAreas)
{
    // Small enough that the path is no large one, taken as pixels at once.
    const QSize size(240, 240);
    const QRectF target(QPointF(0, 0), QSizeF(size));
    const std::vector<QPoint> corners = CrossedStar();
    QPainterPath star, square;
    star.addPolygon(QPolygonF(QList<QPointF>(corners.begin(), corners.end())));
    star.closeSubpath();
    square.addPolygon(QPolygonF{{500, 20}, {980, 500}, {500, 980}, {20, 500}});
    square.closeSubpath();
    const struct
    {
        int Rects;
        bool Exclusive; // by XOR with the star, or intersected with the square
    } cases[] = {{12, true}, {300, true}, {1200, true}, {400, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Rects << (c.Exclusive ? " joined by XOR" : " intersected"));
        const QByteArray bytes = ShiftedRectsClipEmf(c.Rects, c.Exclusive ? 3 : 1, c.Exclusive);
        const QTransform onTarget = FrameOnTarget(bytes, target);
        QPainterPath shifted;
        for (int i = 0; i < c.Rects; ++i)
            shifted.addRect(QRectF(100 + i * 600 / c.Rects, 100, 200, 800));
        const auto winding = [&](const QPainterPath &path) {
            QPainterPath mapped = onTarget.map(path);
            mapped.setFillRule(Qt::WindingFill);
            return Covered(mapped, size);
        };
        const std::vector<bool> inClip = winding(c.Exclusive ? star : square), inRects = winding(shifted);
        // What the two leave.
        const QRegion clip =
            Pixels(size, [&](std::size_t at) { return Combine(c.Exclusive ? 3 : 1, inClip[at], inRects[at]); });
        const auto [played, expected] = PlayedAndPainted(bytes, target, [&](QPainter &painter) {
            const QTransform frame = painter.transform();
            painter.resetTransform();
            painter.setClipRegion(clip, Qt::IntersectClip);
            painter.setTransform(frame);
            painter.fillRect(QRectF(0, 0, 1000, 1000), Colour(0x0080FF));
            painter.setPen(QPen(Colour(0x800000), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            for (int k = 0; k < 20; ++k)
                painter.drawLine(QPointF(0, k * 50), QPointF(1000, 1000 - k * 50));
        });
        EXPECT_LT(Differing(played, expected), 0.002);
    }
}

// A plan of rooms, each a path combined with the clip the plan's outline
// made (intersected, joined, exclusive, cut out or replacing it) between
// SAVEDC and RESTOREDC, draws each room as the painter draws it through
// the clip so formed, whether the path clipper combines them or (each
// combination where the room lies) their pixels do: a few rooms and
// hundreds, of 24 corners and rectangles, on an image and its half.
TEST(MetafilePlayer, EachRoomOfAPlanIsDrawnThroughItsOwnClip)
{
    const QPainterPath outline = Polygon(PlanOutline());
    const struct
    {
        int Rooms, Corners;
    } plans[] = {{6, 24}, {300, 24}, {300, 4}};
    for (const auto &plan : plans)
        for (int mode = 1; mode <= 5; ++mode)
            for (const QSize size : {QSize(400, 300), QSize(200, 150)}) {
                SCOPED_TRACE(testing::Message() << plan.Rooms << " rooms of " << plan.Corners << " corners, mode " << mode
                                                << " on " << size.width());
                const QByteArray bytes = PlanEmf(plan.Rooms, mode, plan.Corners);
                const QRectF target(QPointF(0, 0), QSizeF(size));
                const QTransform onTarget = FrameOnTarget(bytes, target);
                const std::vector<bool> inOutline = Covered(onTarget.map(outline), size);
                const std::vector<TPlanRoom> rooms = PlanRooms(plan.Rooms, plan.Corners);
                const auto [played, expected] = PlayedAndPainted(bytes, target, [&](QPainter &painter) {
                    const QTransform frame = painter.transform();
                    int i = 0;
                    for (const TPlanRoom &room : rooms) {
                        const std::vector<bool> inRoom = Covered(onTarget.map(Polygon(room.Corners)), size);
                        painter.save();
                        painter.resetTransform();
                        painter.setClipRegion(
                            Pixels(size, [&](std::size_t at) { return Combine(mode, inOutline[at], inRoom[at]); }),
                            Qt::IntersectClip);
                        painter.setTransform(frame);
                        QPainterPath cell;
                        cell.addRect(QRectF(room.Cell.topLeft(), room.Cell.bottomRight()));
                        const QPen pen(Colour(0x402000), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                        painter.fillPath(cell, Colour(i++ % 2 ? 0xC0E0FF : 0x80FFC0));
                        painter.strokePath(cell, pen);
                        painter.setPen(pen);
                        painter.drawLine(room.Cell.topLeft(), room.Cell.bottomRight());
                        painter.restore();
                    }
                });
                EXPECT_LT(Differing(played, expected), 0.002);
            }
}

// Squares at random each a path joined to a clip the winding star made,
// by XOR, OR, AND or taken away, leave the clip their areas make pixel by
// pixel: a few (combined as paths) and hundreds (as pixels, each where
// it lies).
TEST(MetafilePlayer, ManySmallClipPathsJoinAsTheirAreas)
{
    for (const int squares : {12, 400})
        for (int mode = 1; mode <= 4; ++mode) {
            SCOPED_TRACE(testing::Message() << squares << " squares, mode " << mode);
            const QByteArray bytes = SquaresClipEmf(squares, mode);
            // A scale that sets no edge within the painter's rounding of
            // edges (to 1/64 of a pixel) of a pixel's centre, where it
            // decides either way.
            const QRectF target(QPointF(0, 0), ReadMetafileFrame(bytes)->Logical.size() * 0.28);
            const QSize size = target.size().toSize();
            const QTransform onTarget = FrameOnTarget(bytes, target);
            std::vector<bool> clip = Covered(onTarget.map(Polygon(CrossedStar(), Qt::WindingFill)), size);
            for (const QRect &r : RandomSquares(squares)) {
                QPainterPath square;
                square.addRect(QRectF(r));
                const std::vector<bool> area = Covered(onTarget.map(square), size);
                for (std::size_t at = 0; at < clip.size(); ++at)
                    clip[at] = Combine(mode, clip[at], area[at]);
            }
            const auto [played, expected] = PlayedAndPainted(bytes, target, [&](QPainter &painter) {
                const QTransform frame = painter.transform();
                painter.resetTransform();
                painter.setClipRegion(Pixels(size, [&](std::size_t at) { return bool(clip[at]); }), Qt::IntersectClip);
                painter.setTransform(frame);
                painter.fillRect(QRectF(0, 0, 1000, 1000), Colour(0x0080FF));
            });
            EXPECT_LT(Differing(played, expected), 0.002);
        }
}

// A PDF file is handed clip regions as they are until it holds tens of
// thousands of their rectangles; what is drawn through the many-sided ones
// after goes in as one image of what they leave, at 300 dots an inch and
// kept as it is. A thousand regions joined by XOR, a rectangle drawn
// through every tenth clip, print in well under a megabyte (handing every
// clip over wrote 5.8 MB).
TEST(MetafilePlayer, ClipsOfManyRectanglesGoIntoAPdfAsAnImageOfWhatTheyLeave)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clips.pdf"));
    {
        QPdfWriter writer(file);
        writer.setResolution(1200);
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        EXPECT_TRUE(PlayMetafile(painter, XorRegionsEmf(1000), QRectF(0, 0, 4000, 4000)));
    }
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray written = pdf.readAll();
    EXPECT_EQ(written.count("/Subtype /Image"), 2); // the colours and where they lie
    EXPECT_NE(written.indexOf("/Width 1000"), -1);
    EXPECT_EQ(written.count("/DCTDecode"), 0);
    EXPECT_LT(written.size(), 1024 * 1024);
}

namespace {

// The colour a gradient triangle has at a pixel's centre, as the system
// shades it: each channel the corners' mixed by the pixel's barycentric
// weights.
QColor ShadeAt(QPoint pixel, const std::array<TEmfBuilder::TVertex, 3> &t)
{
    const double px = pixel.x() + 0.5, py = pixel.y() + 0.5;
    const auto &[a, b, c] = t;
    const double area = double(b.X - a.X) * (c.Y - a.Y) - double(c.X - a.X) * (b.Y - a.Y);
    const double wb = ((px - a.X) * (c.Y - a.Y) - (c.X - a.X) * (py - a.Y)) / area;
    const double wc = ((b.X - a.X) * (py - a.Y) - (px - a.X) * (b.Y - a.Y)) / area;
    const double wa = 1 - wb - wc;
    const auto mix = [&](int shift) {
        const auto part = [shift](std::uint32_t color) { return double((color >> shift) & 0xFF); };
        return int(std::lround(wa * part(a.Color) + wb * part(b.Color) + wc * part(c.Color)));
    };
    return QColor(mix(0), mix(8), mix(16));
}

void ExpectShaded(const QImage &image, QPoint pixel, const std::array<TEmfBuilder::TVertex, 3> &t)
{
    SCOPED_TRACE(QStringLiteral("shaded at %1, %2").arg(pixel.x()).arg(pixel.y()).toStdString());
    const QColor seen(image.pixel(pixel)), wanted = ShadeAt(pixel, t);
    EXPECT_NEAR(seen.red(), wanted.red(), 2);
    EXPECT_NEAR(seen.green(), wanted.green(), 2);
    EXPECT_NEAR(seen.blue(), wanted.blue(), 2);
}

} // namespace

// Gradient triangles are shaded at each pixel the clip leaves, as the
// system shades them, and nowhere else; of the triangles of one record the
// later lie over the earlier, so one drawn a thousand times looks as it
// does drawn once.
TEST(MetafilePlayer, GradientTrianglesShadeEachPixelTheClipLeaves)
{
    const std::array<TEmfBuilder::TVertex, 3> wide{{{10, 60, Red}, {90, 60, Green}, {50, 98, Blue}}};
    const auto nullPen = [](TEmfBuilder &b) { b.Select(0x80000008); };
    const auto ground = [](TEmfBuilder &b, std::uint32_t color) {
        b.Brush(7, 0, color).Select(7).Rectangle(0, 0, 101, 101);
    };

    // Clipped to a rectangle: shaded inside it, the ground left outside.
    const QImage clipped = PlayedOneToOne(Emf100([&](TEmfBuilder &b) {
        nullPen(b);
        ground(b, Yellow);
        b.IntersectClipRect(30, 55, 70, 80);
        b.GradientFill({wide[0], wide[1], wide[2]}, {0, 1, 2}, 2);
    }));
    for (const QPoint at : {QPoint(31, 61), QPoint(50, 62), QPoint(68, 78), QPoint(45, 70)})
        ExpectShaded(clipped, at, wide);
    ExpectShows(clipped, {{{15, 62}, Yellow}, {{85, 62}, Yellow}, {{50, 90}, Yellow}, {{50, 58}, Yellow}});

    // Clipped to the inside of an ellipse path.
    const QImage round = PlayedOneToOne(Emf100([&](TEmfBuilder &b) {
        nullPen(b);
        b.BeginPath().Ellipse(30, 55, 70, 95).EndPath().SelectClipPath(5);
        b.GradientFill({wide[0], wide[1], wide[2]}, {0, 1, 2}, 2);
    }));
    for (const QPoint at : {QPoint(50, 75), QPoint(40, 65), QPoint(50, 90)})
        ExpectShaded(round, at, wide);
    ExpectShows(round, {{{31, 57}, White}, {{15, 62}, White}, {{69, 93}, White}});

    // Two triangles of one record over each other: the second shows where
    // they meet, the first around it.
    const std::array<TEmfBuilder::TVertex, 3> over{{{40, 10, Blue}, {90, 10, Magenta}, {40, 60, Cyan}}};
    const QImage layered = PlayedOneToOne(Emf100([&](TEmfBuilder &b) {
        b.GradientFill({{0, 0, Red}, {100, 0, Green}, {0, 100, Yellow}, over[0], over[1], over[2]}, {0, 1, 2, 3, 4, 5}, 2);
    }));
    for (const QPoint at : {QPoint(45, 15), QPoint(60, 20), QPoint(42, 50)})
        ExpectShaded(layered, at, over);
    for (const QPoint at : {QPoint(10, 10), QPoint(30, 40), QPoint(20, 70)})
        ExpectShaded(layered, at, {{{0, 0, Red}, {100, 0, Green}, {0, 100, Yellow}}});

    // Overlapping triangles at random in one record draw as the same
    // triangles each in a record of its own, one over the other.
    std::mt19937 rng(81);
    TLeBytes together;
    together.Longs({0, 0, 100, 100, 900, 300, 2});
    TEmfBuilder apart;
    for (int k = 0; k < 300; ++k) {
        TLeBytes one;
        one.Longs({0, 0, 100, 100, 3, 1, 2});
        for (int c = 0; c < 3; ++c) {
            const int x = int(rng() % 130) - 15, y = int(rng() % 130) - 15;
            const int red = int(rng() % 256) << 8, green = int(rng() % 256) << 8, blue = int(rng() % 256) << 8;
            together.Longs({x, y}).Words({red, green, blue, 0});
            one.Longs({x, y}).Words({red, green, blue, 0});
        }
        one.Longs({0, 1, 2});
        apart.Record(118, one.Bytes);
    }
    for (int i = 0; i < 900; ++i)
        together.U32(i);
    EXPECT_EQ(PlayedOneToOne(Emf100([&](TEmfBuilder &b) { b.Record(118, together.Bytes); })),
              PlayedOneToOne(apart.Bytes(QRect(0, 0, 100, 100), QRect(0, 0, 10001, 10001), {254, 254}, {254, 254}, 8)));

    // The frame's triangle once, a thousand times, and at the end of a
    // strip of 200,000 from vertices of their own: the same pixels drawn.
    const QImage once = PlayedOneToOne(GradientTrianglesEmf(1));
    EXPECT_EQ(PlayedOneToOne(GradientTrianglesEmf(1000)), once);
    const QImage strip = PlayedOneToOne(GradientTrianglesEmf(200000, true));
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 100; x += 3)
            ASSERT_EQ(strip.pixel(x, y) != qRgb(255, 255, 255), once.pixel(x, y) != qRgb(255, 255, 255)) << x << ", " << y;
}

// Gradient records that follow each other are shaded together, over the
// bounds of their own triangles: a triangle a record draws as the same
// triangles in one record; what comes between two records (a shape, a
// clip set or given back) keeps its place after the first and before the
// second; and on an image of a printer's page, where the shading is
// coarser than the device, every pixel of a surface is shaded.
TEST(MetafilePlayer, GradientRecordsInARunAreShadedTogetherOverTheirOwnBounds)
{
    EXPECT_EQ(PlayedOneToOne(SurfaceEmf(5)), PlayedOneToOne(SurfaceEmf(5, false)));

    const std::array<TEmfBuilder::TVertex, 3> first{{{0, 0, Red}, {100, 0, Green}, {0, 100, Blue}}};
    const std::array<TEmfBuilder::TVertex, 3> second{{{50, 50, Yellow}, {100, 50, Magenta}, {50, 100, Cyan}}};
    const auto shade = [](TEmfBuilder &b, const std::array<TEmfBuilder::TVertex, 3> &t) {
        b.GradientFill({t[0], t[1], t[2]}, {0, 1, 2}, 2);
    };
    // A black square over the first triangle, under the second.
    const QImage between = PlayedOneToOne(Emf100([&](TEmfBuilder &b) {
        shade(b, first);
        b.Select(0x80000008).Select(0x80000004).Rectangle(30, 30, 70, 70);
        shade(b, second);
    }));
    ExpectShows(between, {{{40, 40}, Black}, {{65, 40}, Black}});
    ExpectShaded(between, {20, 20}, first);
    ExpectShaded(between, {60, 60}, second);
    // The clip set after the first triangle cuts the second only.
    const QImage clipped = PlayedOneToOne(Emf100([&](TEmfBuilder &b) {
        shade(b, first);
        b.IntersectClipRect(0, 0, 60, 100);
        shade(b, second);
    }));
    ExpectShaded(clipped, {20, 20}, first);
    ExpectShaded(clipped, {55, 55}, second);
    ExpectShows(clipped, {{{70, 55}, White}});
    // A clip given back after the first triangle leaves the second whole.
    const QImage restored = PlayedOneToOne(Emf100([&](TEmfBuilder &b) {
        b.SaveDC().IntersectClipRect(0, 0, 30, 100);
        shade(b, first);
        b.RestoreDC();
        shade(b, second);
    }));
    ExpectShaded(restored, {20, 20}, first);
    ExpectShows(restored, {{{40, 20}, White}});
    ExpectShaded(restored, {70, 55}, second);

    // A surface of 3,200 records over 2,400 x 1,800 pixels of a page at
    // 300 dots an inch: shaded everywhere within its bounds.
    QImage page(2480, 3508, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        EXPECT_TRUE(PlayMetafile(painter, SurfaceEmf(40), QRectF(40, 60, 2400, 1800)));
    }
    const QRect surface = FrameOnTarget(SurfaceEmf(40), QRectF(40, 60, 2400, 1800))
                              .mapRect(QRectF(20, 20, 960, 710))
                              .toAlignedRect()
                              .adjusted(2, 2, -2, -2);
    int unshaded = 0;
    for (int y = surface.top(); y <= surface.bottom(); ++y)
        for (int x = surface.left(); x <= surface.right(); ++x) {
            const QColor c(page.pixel(x, y));
            unshaded += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) < 200;
        }
    EXPECT_EQ(unshaded, 0);
    EXPECT_EQ(page.pixel(30, 50), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(1200, 1900), qRgb(255, 255, 255));
}

// Filled polygons and lines that would hold the painter's own scan
// conversion for long (their edges across the whole picture, by the
// thousand) come out as the painter draws them: by either fill rule, with
// a hatch over its background, with each kind of end and corner of a wide
// pen, dashed, a thin line over and over, and under a mapping that
// stretches the pen. A comb of upright
// teeth, twice over, crosses the rows where no pixel's centre lies near an
// edge, where the painter and the player decide every pixel alike.
TEST(MetafilePlayer, LargePathsAreDrawnAsThePainterDrawsThem)
{
    std::vector<QPoint> comb;
    for (const int shift : {0, 2})
        for (int x = 1 + shift; x + 3 < 1000; x += 5)
            comb.insert(comb.end(), {{x, 0}, {x, 750}, {x + 3, 750}, {x + 3, 0}});
    const std::vector<QPoint> line = RandomPoints(1200, 32), scribble = RandomPoints(60000, 33);
    const std::vector<std::vector<QPoint>> hexagons = HexagonCorners(20000), lines = WalkingLines(500);
    // Each a piece of one path, filled alternately.
    const auto polygons = [](const std::vector<std::vector<QPoint>> &pieces) {
        QPainterPath path;
        for (const std::vector<QPoint> &piece : pieces)
            path.addPolygon(QPolygonF(QList<QPointF>(piece.begin(), piece.end())));
        return path;
    };
    const auto polyline = [](const std::vector<QPoint> &points, bool closed, Qt::FillRule rule = Qt::OddEvenFill) {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
        if (closed)
            path.closeSubpath();
        path.setFillRule(rule);
        return path;
    };
    const auto pen = [](double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join, QList<qreal> dashes = {}) {
        QPen p(Colour(Blue), width, Qt::SolidLine, cap, join);
        if (!dashes.isEmpty())
            p.setDashPattern(dashes);
        return p;
    };
    const struct
    {
        const char *Name;
        std::function<void(TEmfBuilder &)> Records;
        std::function<void(QPainter &)> Reference;
        // The share of pixels that may differ: the painter rounds its
        // outlines' points to 1/64 of a pixel and makes ends and corners of
        // curves, the player works them out exactly.
        double Allowed;
    } cases[] = {
        {"a comb, alternate",
         [&](TEmfBuilder &b) { b.Select(0x80000008).Brush(1, 0, Yellow).Select(1).Polygon16(comb); },
         [&](QPainter &p) { p.fillPath(polyline(comb, true), Colour(Yellow)); }, 0},
        {"the same by winding",
         [&](TEmfBuilder &b) { b.Record(19, {2}).Select(0x80000008).Brush(1, 0, Yellow).Select(1).Polygon16(comb); },
         [&](QPainter &p) { p.fillPath(polyline(comb, true, Qt::WindingFill), Colour(Yellow)); }, 0},
        {"a hatch over its background",
         [&](TEmfBuilder &b) { b.Select(0x80000008).BkColor(Yellow).Brush(1, 2, Blue, 5).Select(1).Polygon16(comb); },
         [&](QPainter &p) {
             p.fillPath(polyline(comb, true), Colour(Yellow));
             p.fillPath(polyline(comb, true), QBrush(Colour(Blue), Qt::DiagCrossPattern));
         },
         0},
        {"round ends and corners", [&](TEmfBuilder &b) { b.Pen(1, 0, 3, Blue).Select(1).Points16(87, line); },
         [&](QPainter &p) { p.strokePath(polyline(line, false), pen(3, Qt::RoundCap, Qt::RoundJoin)); }, 0.01},
        {"flat ends, mitred corners",
         [&](TEmfBuilder &b) { b.ExtPen(1, 0x10000 | 0x200 | 0x2000, 3, Blue).Select(1).Points16(87, line); },
         [&](QPainter &p) { p.strokePath(polyline(line, false), pen(3, Qt::FlatCap, Qt::MiterJoin)); }, 0.01},
        {"dashed", [&](TEmfBuilder &b) { b.ExtPen(1, 0x10000 | 7, 3, Blue, {30, 15}).Select(1).Points16(87, line); },
         [&](QPainter &p) { p.strokePath(polyline(line, false), pen(3, Qt::RoundCap, Qt::RoundJoin, {10, 5})); }, 0.02},
        {"a thin line across the picture sixty thousand times",
         [&](TEmfBuilder &b) { b.Pen(1, 0, 0, Blue).Select(1).Points16(87, scribble); },
         [&](QPainter &p) { p.strokePath(polyline(scribble, false), QPen(Colour(Blue), 0, Qt::SolidLine, Qt::FlatCap)); },
         0.001},
        {"twenty thousand hexagons in one record",
         [&](TEmfBuilder &b) { b.Select(0x80000008).Brush(1, 0, Yellow).Select(1).PolyPolygon16(hexagons); },
         [&](QPainter &p) { p.fillPath(polygons(hexagons), Colour(Yellow)); }, 0.01},
        // A hundred thousand short edges, many near a pixel's centre.
        {"a clip path of five hundred lines", [&](TEmfBuilder &b) { LinesClipRecords(b, lines); },
         [&](QPainter &p) {
             p.setClipPath(polygons(lines));
             p.fillRect(QRectF(0, 0, 1000, 750), Colour(Blue));
         },
         0.05},
        {"stretched by the mapping",
         [&](TEmfBuilder &b) {
             b.Record(17, {8}).Record(9, {1000, 750}).Record(11, {500, 750});
             b.Pen(1, 0, 6, Blue).Select(1).Points16(87, line);
         },
         [&](QPainter &p) {
             p.scale(0.5, 1);
             p.strokePath(polyline(line, false), pen(6, Qt::RoundCap, Qt::RoundJoin));
         },
         0.01},
    };
    const QRectF target(0, 0, 800, 600);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TEmfBuilder b;
        c.Records(b);
        // A frame of 1000 x 750 reference pixels to the unit: 0.8 a pixel on the target.
        const QByteArray bytes = b.Bytes(QRect(0, 0, 1000, 750), QRect(0, 0, 26501, 19876), {1000, 1000}, {265, 265}, 4);
        const auto [played, expected] = PlayedAndPainted(bytes, target, c.Reference);
        EXPECT_LE(Differing(played, expected), c.Allowed);
    }
}

// A path joined by OR to a clip that already leaves every pixel it can
// cover leaves the clip as it was, however often its curves cross: onto
// a picture with no clip, the whole picture stays open; inside a clip
// rectangle, the rectangle. A path reaching past the rectangle widens it.
TEST(MetafilePlayer, APathJoinedToAClipThatHoldsItLeavesTheClip)
{
    const QRectF target(0, 0, 400, 400);
    const auto rect = [](const QRectF &r) {
        QPainterPath path;
        path.addRect(r);
        return path;
    };
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(600, 100, 350, 400));
    std::vector<QPoint> knot;
    for (int i = 0; i < 61; ++i)
        knot.emplace_back(300 + (i * 137) % 400, 300 + (i * 211) % 400);
    knot.back() = knot.front();
    const auto inRectangle = [&](const std::function<void(TEmfBuilder &)> &joined) {
        TEmfBuilder b;
        b.Select(0x80000008).Brush(1, 0, Green).Select(1).IntersectClipRect(200, 200, 800, 800);
        joined(b);
        b.Rectangle(0, 0, 1000, 1000);
        return b.Bytes(QRect(0, 0, 1000, 1000), QRect(0, 0, 26458, 26458), {1000, 1000}, {265, 265}, 2);
    };
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        QPainterPath Open; // in the picture's units
    } cases[] = {
        {"self-crossing paths onto no clip", WideClipsEmf(6, 60), rect(QRectF(-100, -100, 1200, 1200))},
        {"a path inside the clip rectangle",
         inRectangle([&](TEmfBuilder &b) { b.BeginPath().PolyBezier16(knot).EndPath().SelectClipPath(2); }),
         rect(QRectF(200, 200, 600, 600))},
        {"a path reaching past it",
         inRectangle([&](TEmfBuilder &b) { b.BeginPath().Ellipse(600, 100, 950, 500).EndPath().SelectClipPath(2); }),
         rect(QRectF(200, 200, 600, 600)).united(ellipse)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto [played, expected] =
            PlayedAndPainted(c.Bytes, target, [&](QPainter &painter) { painter.fillPath(c.Open, Colour(Green)); });
        EXPECT_LT(Differing(played, expected), 0.005);
    }
}

// A gradient record of rectangles, each over those before it, is drawn as
// the painter shades each in turn, pixel for pixel: at random over the
// picture and past its edges, left to right and top to bottom, as tiles,
// through a clip, under a mapping that turns it over; as a comb whose
// teeth lie on each other, as the bars of a chart, each inside the one
// before (only frames show) or over the left of the one before (only its
// right shows). Each is shaded only about where it shows, so that a
// record of a hundred thousand costs what the device shows; a part that
// begins past its rectangle's edge is shaded as from that edge. Through a
// clip that is no rectangle, such parts may land a level apart; turned
// round, the rectangles are shaded whole.
TEST(MetafilePlayer, GradientRectanglesAreShadedAsThePainterShadesThemInTurn)
{
    const std::vector<TShadedRect> scattered = GradientRects(3000), tiles = GradientRects(2000, 0);
    const std::vector<TShadedRect> comb = CombRects(3000), bars = BarRects(400);
    // Each inside the one before, showing a frame of it; each over the
    // left of the one before, showing its right.
    std::vector<TShadedRect> nested, leftward;
    for (int i = 0; i < 180; ++i)
        nested.push_back({{2 * i, i, 0x0000FFu + std::uint32_t(i) * 0x010000u}, {1000 - i, 750 - 2 * i, 0x00FF00u + std::uint32_t(i)}});
    for (int i = 0; i < 400; ++i)
        leftward.push_back({{800 - 2 * i, i % 7 * 20, Hue(i)}, {1000 - 2 * i, 750 - i % 5 * 30, Hue(i + 1)}});
    const auto shade = [](QPainter &p, const std::vector<TShadedRect> &rects, bool across) {
        const auto colour = [](std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
        for (const TShadedRect &r : rects) {
            const QPointF from(r.From.X, r.From.Y), to(r.To.X, r.To.Y);
            QLinearGradient gradient(from, across ? QPointF(to.x(), from.y()) : QPointF(from.x(), to.y()));
            gradient.setColorAt(0, colour(r.From.Color));
            gradient.setColorAt(1, colour(r.To.Color));
            p.fillRect(QRectF(from, to).normalized(), gradient);
        }
    };
    // The rectangles left to right through an ellipse the clip.
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(100, 50, 800, 650));
    const auto inEllipse = [](const std::vector<TShadedRect> &rects) {
        return [&rects](TEmfBuilder &b) {
            b.BeginPath().Ellipse(100, 50, 900, 700).EndPath().SelectClipPath(5);
            GradientRectsRecord(b, rects, 0);
        };
    };
    const auto shadedInEllipse = [&](const std::vector<TShadedRect> &rects) {
        return [&, &rects](QPainter &p) {
            p.setClipPath(ellipse);
            shade(p, rects, true);
        };
    };
    const QTransform over(1, 0, 0, -1, 0, 750), round = QTransform().rotate(10);
    // Stripes a unit wide every 0.4 units, each over the one before, from
    // the left or the right, under the world transform that narrows them
    // (as a picture holds it, in single precision); at random by their
    // left edges.
    const QTransform narrow = QTransform::fromScale(0.2f, 1);
    const std::vector<TShadedRect> stripes = StripeRects(2400, 1000), leftStripes = StripeRects(2400, 1000, true);
    const std::vector<TShadedRect> sorted = SortedGradientRects(3000);
    const auto narrowed = [&](const std::vector<TShadedRect> &rects) {
        return [&narrow, &rects](TEmfBuilder &b) {
            b.WorldTransform(narrow);
            GradientRectsRecord(b, rects, 0);
        };
    };
    const auto shadedNarrow = [&](const std::vector<TShadedRect> &rects) {
        return [&shade, &narrow, &rects](QPainter &p) {
            p.setTransform(narrow, true);
            shade(p, rects, true);
        };
    };
    const struct
    {
        const char *Name;
        std::function<void(TEmfBuilder &)> Records;
        std::function<void(QPainter &)> Reference;
        bool Exact = true;
    } cases[] = {
        {"at random, left to right", [&](TEmfBuilder &b) { GradientRectsRecord(b, scattered, 0); },
         [&](QPainter &p) { shade(p, scattered, true); }},
        {"at random, top to bottom", [&](TEmfBuilder &b) { GradientRectsRecord(b, scattered, 1); },
         [&](QPainter &p) { shade(p, scattered, false); }},
        {"tiles", [&](TEmfBuilder &b) { GradientRectsRecord(b, tiles, 0); }, [&](QPainter &p) { shade(p, tiles, true); }},
        {"a comb lying on itself", [&](TEmfBuilder &b) { GradientRectsRecord(b, comb, 0); },
         [&](QPainter &p) { shade(p, comb, true); }},
        {"bars", [&](TEmfBuilder &b) { GradientRectsRecord(b, bars, 0); }, [&](QPainter &p) { shade(p, bars, true); }},
        {"bars, top to bottom", [&](TEmfBuilder &b) { GradientRectsRecord(b, bars, 1); },
         [&](QPainter &p) { shade(p, bars, false); }},
        {"nested", [&](TEmfBuilder &b) { GradientRectsRecord(b, nested, 0); }, [&](QPainter &p) { shade(p, nested, true); }},
        {"each over the left of the one before", [&](TEmfBuilder &b) { GradientRectsRecord(b, leftward, 0); },
         [&](QPainter &p) { shade(p, leftward, true); }},
        {"stripes, each over the one before", narrowed(stripes), shadedNarrow(stripes)},
        {"stripes from the right", narrowed(leftStripes), shadedNarrow(leftStripes)},
        {"at random by their left edges", [&](TEmfBuilder &b) { GradientRectsRecord(b, sorted, 0); },
         [&](QPainter &p) { shade(p, sorted, true); }},
        {"at random by their left edges, through a clip rectangle",
         [&](TEmfBuilder &b) {
             b.IntersectClipRect(130, 70, 870, 640);
             GradientRectsRecord(b, sorted, 0);
         },
         [&](QPainter &p) {
             p.setClipRect(QRectF(130, 70, 740, 570), Qt::IntersectClip);
             shade(p, sorted, true);
         }},
        {"through a clip", inEllipse(scattered), shadedInEllipse(scattered)},
        {"each over the left of the one before, through a clip", inEllipse(leftward), shadedInEllipse(leftward), false},
        {"turned over",
         [&](TEmfBuilder &b) {
             b.WorldTransform(over);
             GradientRectsRecord(b, scattered, 0);
         },
         [&](QPainter &p) {
             p.setTransform(over, true);
             shade(p, scattered, true);
         }},
        {"turned round",
         [&](TEmfBuilder &b) {
             b.WorldTransform(round);
             GradientRectsRecord(b, scattered, 1);
         },
         [&](QPainter &p) {
             p.setTransform(round, true);
             shade(p, scattered, false);
         },
         false},
    };
    const QRectF target(0, 0, 600, 450);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TEmfBuilder b;
        c.Records(b);
        const QByteArray bytes = b.Bytes(QRect(0, 0, 1000, 750), QRect(0, 0, 26458, 19843), {1000, 1000}, {265, 265}, 2);
        const auto [played, expected] = PlayedAndPainted(bytes, target, c.Reference);
        if (c.Exact)
            EXPECT_EQ(played, expected);
        else
            EXPECT_EQ(Differing(played, expected), 0);
    }
}

// Of a text record of thousands of characters, those that can show on the
// device are drawn as the whole text would draw them, and the rest not at
// all: however large its glyphs, it costs about what shows.
TEST(MetafilePlayer, ALongTextDrawsTheCharactersThatShow)
{
    QString text;
    for (int i = 0; i < 10000; ++i)
        text += QChar(u'А' + i % 32);
    const auto played = [](const QString &shown, int x, const std::vector<int> &advances) {
        return PlayedOneToOne(Emf100([&](TEmfBuilder &b) {
            b.Record(18, {1}).Font(1, -40, QStringLiteral("Arial")).Select(1).TextOutW(x, 20, shown, advances);
        }));
    };
    // From the left edge on: what shows is the text's start.
    const QImage start = played(text, 5, {});
    EXPECT_FALSE(Ink(start).isEmpty());
    EXPECT_EQ(start, played(text.left(20), 5, {}));
    // Placed character by character far to the left: the few that reach
    // the picture, from the middle of the text.
    const std::vector<int> advances(size_t(text.size()), 20);
    const QImage middle = played(text, -100000, advances);
    EXPECT_FALSE(Ink(middle).isEmpty());
    EXPECT_EQ(middle, played(text.mid(4990, 20), -100000 + 20 * 4990, std::vector<int>(20, 20)));
}

// Each way a picture reaches a device shades the frame's triangle drawn a
// thousand times where its device shows it: the canvas of a page or the
// preview (within the canvas's clip), the canvas of a PDF writer, as a
// printer at its own resolution, and the image the designer's dialogs show.
TEST(MetafilePlayer, EveryCallerShadesTheTrianglesWhereItsDeviceShows)
{
    const QByteArray picture = GradientTrianglesEmf(1000);
    const auto shaded = [](QRgb pixel) {
        const QColor c(pixel);
        return c.alpha() == 255 && std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 30;
    };

    // A page canvas clipped to its left half: the right half stays white.
    QImage page(200, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        TQtCanvas canvas(&page);
        canvas.SetClipRect({0, 0, 100, 200});
        canvas.StretchDraw({0, 0, 200, 200}, TCanvasImage{picture});
        canvas.End();
    }
    EXPECT_TRUE(shaded(page.pixel(20, 20)));
    EXPECT_TRUE(shaded(page.pixel(90, 60)));
    EXPECT_EQ(page.pixel(150, 20), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(20, 190), qRgb(255, 255, 255));

    // The designer's image of the picture: shaded over the triangle,
    // transparent beside it.
    const QImage shown = MetafileImage(picture, QSize(120, 120));
    EXPECT_TRUE(shaded(shown.pixel(20, 20)));
    EXPECT_EQ(qAlpha(shown.pixel(110, 110)), 0);

    // A PDF page at 600 dots an inch: the shading goes in as one image of
    // the triangle's bounds at no more than 300 dots an inch, filling the
    // triangle's outline.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(file);
        writer.setResolution(600);
        writer.setPageMargins(QMarginsF());
        writer.setPageSize(QPageSize(QPageSize::A4));
        TQtCanvas canvas(&writer);
        canvas.StretchDraw({0, 0, 4000, 4000}, TCanvasImage{picture});
        canvas.End();
    }
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray written = pdf.readAll();
    EXPECT_EQ(written.count("/Subtype /Image"), 1);
    EXPECT_EQ(written.count("/SMask"), written.count("/SMask /None")); // no image has a mask
    EXPECT_NE(written.indexOf("/Width 2000"), -1);
    EXPECT_NE(written.indexOf("/Height 2000"), -1);
}
