// The notifications list of a member with 5,000 notices, shown on the program's root view offscreen:
// from the screen's making to its first painted rows, which read only the newest page (and how much
// longer that takes than for a member with 50, a page of them), and from one notice's read flag being
// stored to its row having lost its badge.

#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/notifications/notification_tile.h"
#include "app/screens/notifications/notifications_screen.h"
#include "app/screens/notifications/notifications_state.h"
#include "bench/support/timed_reads.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using vemora::testing::blockingWait;
using vemora::testing::spinUntil;

namespace {

constexpr int kNotices = 5000;
constexpr int kSmallerNotices = kNotices / 100;

// The test world of the UI tests, started once for the whole run: "me" holds 5,000 notices, "anna" 50.
class World : public vemora::testing::AccountRemovalTest {
public:
    void TestBody() override {}
    void start() {
        SetUp();
        startApp();
        putNotices("me", kNotices);
        putNotices("anna", kSmallerNotices);
    }
    static void signIn(const QString &memberId) { holdMember(storedMember(memberId)); }
    static World &instance() {
        static World *world = [] {
            auto *made = new World;
            made->start();
            return made;
        }();
        return *world;
    }

private:
    static void putNotices(const QString &receiverId, int count) {
        for (int i = 0; i < count; ++i) {
            blockingWait(DocumentDatabase::instance()
                             .doc(QString("Notifications/%1-n%2").arg(receiverId).arg(i, 5, 10, QChar('0')))
                             .set({{"n_sender_id", i % 2 ? "anna" : "ben"},
                                   {"n_sender_fullname", "Anna Lee"},
                                   {"n_receiver_id", receiverId},
                                   {"n_type", i % 3 ? "like" : "visit"},
                                   {"n_message", "Somebody liked your profile"},
                                   {"n_read", false},
                                   {"timestamp", QVariant::fromValue(Timestamp{1700000000 + i, 0})}}));
        }
    }
};

NotificationsScreen *openList() {
    auto *screen = new NotificationsScreen;
    navigatorKey.currentState()->popToFirstAndReplace(screen);
    spinUntil(
        [screen] {
            return screen->isVisible() && screen->state().hasAnswered() &&
                   !screen->findChildren<NotificationTile *>().isEmpty();
        },
        20000);
    return screen;
}

void closeList(NotificationsScreen *screen) {
    navigatorKey.currentState()->popToFirstAndReplace(new QWidget);
    spinUntil([screen] { return !screen->isVisible(); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The milliseconds from making the list of `memberId`, signed in, to its first painted rows.
double msToFirstPaintedList(const QString &memberId) {
    World::signIn(memberId);
    QElapsedTimer clock;
    clock.start();
    NotificationsScreen *screen = openList();
    screen->repaint();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    closeList(screen);
    return ms;
}

void BM_FirstPaintedList(benchmark::State &state) {
    World::instance();
    vemora::bench::timeReads(
        state, [] { return msToFirstPaintedList("me"); }, [] { return msToFirstPaintedList("anna"); });
    World::signIn("me");
}
BENCHMARK(BM_FirstPaintedList)->Apply(vemora::bench::countedAsReads);

void BM_MarkOneRead(benchmark::State &state) {
    World::instance();
    NotificationsScreen *screen = openList();
    const QString newest = screen->state().entries().first().id;
    bool read = false;
    for (auto _ : state) {
        read = !read;
        blockingWait(DocumentDatabase::instance().doc("Notifications/" + newest).update({{"n_read", read}}));
        spinUntil([&] { return screen->state().entries().first().unread != read; }, 20000);
        screen->repaint();
    }
}
BENCHMARK(BM_MarkOneRead)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
