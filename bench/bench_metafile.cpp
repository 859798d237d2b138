// Metafiles whose cost lies in what few records ask, or in very many
// small records, played as the preview draws a picture at 800 x 600: a
// placeable WMF cutting 1,000 and 3,000 rectangles out of its clip; EMFs of
// 20 to 60 clip paths of curves or polygons that cross themselves, joined
// by XOR, intersected and united (20 of 700 curves each among them); 5,000
// regions joined by XOR; a gradient record shading the frame's triangle
// 1,000 and 200,000 times, or 30,000 and 200,000 triangles near it, no two
// the same; surfaces of 50 to 3,200 gradient records of one triangle each;
// lines of a pen 500 units wide through 10,000 and 200,000 points at
// random; 4 MB of random polygon corners, of Bézier points drawn with a
// wide pen, and of a thin line; a text record of 100,000 glyphs 4,000
// units high; 20 clip paths of 700 Bézier curves each through points at
// random (crossing themselves thousands of times) joined by OR onto no
// clip, or after the first replaces the clip, and ten and a hundred times
// as many; one record of 20,000 to 200,000 hexagons, and as many as one
// clip path; a clip path of 5,000 lines of 200 points; one
// gradient record of 100,000 to 1,000,000 rectangles at random, or as
// tiles; a winding path of 300 to 30,000 rectangles sharing their top and
// bottom lines (lying on each other past 600) joined by XOR to a clip, or
// of 400 intersected with a square's path; a gradient record of 10,000 to
// 1,000,000 thin rectangles as a comb whose teeth lie on each other, or of
// 1,240 to 124,000 bars apart; plans of 200 to 20,000 rooms, each a path
// intersected with (or joined by XOR or OR to, or cut out of) the
// outline made the clip, drawn between SAVEDC and RESTOREDC; 100 to
// 10,000 squares joined by XOR to a star; a gradient record of 10,000
// stripes each over the one before, and of 100,000 rectangles at random
// ordered by their left edges. Every picture is played whole, whatever it
// asks: its cost must follow what it covers on the device, each play held
// to a bound here.
// Damaged copies (cut short, or with bytes changed at random) must end as
// soon as their damage, held to the same bound. The pictures of very many
// parts play on an image of a printer's page too (300 dots an inch, A4),
// each within five seconds; the bars at 600 dots an inch as well, and the
// XOR'd paths, the plans and the squares into a PDF file at 300.
#include "metafile_builder.h"
#include "platform/ui/metafile_player.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <random>

namespace {

struct THeavy
{
    const char *Name;
    QByteArray Bytes;
    bool Sound = true;    // a sound picture must play to its end
    double Bound = 1.0;   // seconds a play may take
};

QByteArray CutShort(QByteArray bytes, double kept)
{
    bytes.truncate(qsizetype(double(bytes.size()) * kept));
    return bytes;
}

// The same bytes with `count` of them changed at random, past the header.
QByteArray Damaged(QByteArray bytes, int count, unsigned seed)
{
    std::mt19937 rng(seed);
    for (int k = 0; k < count; ++k)
        bytes[qsizetype(200 + rng() % std::uint32_t(bytes.size() - 200))] = char(rng());
    return bytes;
}

// One text record of glyphs 4,000 units high, far wider than the picture.
QByteArray HugeText()
{
    QString text;
    for (int i = 0; i < 100000; ++i)
        text += QChar(u'А' + i % 32);
    TEmfBuilder b;
    b.Font(1, -4000, QStringLiteral("Arial")).Select(1).TextOutW(0, 0, text);
    return b.Bytes(QRect(0, 0, 1000, 750), QRect(0, 0, 26458, 19843), {1000, 1000}, {265, 265}, 2);
}

const std::vector<THeavy> &Pictures()
{
    static const std::vector<THeavy> pictures{
        {"WMF, 1000 rectangles cut out", ExcludingWmf(1000)},
        {"WMF, 3000 rectangles cut out", ExcludingWmf(3000)},
        {"EMF, 20 crossing paths XOR", CrossingClipsEmf(20)},
        {"EMF, 40 crossing paths XOR", CrossingClipsEmf(40)},
        {"EMF, 60 crossing paths XOR", CrossingClipsEmf(60)},
        {"EMF, 60 crossing paths intersected", CrossingClipsEmf(60, 12, 1)},
        {"EMF, 60 crossing paths united", CrossingClipsEmf(60, 12, 2)},
        {"EMF, 30 long crossing paths united", CrossingClipsEmf(30, 40, 2)},
        {"EMF, 20 crossing polygons united", CrossingClipsEmf(20, 50, 2, 5, true)},
        {"EMF, 20 crossing paths united", CrossingClipsEmf(20, 12, 2, 5)},
        {"EMF, 20 crossing paths of 700 curves united", CrossingClipsEmf(20, 700, 2, 5)},
        {"EMF, 5000 regions XOR, drawn through every tenth", XorRegionsEmf(5000)},
        {"EMF, 5000 regions XOR, drawn through at the end", XorRegionsEmf(5000, 5000)},
        {"damaged: WMF, 3000 rectangles cut out, cut in the middle", CutShort(ExcludingWmf(3000), 0.5), false},
        {"damaged: EMF, 60 crossing paths XOR, cut at two thirds", CutShort(CrossingClipsEmf(60), 0.67), false},
        {"damaged: WMF, 3000 rectangles cut out, 40 bytes changed", Damaged(ExcludingWmf(3000), 40, 1), false},
        {"damaged: EMF, 60 crossing paths XOR, 40 bytes changed", Damaged(CrossingClipsEmf(60), 40, 2), false},
        {"damaged: EMF, 60 crossing paths united, 40 bytes changed", Damaged(CrossingClipsEmf(60, 12, 2), 40, 3),
         false},
        {"EMF, 1000 gradient triangles", GradientTrianglesEmf(1000)},
        {"EMF, 200000 gradient triangles of a vertex strip", GradientTrianglesEmf(200000, true)},
        {"EMF, 30000 different gradient triangles of a vertex strip", GradientTrianglesEmf(30000, true, 40)},
        {"EMF, 200000 different gradient triangles of a vertex strip", GradientTrianglesEmf(200000, true, 40)},
        {"EMF, surface of 50 gradient records", SurfaceEmf(5)},
        {"EMF, surface of 200 gradient records", SurfaceEmf(10)},
        {"EMF, surface of 800 gradient records", SurfaceEmf(20)},
        {"EMF, surface of 3200 gradient records", SurfaceEmf(40)},
        {"EMF, line of 10000 random points, pen 500 wide", RandomPointsEmf(87, 10000, 500)},
        {"EMF, line of 200000 random points, pen 500 wide", RandomPointsEmf(87, 200000, 500), true, 5.0},
        {"EMF, polygon of 1000000 random corners (4 MB)", RandomPointsEmf(86, 1000000, 0), true, 5.0},
        {"EMF, 999997 random Bezier points, pen 30 wide (4 MB)", RandomPointsEmf(85, 999997, 30), true, 5.0},
        {"EMF, thin line of 1000000 random points (4 MB)", RandomPointsEmf(87, 1000000, 0), true, 5.0},
        {"EMF, text of 100000 glyphs 4000 units high", HugeText()},
    };
    return pictures;
}

// Pictures of very many parts, and the same ten and a hundred times over:
// their plays must take about as many times as long.
const std::vector<THeavy> &ManyParts()
{
    static const std::vector<THeavy> pictures{
        {"EMF, 20 self-crossing clip paths joined onto no clip", WideClipsEmf(20)},
        {"EMF, 200 self-crossing clip paths joined onto no clip", WideClipsEmf(200)},
        {"EMF, 2000 self-crossing clip paths joined onto no clip", WideClipsEmf(2000)},
        {"EMF, 20 self-crossing clip paths joined after one replaces the clip", WideClipsEmf(20, 700, 2, 5)},
        {"EMF, 200 self-crossing clip paths joined after one replaces the clip", WideClipsEmf(200, 700, 2, 5), true,
         5.0},
        {"EMF, 20000 hexagons in one record", HexagonsEmf(20000)},
        {"EMF, 60000 hexagons in one record", HexagonsEmf(60000)},
        {"EMF, 200000 hexagons in one record", HexagonsEmf(200000)},
        {"EMF, 20000 hexagons as one clip path", HexagonsEmf(20000, true)},
        {"EMF, 200000 hexagons as one clip path", HexagonsEmf(200000, true)},
        {"EMF, clip path of 5000 lines", PolylinesClipEmf(5000)},
        {"EMF, 100000 gradient rectangles", GradientRectsEmf(100000)},
        {"EMF, 1000000 gradient rectangles", GradientRectsEmf(1000000)},
        {"EMF, 100000 gradient rectangles as tiles", GradientRectsEmf(100000, 1, 0)},
        {"EMF, 1000000 gradient rectangles as tiles", GradientRectsEmf(1000000, 1, 0), true, 10.0},
        {"EMF, winding path of 300 shifted rectangles joined by XOR", ShiftedRectsClipEmf(300)},
        {"EMF, winding path of 600 shifted rectangles joined by XOR", ShiftedRectsClipEmf(600)},
        {"EMF, winding path of 1200 shifted rectangles joined by XOR", ShiftedRectsClipEmf(1200)},
        {"EMF, winding path of 3000 shifted rectangles joined by XOR", ShiftedRectsClipEmf(3000)},
        {"EMF, winding path of 30000 shifted rectangles joined by XOR", ShiftedRectsClipEmf(30000)},
        {"EMF, winding path of 400 shifted rectangles intersected with a path", ShiftedRectsClipEmf(400, 1, false)},
        {"EMF, comb of 10000 gradient rectangles", GradientRectsEmf(CombRects(10000), {1000, 750})},
        {"EMF, comb of 100000 gradient rectangles", GradientRectsEmf(CombRects(100000), {1000, 750})},
        {"EMF, comb of 1000000 gradient rectangles", GradientRectsEmf(CombRects(1000000), {1000, 750})},
        {"EMF, 1240 gradient bars", GradientRectsEmf(BarRects(1240), {2480, 1000})},
        {"EMF, 12400 gradient bars", GradientRectsEmf(BarRects(12400), {24800, 1000})},
        {"EMF, 124000 gradient bars", GradientRectsEmf(BarRects(124000), {248000, 1000})},
        {"EMF, plan of 200 rooms each clipped inside the outline", PlanEmf(200)},
        {"EMF, plan of 2000 rooms each clipped inside the outline", PlanEmf(2000), true, 0.3},
        {"EMF, plan of 20000 rooms each clipped inside the outline", PlanEmf(20000), true, 3.0},
        {"EMF, plan of 2000 rooms each joined to the outline by XOR", PlanEmf(2000, 3)},
        {"EMF, plan of 2000 rooms each joined to the outline by OR", PlanEmf(2000, 2)},
        {"EMF, plan of 2000 rooms each cut out of the outline", PlanEmf(2000, 4)},
        {"EMF, 100 squares joined by XOR to a star", SquaresClipEmf(100)},
        {"EMF, 1000 squares joined by XOR to a star", SquaresClipEmf(1000), true, 0.5},
        {"EMF, 10000 squares joined by XOR to a star", SquaresClipEmf(10000), true, 5.0},
        {"EMF, 10000 gradient stripes each over the one before", StripesEmf(10000, 4001)},
        {"EMF, 100000 gradient rectangles at random by their left edges",
         GradientRectsEmf(SortedGradientRects(100000), {1000, 750})},
    };
    return pictures;
}

QGuiApplication &Application()
{
    static std::unique_ptr<QGuiApplication> app = [] {
        static int argc = 1;
        static char name[] = "bench_metafile";
        static char *argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    return *app;
}

// Plays the picture on an image of the size given (or, with pdf, into a
// PDF file at 300 dots an inch on a page of that many dots), each play
// held to bound.
void Play(benchmark::State &state, const THeavy &picture, QSize size, double bound, bool pdf = false)
{
    Application();
    state.SetLabel(picture.Name);
    QImage image(pdf ? QSize(1, 1) : size, QImage::Format_RGB32);
    QTemporaryDir dir;
    double slowest = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        std::optional<QPdfWriter> writer;
        if (pdf) {
            writer.emplace(dir.filePath(QStringLiteral("play.pdf")));
            writer->setResolution(300);
            writer->setPageSize(QPageSize(QSizeF(size) / 300, QPageSize::Inch));
            writer->setPageMargins(QMarginsF());
        }
        const auto start = std::chrono::steady_clock::now();
        QPainter painter(pdf ? static_cast<QPaintDevice *>(&*writer) : &image);
        const bool whole = PlayMetafile(painter, picture.Bytes, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!whole && picture.Sound)
            state.SkipWithError("the picture did not play to its end");
    }
    state.counters["bytes"] = double(picture.Bytes.size());
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["bound_ms"] = bound * 1000;
    if (slowest > bound)
        state.SkipWithError("a play took longer than its bound");
}

void BM_PlayHeavyMetafile(benchmark::State &state)
{
    const THeavy &picture = Pictures()[size_t(state.range(0))];
    Play(state, picture, QSize(800, 600), picture.Bound);
}
BENCHMARK(BM_PlayHeavyMetafile)->DenseRange(0, 31)->Unit(benchmark::kMillisecond);

void BM_PlayManyParts(benchmark::State &state)
{
    const THeavy &picture = ManyParts()[size_t(state.range(0))];
    Play(state, picture, QSize(800, 600), picture.Bound);
}
BENCHMARK(BM_PlayManyParts)->DenseRange(0, 37)->Unit(benchmark::kMillisecond);

// The pictures of the fewest parts of each kind (not those ten and a
// hundred times over) on an image of a printer's page.
void BM_PlayManyPartsOnAPage(benchmark::State &state)
{
    const THeavy &picture = ManyParts()[size_t(state.range(0))];
    Play(state, picture, QSize(2480, 3508), 5.0);
}
BENCHMARK(BM_PlayManyPartsOnAPage)->Arg(0)->Arg(3)->Arg(5)->Arg(6)->Arg(8)->Arg(10)->Arg(11)->Arg(13)->Arg(15)->Arg(16)
    ->Arg(17)->Arg(20)->Arg(21)->Arg(22)->Arg(24)->Arg(28)->Arg(30)->Arg(31)->Arg(32)->Arg(34)->Arg(36)->Arg(37)
    ->Unit(benchmark::kMillisecond);

// The bars on an image of a page at 600 dots an inch.
void BM_PlayManyPartsOnAFinePage(benchmark::State &state)
{
    const THeavy &picture = ManyParts()[size_t(state.range(0))];
    Play(state, picture, QSize(4960, 7016), 5.0);
}
BENCHMARK(BM_PlayManyPartsOnAFinePage)->Arg(24)->Unit(benchmark::kMillisecond);

// The XOR'd paths into a PDF file, an A4 page at 300 dots an inch.
void BM_PlayManyPartsToPdf(benchmark::State &state)
{
    const THeavy &picture = ManyParts()[size_t(state.range(0))];
    Play(state, picture, QSize(2480, 3508), 5.0, true);
}
BENCHMARK(BM_PlayManyPartsToPdf)->Arg(15)->Arg(16)->Arg(17)->Arg(20)->Arg(28)->Arg(30)->Arg(31)->Arg(32)->Arg(34)
    ->Unit(benchmark::kMillisecond);

} // namespace
