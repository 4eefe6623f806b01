// Scrolls a three-column grid of 300 member pictures served from the disk cache, one frame per
// iteration, and reports frame times after the first pass and the resident memory.
#include "app/toolkit/image_cache.h"
#include "app/toolkit/lazy_grid.h"
#include "app/toolkit/network_image_view.h"
#include "bench/support/measures.h"
#include "bench/toolkit/generated_pictures.h"
#include "engine/plugin_registry.h"
#include "plugins/sqlite/sqlite_plugin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <unistd.h>

using namespace vemora::toolkit;

using vemora::bench::residentMegabytes;

namespace {

constexpr int kCells = 300;
constexpr int kStep = 23; // pixels per frame, so rows come into view part by part

// Serves nothing: every picture must come from the disk cache.
class NoNetwork final : public ImageLoader {
public:
    QCoro::Task<QByteArray> load(QString) override { throw std::runtime_error("no network in this run"); }
};

void fillDiskCache(const QString &folder) {
    ImageCache filling(std::make_unique<vemora::bench::GeneratedPictures>(),
                       std::make_unique<DiskImageCache>(folder));
    int done = 0;
    for (int i = 0; i < kCells; ++i) {
        filling.image(vemora::bench::GeneratedPictures::address(i), QSize(1, 1), ImageFit::Cover)
            .then([&done](const QImage &) { ++done; });
    }
    while (done < kCells)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// One frame: move the grid, let decoded pictures arrive, draw.
double frame(LazyGrid &grid, int &direction) {
    QElapsedTimer timer;
    timer.start();
    int next = grid.position() + direction * kStep;
    if (next >= grid.maximum() || next <= 0) {
        next = std::clamp(next, 0, grid.maximum());
        direction = -direction;
    }
    grid.scrollTo(next);
    // What one turn of the event loop does: pictures arrive, cells scrolled away are deleted.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid.repaint();
    return timer.nsecsElapsed() / 1e6;
}

void BM_ScrollPictureGrid(benchmark::State &state) {
    const double residentAtStart = residentMegabytes();
    QTemporaryDir folder;
    fillDiskCache(folder.path());
    const double residentAfterFill = residentMegabytes();
    ImageCache cache(std::make_unique<NoNetwork>(), std::make_unique<DiskImageCache>(folder.path()));

    LazyGrid grid(3, 0.6);
    grid.setCellBuilder([&cache](int index) {
        auto *view = new NetworkImageView(nullptr, cache);
        view->setCorners({8, 28, 28, 8});
        view->setUrl(vemora::bench::GeneratedPictures::address(index));
        return view;
    });
    grid.setCount(kCells);
    grid.resize(500, 800);
    grid.show();

    // The first pass decodes every picture once; what follows is what a member scrolling sees.
    int direction = 1;
    do {
        frame(grid, direction);
    } while (direction > 0);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    double worst = 0;
    double total = 0;
    int frames = 0;
    for (auto _ : state) {
        const double ms = frame(grid, direction);
        worst = std::max(worst, ms);
        total += ms;
        ++frames;
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = total / std::max(1, frames);
    state.counters["resident_MB"] = residentMegabytes();
    state.counters["resident_at_start_MB"] = residentAtStart;
    state.counters["resident_after_disk_fill_MB"] = residentAfterFill;
    state.counters["memory_cache_MB"] = cache.memoryBytes() / (1024.0 * 1024.0);
}

BENCHMARK(BM_ScrollPictureGrid)->Iterations(1500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    engine::PluginRegistry registry; // the disk cache's index is kept through the SQLite service
    SqlitePlugin::registerWithRegistrar(registry.registrarForPlugin(QStringLiteral("SqlitePlugin")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
