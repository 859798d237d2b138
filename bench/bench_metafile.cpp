// Metafiles whose clip records or shading are most of what they hold,
// played as the preview draws a picture: a placeable WMF cutting 1,000 and
// 3,000 rectangles out of its clip, EMFs of 20 to 60 clip paths of curves
// or polygons that cross themselves, joined by XOR, intersected and united,
// 5,000 regions joined by XOR, and one gradient record shading the frame's
// triangle 1,000 and 200,000 times, or 30,000 and 200,000 triangles near
// it, no two the same. Playing must cost about what the
// records and their size do, whatever they clip or shade, and never more
// than the time the player gives a play: each play is held to a bound here.
// Damaged copies of them (cut short, or with bytes changed at random) must
// end as soon as their damage, held to the same bound.
#include "metafile_builder.h"
#include "platform/ui/metafile_player.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

namespace {

struct TClipHeavy
{
    const char *Name;
    QByteArray Bytes;
    bool Sound = true; // a sound picture must play to its end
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

const std::vector<TClipHeavy> &Pictures()
{
    static const std::vector<TClipHeavy> pictures{
        {"WMF, 1000 rectangles cut out", ExcludingWmf(1000)},
        {"WMF, 3000 rectangles cut out", ExcludingWmf(3000)},
        {"EMF, 20 crossing paths XOR", CrossingClipsEmf(20)},
        {"EMF, 40 crossing paths XOR", CrossingClipsEmf(40)},
        {"EMF, 60 crossing paths XOR", CrossingClipsEmf(60)},
        {"EMF, 60 crossing paths intersected", CrossingClipsEmf(60, 12, 1)},
        {"EMF, 60 crossing paths united", CrossingClipsEmf(60, 12, 2)},
        {"EMF, 30 long crossing paths united", CrossingClipsEmf(30, 40, 2)},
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
        {"EMF, 20 crossing polygons united", CrossingClipsEmf(20, 50, 2, 5, true)},
        {"EMF, 20 crossing paths united", CrossingClipsEmf(20, 12, 2, 5)},
        {"EMF, 5000 regions XOR, drawn through every tenth", XorRegionsEmf(5000)},
        {"EMF, 5000 regions XOR, drawn through at the end", XorRegionsEmf(5000, 5000)},
    };
    return pictures;
}

// The longest a play may take, on a picture of the preview's size: a
// second for a picture under a megabyte, for a larger one what the player
// gives it and a quarter of a second for the record it stops after.
double BoundSeconds(const QByteArray &bytes)
{
    return std::max(1.0, std::chrono::duration<double>(MetafilePlayTime(bytes, 1e6)).count() + 0.25);
}

void BM_PlayClipHeavyMetafile(benchmark::State &state)
{
    static std::unique_ptr<QGuiApplication> app = [] {
        static int argc = 1;
        static char name[] = "bench_metafile";
        static char *argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    const TClipHeavy &picture = Pictures()[size_t(state.range(0))];
    state.SetLabel(picture.Name);
    QImage image(1000, 1000, QImage::Format_RGB32);
    double slowest = 0;
    int stopped = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        const auto start = std::chrono::steady_clock::now();
        const auto until = start + MetafilePlayTime(picture.Bytes, 1e6);
        QPainter painter(&image);
        const TMetafilePlay end = PlayMetafileUntil(painter, picture.Bytes, QRectF(0, 0, 1000, 1000),
                                                    [until] { return std::chrono::steady_clock::now() > until; });
        painter.end();
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        stopped += end == TMetafilePlay::OutOfTime;
        if (end == TMetafilePlay::Damaged && picture.Sound)
            state.SkipWithError("the picture did not play to its end");
    }
    state.counters["bytes"] = double(picture.Bytes.size());
    // Plays that ran out of their time and were drawn as far as they got.
    state.counters["stopped"] = stopped;
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["bound_ms"] = BoundSeconds(picture.Bytes) * 1000;
    if (slowest > BoundSeconds(picture.Bytes))
        state.SkipWithError("a play took longer than its bound");
}
BENCHMARK(BM_PlayClipHeavyMetafile)->DenseRange(0, 20)->Unit(benchmark::kMillisecond);

} // namespace
