// The conversations tab over 2,000 conversations on the embedded backend: from making the tab to its
// first painted list, and from a new message to the member (a row rewritten by the other member's
// program) to the list painted in its new order.

#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/conversations/conversations_tab.h"
#include "app/toolkit/lazy_list.h"
#include "bench/conversations/conversations_scene.h"
#include "bench/support/screen_bench_main.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/spin_until.h"

#include <QElapsedTimer>
#include <QLabel>

#include <benchmark/benchmark.h>

using namespace vemora;

namespace {

constexpr int kRows = 2000;

bench::ConversationsScene &scene() {
    static bench::ConversationsScene *made = [] {
        auto *built = new bench::ConversationsScene(false, "en");
        bench::ConversationsScene::putConversations(kRows);
        return built;
    }();
    return *made;
}

toolkit::LazyList *shownList(ConversationsTab *tab) {
    auto *list = tab->findChild<toolkit::LazyList *>();
    return list && list->isVisible() && list->count() == kRows + 1 && list->builtCell(1) ? list : nullptr;
}

QString firstName(toolkit::LazyList *list) {
    QLabel *name = list->builtCell(1)->findChildren<QLabel *>().value(0);
    return name ? name->text() : QString();
}

void BM_ConversationsFirstPaint(benchmark::State &state) {
    toolkit::Navigator &navigator = scene().navigator();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto *tab = new ConversationsTab;
        const toolkit::RouteHandle route = navigator.push(tab);
        if (!vemora::testing::spinUntil([tab] { return shownList(tab) != nullptr; }, 10000)) {
            state.SkipWithError("the list did not show");
            return;
        }
        tab->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        navigator.removeRoute(route);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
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
        // The oldest row gets the newest message, so that the whole list moves by one.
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

BENCHMARK(BM_ConversationsFirstPaint)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConversationsReorderOnNewMessage)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return bench::runScreenBenchmarks(argc, argv, nullptr);
}
