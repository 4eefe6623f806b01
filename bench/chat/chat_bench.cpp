// The chat of "me" with "anna" holding 10,000 messages, 500 of them pictures that the image cache holds
// on disk: the time from pushing the chat to its first painted list (and how much longer that takes than
// for the chat with "ben", of 100 messages alike), the worst frame while scrolling its whole length,
// the older pages joining as the top comes near, the resident memory, and messages that another process saves
// through MessagesApi.saveMessage: how long until each shows in the open list and how much main-thread work
// its arrival costs.
//
// `chat_bench --peer CLOUD_FOLDER COUNT` is that other process.
#include "app/api/messages_api.h"
#include "app/platform/cloud_app.h"
#include "app/platform/cloud_storage.h"
#include "app/platform/document_database.h"
#include "app/screens/chat/chat_screen.h"
#include "app/toolkit/lazy_list.h"
#include "bench/support/measures.h"
#include "bench/support/screen_bench_main.h"
#include "bench/support/timed_reads.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <unistd.h>

using vemora::testing::blockingWait;

using vemora::bench::percentile;
using vemora::bench::residentMegabytes;

namespace {

constexpr int kMessages = 10000;
constexpr int kSmallerMessages = kMessages / 100;
constexpr int kPictureEvery = kMessages / 500;
constexpr int kArrivals = 200;
constexpr int kStep = 37; // pixels per frame

QByteArray picture(int index) {
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 37 % 360, 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// The fixture's world (members, services, temporary folders, the root view), kept for the whole run.
class ChatWorld : public vemora::testing::AccountRemovalTest {
public:
    void TestBody() override {}
    void start() {
        SetUp();
        startApp();
        fill();
    }
    QString cloudFolder() const { return cloudDir_.path(); }
    using UiTest::navigator;
    static User anna() { return User::fromDocument(storedMember("anna")); }
    static User ben() { return User::fromDocument(storedMember("ben")); }

private:
    void fill() {
        QStringList links;
        for (int i = 0; i < kMessages / kPictureEvery; ++i) {
            const StorageReference ref =
                CloudStorage::instance().ref(QStringLiteral("uploads/messages/me/p%1.jpg").arg(i));
            blockingWait(ref.putData(picture(i)));
            links.append(blockingWait(ref.getDownloadURL()));
        }
        fillChat("anna", kMessages, links);
        fillChat("ben", kSmallerMessages, links);
    }

    // `count` messages of "me"'s chat with `peer`, a minute apart, every kPictureEvery-th one of `links`.
    static void fillChat(const QString &peer, int count, const QStringList &links) {
        const CollectionReference copy = DocumentDatabase::instance().collection("Messages/me/" + peer);
        const qint64 start = QDateTime::currentSecsSinceEpoch() - count * 60;
        for (int i = 0; i < count; ++i) {
            const bool isPicture = i % kPictureEvery == 0;
            const bool own = i % 3 == 0;
            blockingWait(
                copy.doc(QStringLiteral("m%1").arg(i, 5, 10, QLatin1Char('0')))
                    .set({{"user_id", own ? QStringLiteral("me") : peer},
                          {"message_type", isPicture ? "image" : "text"},
                          {"message_text",
                           isPicture ? QString()
                                     : QStringLiteral("Message number %1, a line of the chat").arg(i)},
                          {"message_img_link", isPicture ? links[i / kPictureEvery] : QString()},
                          {"timestamp", QVariant::fromValue(Timestamp{start + i * 60, 0})}}));
        }
    }
};

ChatWorld &world() {
    static ChatWorld *made = [] {
        auto *w = new ChatWorld;
        w->start();
        return w;
    }();
    return *made;
}

struct OpenChat {
    QPointer<ChatScreen> screen;
    vemora::toolkit::LazyList *list = nullptr;
    double msToFirstPaint = 0;
};

OpenChat openChat(const User &peer) {
    ChatWorld &w = world();
    OpenChat open;
    QElapsedTimer timer;
    timer.start();
    open.screen = new ChatScreen(peer);
    w.navigator().push(open.screen);
    while (!open.screen->state().hasResult() || !open.screen->messageList() ||
           !open.screen->messageList()->isVisible())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    open.list = open.screen->messageList();
    open.list->window()->repaint();
    open.msToFirstPaint = timer.nsecsElapsed() / 1e6;
    return open;
}

// The chat with Anna, who is read only once the world that holds her is made: a bench run alone by a
// filter is the first to make it.
OpenChat openChat() {
    world();
    return openChat(ChatWorld::anna());
}

void closeChat(OpenChat &open) {
    world().navigator().pop();
    while (open.screen)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1),
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Scrolls from where the list stands up to the oldest message, kStep pixels a frame; at the top the
// frames wait for the older page the list asked for, until there is none left. A turn in which a page
// joins counts as a frame.
void scrollWhole(const OpenChat &open, std::vector<double> *frames) {
    vemora::toolkit::LazyList *list = open.list;
    const ChatScreenState &state = open.screen->state();
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 600000) {
        const int at = list->position();
        if (at == 0 && !state.isLoadingOlder() && !state.hasOlderMessages())
            return;
        const int rows = list->count();
        QElapsedTimer timer;
        timer.start();
        if (at > 0) {
            list->scrollTo(std::max(0, at - kStep));
            QCoreApplication::processEvents();
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (at == 0 && list->count() == rows)
            continue;
        list->repaint();
        if (frames)
            frames->push_back(timer.nsecsElapsed() / 1e6);
    }
}

double msToFirstPaintedChat(const User &peer) {
    OpenChat open = openChat(peer);
    closeChat(open);
    return open.msToFirstPaint;
}

void BM_OpenTenThousandMessageChat(benchmark::State &state) {
    world();
    vemora::bench::timeReads(
        state, [] { return msToFirstPaintedChat(ChatWorld::anna()); },
        [] { return msToFirstPaintedChat(ChatWorld::ben()); });
}

void BM_ScrollTenThousandMessageChat(benchmark::State &state) {
    OpenChat open = openChat();
    // The first pass reads every older page and brings the pictures into the disk and memory caches.
    scrollWhole(open, nullptr);
    QThreadPool::globalInstance()->waitForDone();
    open.list->scrollTo(open.list->maximum());
    QCoreApplication::processEvents();
    std::vector<double> frames;
    for (auto _ : state) {
        scrollWhole(open, &frames);
        open.list->scrollTo(open.list->maximum());
        QCoreApplication::processEvents();
    }
    state.counters["worst_frame_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    state.counters["p99_frame_ms"] = percentile(frames, 0.99);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["resident_MB"] = residentMegabytes();
    closeChat(open);
}

// Each message carries the writer's clock at the save; the open list is watched turn by turn.
void BM_MessagesFromAnotherProcess(benchmark::State &state) {
    for (auto _ : state) {
        OpenChat open = openChat();
        QProcess writer;
        vemora::bench::startPeer(writer, world().cloudFolder(), kArrivals);
        std::vector<double> latencies;
        std::vector<double> turnCosts;
        qsizetype seen = open.screen->state().messages().size();
        QElapsedTimer limit;
        limit.start();
        while (latencies.size() < kArrivals && limit.elapsed() < 120000) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            const double cost = turn.nsecsElapsed() / 1e6;
            // Newest first: what arrived this turn leads the messages.
            const QList<DocumentSnapshot> &messages = open.screen->state().messages();
            if (messages.size() == seen)
                continue;
            open.list->repaint();
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            for (qsizetype i = 0; i < messages.size() - seen; ++i)
                latencies.push_back(
                    double(now - messages[i].data().value("message_text").toString().toLongLong()));
            turnCosts.push_back(cost);
            seen = messages.size();
        }
        writer.waitForFinished(10000);
        state.counters["arrived"] = static_cast<double>(latencies.size());
        state.counters["median_latency_ms"] = percentile(latencies, 0.5);
        state.counters["p99_latency_ms"] = percentile(latencies, 0.99);
        state.counters["median_arrival_main_thread_ms"] = percentile(turnCosts, 0.5);
        state.counters["worst_arrival_main_thread_ms"] =
            turnCosts.empty() ? 0 : *std::max_element(turnCosts.begin(), turnCosts.end());
        closeChat(open);
    }
}

BENCHMARK(BM_OpenTenThousandMessageChat)->Apply(vemora::bench::countedAsReads);
BENCHMARK(BM_ScrollTenThousandMessageChat)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MessagesFromAnotherProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // The peer saves messages into "me"'s copy, one every 25 ms, each text being the moment of its save.
    const vemora::bench::PeerProgram peer{
        25, [](int) {
            static MessagesApi messages;
            const QString sentAt = QString::number(QDateTime::currentMSecsSinceEpoch());
            blockingWait(
                messages.saveMessage("anna", "", false, "anna", "me", sentAt, "text", "Anna Lee", ""));
        }};
    return vemora::bench::runScreenBenchmarks(argc, argv, nullptr, peer);
}
