// The discover tab as a member opens it among 1,000,000 generated members: from making the tab to its
// first painted grid with the cards of the cells in view (and how much longer that takes than among
// 10,000), and scrolling through 1,000 members, each cell
// reading its member's document and its picture coming from the disk cache, frame by frame.
//
// The members the scroll passes get a generated picture each: the first run stores their addresses in
// their documents and the pictures in the device's disk cache, as an earlier visit would have left them.

#include "app/platform/document_database.h"
#include "app/screens/discover/discover_tab.h"
#include "app/screens/discover/member_cell.h"
#include "app/toolkit/disk_image_cache.h"
#include "bench/backend/member_set_generation.h"
#include "bench/support/measures.h"
#include "bench/support/screen_bench_main.h"
#include "bench/support/screen_window.h"
#include "bench/support/signed_in_member.h"
#include "bench/support/timed_reads.h"
#include "bench/toolkit/generated_pictures.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/spin_until.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

using vemora::bench::GeneratedPictures;
using vemora::testing::blockingWait;
using vemora::testing::spinUntil;

namespace {

constexpr int kMembers = 1'000'000;
constexpr int kSmallerMembers = 10'000;
constexpr int kScrolledMembers = 1'000;
constexpr int kStep = 47; // pixels per frame, so that rows come into view part by part

QString deviceFolder() {
    return vemora::bench::generatedDataFolder() + QStringLiteral("/discover-device");
}

void services(int members = kMembers) {
    vemora::bench::openSignedInServices(members, BACKEND_BENCH, deviceFolder());
}

// The set of 10,000 beside the million, made here when missing: the backend bench makes only larger ones.
void makeSmallerSet() {
    const QString folder = vemora::bench::generatedDataFolder();
    const QString data = folder + QStringLiteral("/users-%1.sqlite").arg(kSmallerMembers);
    if (!QFile::exists(data))
        vemora::bench::generateEmbeddedMembers(
            data.toStdString(),
            (folder + QStringLiteral("/hand-%1.sqlite").arg(kSmallerMembers)).toStdString(), kSmallerMembers);
}

// Whether every member cell in view shows its card.
bool cardsShown(const UsersGrid &grid) {
    for (MemberCell *cell : grid.findChildren<MemberCell *>())
        if (cell->isVisible() && !cell->card())
            return false;
    return true;
}

// Shows a new tab in `window` and waits until its grid is built with the cards in view, then paints.
DiscoverTab *openTab(vemora::bench::ScreenWindow &window) {
    auto *tab = new DiscoverTab;
    window.layout->addWidget(tab);
    if (!spinUntil([&] { return tab->grid() && tab->grid()->builtCell(1) && cardsShown(*tab->grid()); },
                   vemora::bench::kIndexBuildMs))
        throw std::runtime_error("the tab showed no grid");
    window.root.repaint();
    return tab;
}

void closeTab(DiscoverTab *tab) {
    delete tab;
    QCoreApplication::processEvents();
}

// Scrolls down until the grid holds `members` cells after the first, letting pages arrive.
void pageUntil(DiscoverTab &tab, int members) {
    UsersGrid &grid = *tab.grid();
    QElapsedTimer limit;
    limit.start();
    while (grid.count() <= members && limit.elapsed() < 60'000) {
        grid.scrollTo(grid.maximum());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    grid.scrollTo(0);
    QCoreApplication::processEvents();
}

// Gives the first members the scroll passes a generated picture, stored in the disk cache, once.
void preparePictures(vemora::bench::ScreenWindow &window) {
    const QString done = deviceFolder() + QStringLiteral("/pictures-ready");
    if (QFile::exists(done))
        return;
    DiscoverTab *tab = openTab(window);
    pageUntil(*tab, kScrolledMembers + 200);
    const QList<DocumentSnapshot> shown = *tab->state().shownList();
    closeTab(tab);
    vemora::toolkit::DiskImageCache disk(deviceFolder() + QStringLiteral("/cache"));
    for (int i = 0; i < shown.size(); ++i) {
        const QString address = GeneratedPictures::address(i);
        blockingWait(shown[i].reference().update({{"user_photo_link", address}}));
        blockingWait(disk.write(address, GeneratedPictures::jpeg(i)));
    }
    QFile marker(done);
    marker.open(QIODevice::WriteOnly);
}

// The milliseconds from making a tab among `members` to its first painted grid.
double msToFirstPaintedGrid(vemora::bench::ScreenWindow &window, int members) {
    services(members);
    QElapsedTimer clock;
    clock.start();
    DiscoverTab *tab = openTab(window);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    closeTab(tab);
    return ms;
}

void BM_OpenDiscoverToFirstPaintedGrid(benchmark::State &state) {
    makeSmallerSet();
    vemora::bench::ScreenWindow window;
    vemora::bench::timeReads(
        state, [&] { return msToFirstPaintedGrid(window, kMembers); },
        [&] { return msToFirstPaintedGrid(window, kSmallerMembers); });
}
BENCHMARK(BM_OpenDiscoverToFirstPaintedGrid)->Apply(vemora::bench::countedAsReads);

// One frame: move the grid, let read documents and decoded pictures arrive, delete the cells that left
// the view (as the program's event loop does after each turn; processEvents() alone leaves them), draw.
double frame(vemora::bench::ScreenWindow &window, UsersGrid &grid) {
    QElapsedTimer timer;
    timer.start();
    grid.scrollTo(grid.position() + kStep);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.root.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_ScrollThousandMembers(benchmark::State &state) {
    services();
    vemora::bench::ScreenWindow window;
    preparePictures(window);
    DiscoverTab *tab = openTab(window);
    pageUntil(*tab, kScrolledMembers);
    UsersGrid &grid = *tab->grid();
    const int rows = (kScrolledMembers + UsersGrid::kColumns) / UsersGrid::kColumns;
    const int end =
        int(rows * (grid.viewport()->width() / double(UsersGrid::kColumns)) / UsersGrid::kCellAspectRatio);
    std::vector<double> frames;
    for (auto _ : state) {
        while (grid.position() < std::min(end, grid.maximum()))
            frames.push_back(frame(window, grid));
        state.PauseTiming();
        grid.scrollTo(0);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["worst_frame_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    state.counters["p99_frame_ms"] = vemora::bench::percentile(frames, 0.99);
    state.counters["median_frame_ms"] = vemora::bench::percentile(frames, 0.5);
    state.counters["frames"] = double(frames.size());
    state.counters["resident_MB"] = vemora::bench::residentMegabytes();
    closeTab(tab);
}
BENCHMARK(BM_ScrollThousandMembers)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    return vemora::bench::runScreenBenchmarks(argc, argv, VEMORA_TEST_BUNDLE_DIR);
}
