// The conversations tab over 2,000 conversations on the embedded backend: from making the tab to its
// first painted list, which reads only the newest page (and how much longer that takes than over 20), and
// from a new message to the member (a row rewritten by the other member's program) to the list painted in
// its new order.

#include "app/api/paged_live_query.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/conversations/conversations_tab.h"
#include "app/toolkit/lazy_list.h"
#include "bench/conversations/conversations_scene.h"
#include "bench/support/screen_bench_main.h"
#include "bench/support/timed_reads.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/spin_until.h"

#include <QElapsedTimer>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

using namespace vemora;

namespace {

constexpr int kRows = 2000;
constexpr int kSmallerRows = kRows / 100;
// The member whose tab holds the smaller number of rows.
constexpr char kFewRowsMember[] = "few";

bench::ConversationsScene &scene() {
    static bench::ConversationsScene *made = [] {
        auto *built = new bench::ConversationsScene(false, "en");
        bench::ConversationsScene::putConversations(kRows);
        bench::ConversationsScene::putConversations(kSmallerRows, kFewRowsMember);
        return built;
    }();
    return *made;
}

// The tab's list once it shows the first page of its `rows` rows (after the announcement channel's), or
// null.
toolkit::LazyList *shownList(ConversationsTab *tab, int rows) {
    auto *list = tab->findChild<toolkit::LazyList *>();
    const int shown = int(std::min<qint64>(rows, PagedLiveQuery::kLivePage));
    return list && list->isVisible() && list->count() == shown + 1 && list->builtCell(1) ? list : nullptr;
}

// The tab's list once it shows its rows, or null.
toolkit::LazyList *shownList(ConversationsTab *tab) {
    auto *list = tab->findChild<toolkit::LazyList *>();
    return list && list->isVisible() && list->count() > 1 && list->builtCell(1) ? list : nullptr;
}

QString firstName(toolkit::LazyList *list) {
    QLabel *name = list->builtCell(1)->findChildren<QLabel *>().value(0);
    return name ? name->text() : QString();
}

// The milliseconds from making the tab of `memberId`, signed in, to its first painted list of `rows`.
double msToFirstPaintedList(const QString &memberId, int rows) {
    toolkit::Navigator &navigator = scene().navigator();
    bench::ConversationsScene::signIn(memberId);
    QElapsedTimer timer;
    timer.start();
    auto *tab = new ConversationsTab;
    const toolkit::RouteHandle route = navigator.push(tab);
    if (!vemora::testing::spinUntil([&] { return shownList(tab, rows) != nullptr; }, 10000))
        throw std::runtime_error("the list did not show");
    tab->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    navigator.removeRoute(route);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

void BM_ConversationsFirstPaint(benchmark::State &state) {
    scene();
    bench::timeReads(
        state, [] { return msToFirstPaintedList("me", kRows); },
        [] { return msToFirstPaintedList(kFewRowsMember, kSmallerRows); });
    bench::ConversationsScene::signIn("me");
}

void BM_ConversationsReorderOnNewMessage(benchmark::State &state) {
    toolkit::Navigator &navigator = scene().navigator();
    auto *tab = new ConversationsTab;
    const toolkit::RouteHandle route = navigator.push(tab);
    if (!vemora::testing::spinUntil([tab] { return shownList(tab) != nullptr; }, 10000)) {
        state.SkipWithError("the list did not show");
        return;
    }
    int next = kRows - 1;
    for (auto _ : state) {
        // The oldest row, beyond the pages shown, gets the newest message and comes to the top.
        const QString peer = QStringLiteral("peer%1").arg(next, 5, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("Moved%1").arg(next);
        next = next == 0 ? kRows - 1 : next - 1;
        QElapsedTimer timer;
        timer.start();
        vemora::testing::blockingWait(DocumentDatabase::instance()
                                          .doc("Connections/me/Conversations/" + peer)
                                          .update({{"user_fullname", name},
                                                   {"message_read", false},
                                                   {"timestamp", FieldValue::serverTimestamp()}}));
        const auto reordered = [tab, &name] {
            toolkit::LazyList *list = shownList(tab);
            return list && firstName(list) == name;
        };
        if (!vemora::testing::spinUntil(reordered, 10000)) {
            state.SkipWithError("the list did not reorder");
            return;
        }
        tab->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    navigator.removeRoute(route);
}

} // namespace

BENCHMARK(BM_ConversationsFirstPaint)->Apply(bench::countedAsReads);
BENCHMARK(BM_ConversationsReorderOnNewMessage)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return bench::runScreenBenchmarks(argc, argv, nullptr);
}
