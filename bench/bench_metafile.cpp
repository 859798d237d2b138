// Metafiles whose clip records are most of what they hold, played as the
// preview draws a picture: a placeable WMF cutting 1,000 and 3,000
// rectangles out of its clip, EMFs of 20 to 60 clip paths of curves that
// cross themselves, joined by XOR, intersected and united. Playing must cost
// about what the records and their size do, whatever they clip: each play
// is held to a bound here.
#include "metafile_builder.h"
#include "platform/ui/metafile_player.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

struct TClipHeavy
{
    const char *Name;
    QByteArray Bytes;
};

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
    };
    return pictures;
}

// The longest a play may take, on a picture of the preview's size.
constexpr double BoundSeconds = 1.0;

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
    for (auto _ : state) {
        image.fill(Qt::white);
        const auto start = std::chrono::steady_clock::now();
        QPainter painter(&image);
        const bool played = PlayMetafile(painter, picture.Bytes, QRectF(0, 0, 1000, 1000));
        painter.end();
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!played)
            state.SkipWithError("the picture did not play to its end");
    }
    state.counters["bytes"] = double(picture.Bytes.size());
    if (slowest > BoundSeconds)
        state.SkipWithError("a play took longer than its bound");
}
BENCHMARK(BM_PlayClipHeavyMetafile)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

} // namespace
