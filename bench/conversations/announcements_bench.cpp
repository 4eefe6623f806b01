// The announcement channel over 2,000 posts on the embedded backend: from making the screen to its first
// painted cards, and how much longer that takes than over 20 (a cloud folder of their own, since every
// member reads the one channel), and from a new post to its card painted at the top.

#include "app/platform/cloud_app.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/announcements/announcement_chat_screen.h"
#include "app/toolkit/lazy_list.h"
#include "bench/conversations/conversations_scene.h"
#include "bench/support/screen_bench_main.h"
#include "bench/support/timed_reads.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/spin_until.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace vemora;
using vemora::testing::blockingWait;

namespace {

// Channels fills two clouds once, made lazily by channels(), and useCloud points the process's one
// cloud app at either folder. Each measure switches to a folder, pushes a fresh screen on the
// scene's navigator and spins until its list has a built first card. It then removes the route and
// flushes deferred deletes. Which folder is active decides which channel the next screen reads, so
// every bench sets it before opening.
constexpr int kPosts = 2000;
// 2,000 / 100 gives 20 posts.
constexpr int kSmallerPosts = kPosts / 100;

void putPosts(int count) {
    for (int i = 0; i < count; ++i) {
        // Each add is awaited before the next, with timestamps one second apart from 1700000000,
        // so post 0 is the oldest.
        blockingWait(
            DocumentDatabase::instance()
                .collection("global_announcements")
                .add({{"type", "text"},
                      {"text", QStringLiteral("News %1 about the app, posted for every member.").arg(i)},
                      {"imageUrl", ""},
                      {"authorName", "Admin Team"},
                      {"authorId", "me"},
                      {"timestamp", QVariant::fromValue(Timestamp{1700000000 + i, 0})}}));
    }
}

// The scene's cloud holds the 2,000 posts, another cloud folder the 20.
struct Channels {
    bench::ConversationsScene scene{false, "en"};
    QTemporaryDir smaller;

    // The smaller folder is filled first, so construction ends with the app on the scene's cloud.
    Channels() {
        useCloud(smaller.path());
        putPosts(kSmallerPosts);
        useCloud(scene.cloudFolder());
        putPosts(kPosts);
    }
    static void useCloud(const QString &folder) {
        blockingWait(CloudApp::initializeApp(vemora::testing::optionsFor(folder)));
    }
};

Channels &channels() {
    // Never deleted and made on first call, so whichever benchmark runs first pays for writing
    // both channels.
    static auto *made = new Channels;
    return *made;
}

// The screen's list once it shows cards, or null.
toolkit::LazyList *shownList(AnnouncementChatScreen *screen) {
    auto *list = screen->findChild<toolkit::LazyList *>();
    // The built first cell is required, not just a positive count, because firstText reads the
    // label inside cell 0.
    return list && list->isVisible() && list->count() > 0 && list->builtCell(0) ? list : nullptr;
}

QString firstText(toolkit::LazyList *list) {
    // The first label found under the card, or an empty string when there is none; onTop then
    // stays false and keeps spinning.
    QLabel *text = list->builtCell(0)->findChildren<QLabel *>().value(0);
    return text ? text->text() : QString();
}

AnnouncementChatScreen *openChannel(toolkit::RouteHandle &route) {
    auto *screen = new AnnouncementChatScreen;
    route = channels().scene.navigator().push(screen);
    // Throws after ten seconds without a shown list rather than returning a screen without cards.
    if (!vemora::testing::spinUntil([screen] { return shownList(screen) != nullptr; }, 10000))
        throw std::runtime_error("the channel did not show");
    return screen;
}

void closeChannel(const toolkit::RouteHandle &route) {
    channels().scene.navigator().removeRoute(route);
    // Flushing deferred deletes destroys the removed screen before the next measure opens another.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The milliseconds from making the channel over the cloud in `folder` to its first painted cards.
double msToFirstPaintedCards(const QString &folder) {
    Channels::useCloud(folder);
    QElapsedTimer timer;
    timer.start();
    toolkit::RouteHandle route;
    AnnouncementChatScreen *screen = openChannel(route);
    screen->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    closeChannel(route);
    return ms;
}

void BM_AnnouncementsFirstPaint(benchmark::State &state) {
    Channels &made = channels();
    bench::timeReads(
        state, [&made] { return msToFirstPaintedCards(made.scene.cloudFolder()); },
        [&made] { return msToFirstPaintedCards(made.smaller.path()); });
    // The last measured call may leave the app on the smaller folder, so this switches back for
    // the next benchmark.
    Channels::useCloud(made.scene.cloudFolder());
}

void BM_AnnouncementsNewPostOnTop(benchmark::State &state) {
    Channels::useCloud(channels().scene.cloudFolder());
    toolkit::RouteHandle route;
    AnnouncementChatScreen *screen = openChannel(route);
    int next = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("Breaking news %1").arg(next++);
        QElapsedTimer timer;
        timer.start();
        blockingWait(DocumentDatabase::instance()
                         .collection("global_announcements")
                         .add({{"type", "text"},
                               {"text", text},
                               {"imageUrl", ""},
                               {"authorName", "Admin Team"},
                               {"authorId", "me"},
                               {"timestamp", FieldValue::serverTimestamp()}}));
        // Each text carries the counter `next`, so a card from an earlier iteration can never
        // match and end the spin early.
        const auto onTop = [screen, &text] {
            toolkit::LazyList *list = shownList(screen);
            return list && firstText(list) == text;
        };
        if (!vemora::testing::spinUntil(onTop, 10000)) {
            state.SkipWithError("the post did not show");
            return;
        }
        screen->repaint();
        // Manual time in seconds, from just before the write to the repaint of the new card on
        // top.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    closeChannel(route);
}

} // namespace

BENCHMARK(BM_AnnouncementsFirstPaint)->Apply(bench::countedAsReads);
BENCHMARK(BM_AnnouncementsNewPostOnTop)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return bench::runScreenBenchmarks(argc, argv, nullptr);
}
