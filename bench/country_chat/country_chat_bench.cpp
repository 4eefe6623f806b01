// The country room as a member opens it, over a room of 100,000 messages: from making the screen to its
// first painted list of the newest 50 (and how much longer that takes than in a room of 1,000), each
// older page of 30 read and drawn above the rows, and a message that another process sends into the open
// room, from its send to the painted list that shows it.
//
// `country_chat_bench --peer CLOUD_FOLDER COUNT` is that other process.
//
// The rooms are generated once into /tmp/vemora-country-chat-bench/ (or VEMORA_BENCH_DIR), written straight
// into the database file in one transaction, and reused by later runs.

#include "app/api/country_chat_api.h"
#include "app/models/user_model.h"
#include "app/platform/cloud_app.h"
#include "app/platform/document_database.h"
#include "app/screens/country_chat/country_chat_screen.h"
#include "app/screens/country_chat/room_message_list.h"
#include "app/toolkit/theme.h"
#include "bench/support/measures.h"
#include "bench/support/screen_bench_main.h"
#include "bench/support/screen_window.h"
#include "bench/support/timed_reads.h"
#include "plugins/shared_preferences/shared_preferences_plugin.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/models/model_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/spin_until.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <vector>

using vemora::testing::blockingWait;
using vemora::testing::spinUntil;
using namespace vemora::toolkit;

namespace {

constexpr int kMessages = 100'000;
constexpr int kSmallerMessages = kMessages / 100;
constexpr int kArrivals = 20;

void execute(sqlite3 *db, const char *sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Fills the open cloud folder with `count` messages of the room `roomId`, unless an earlier run did.
void generateRoom(const QString &folder, const QString &roomId, int count) {
    const QString done = folder + "/generated-" + roomId;
    if (QFile::exists(done))
        return;
    // The store has made its schema by the time its first write returns.
    blockingWait(DocumentDatabase::instance().doc("CountryChatRooms/" + roomId).set({{"room_id", roomId}}));
    sqlite3 *db = nullptr;
    if (sqlite3_open((folder + "/documents.sqlite").toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open the bench database");
    execute(db, "BEGIN");
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO documents(collection, id, data) VALUES (?, ?, ?)", -1, &insert,
                       nullptr);
    const QByteArray collection = ("CountryChatMessages/" + roomId + "/messages").toUtf8();
    for (int n = 1; n <= count; ++n) {
        const QByteArray id = QStringLiteral("msg%1").arg(n, 7, 10, QLatin1Char('0')).toUtf8();
        const QByteArray data =
            QStringLiteral(R"({"room_id":"%4","sender_user_id":"member%1","sender_name":"Member %1",)"
                           R"("sender_photo_link":"","message_text":"Message number %2 in the room",)"
                           R"("status":"active","created_at":{"$timestamp":{"seconds":%3,"nanos":0}}})")
                .arg(n % 500)
                .arg(n)
                .arg(1'700'000'000 + n)
                .arg(roomId)
                .toUtf8();
        sqlite3_bind_text(insert, 1, collection.constData(), int(collection.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    execute(db, "COMMIT");
    sqlite3_close(db);
    QFile marker(done);
    marker.open(QIODevice::WriteOnly);
}

struct Services {
    QString folder =
        qEnvironmentVariable("VEMORA_BENCH_DIR", QDir::tempPath() + "/vemora-country-chat-bench") +
        QStringLiteral("/room-%1").arg(kMessages);
    QTemporaryDir device;
    std::unique_ptr<engine::PluginRegistry> registry;
    Services() {
        QDir().mkpath(folder);
        registry = vemora::testing::registerCloudServices();
        // The room reads this device's preferences as it opens.
        qputenv("VEMORA_DEVICE_DIR", device.path().toUtf8());
        SharedPreferencesPlugin::registerWithRegistrar(
            registry->registrarForPlugin("SharedPreferencesPlugin"));
        blockingWait(CloudApp::initializeApp(vemora::testing::optionsFor(folder)));
        generateRoom(folder, "TH", kMessages);
        generateRoom(folder, "KH", kSmallerMessages);
        UserModel::instance().updateUserObject(vemora::testing::memberDocument("reader"));
    }
};

Services &services() {
    static Services opened;
    return opened;
}

// Shows a new room in `window` (Thailand's, or the one of `countryCode`) and waits until its newest rows
// are built and painted.
CountryChatScreen *openRoom(vemora::bench::ScreenWindow &window, const QString &countryCode = "TH") {
    auto *room = new CountryChatScreen(countryCode, "Vemora " + countryCode, countryCode);
    window.layout->addWidget(room);
    if (!spinUntil([&] { return room->messageList() && room->messageList()->builtCell(0) != nullptr; },
                   10'000))
        throw std::runtime_error("the room showed no rows");
    window.root.repaint();
    return room;
}

// The milliseconds from making the room of `countryCode` to its first painted list.
double msToFirstPaintedList(vemora::bench::ScreenWindow &window, const QString &countryCode) {
    QElapsedTimer clock;
    clock.start();
    CountryChatScreen *room = openRoom(window, countryCode);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    delete room;
    QCoreApplication::processEvents();
    return ms;
}

void BM_OpenRoomToFirstPaintedList(benchmark::State &state) {
    services();
    vemora::bench::ScreenWindow window;
    vemora::bench::timeReads(
        state, [&] { return msToFirstPaintedList(window, "TH"); },
        [&] { return msToFirstPaintedList(window, "KH"); });
}
BENCHMARK(BM_OpenRoomToFirstPaintedList)->Apply(vemora::bench::countedAsReads);

void BM_OlderPage(benchmark::State &state) {
    services();
    vemora::bench::ScreenWindow window;
    CountryChatScreen *room = openRoom(window);
    for (auto _ : state) {
        const qsizetype before = room->state().rows().size();
        blockingWait(room->state()._loadOlderMessages());
        QCoreApplication::processEvents(); // the redraw that puts the page above the rows
        if (room->state().rows().size() != before + 30)
            state.SkipWithError("an older page did not bring 30 messages");
    }
    state.counters["rows"] = double(room->state().rows().size());
}
BENCHMARK(BM_OlderPage)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

// Each message's text is the moment the peer began to send it; the open room is watched turn by turn and
// painted as soon as its newest row is a new one.
void BM_MessageFromAnotherProcess(benchmark::State &state) {
    services();
    vemora::bench::ScreenWindow window;
    for (auto _ : state) {
        CountryChatScreen *room = openRoom(window);
        QProcess peer;
        vemora::bench::startPeer(peer, services().folder, kArrivals);
        std::vector<double> latencies;
        QString newest = room->state().rows().first().id;
        QElapsedTimer limit;
        limit.start();
        while (latencies.size() < kArrivals && limit.elapsed() < 60'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            const RoomMessage &shown = room->state().rows().first();
            if (shown.id == newest || room->messageList()->builtCell(0) == nullptr)
                continue;
            window.root.repaint();
            latencies.push_back(double(QDateTime::currentMSecsSinceEpoch() - shown.text.toLongLong()));
            newest = shown.id;
        }
        peer.waitForFinished(10'000);
        state.counters["arrived"] = double(latencies.size());
        state.counters["median_latency_ms"] = vemora::bench::percentile(latencies, 0.5);
        state.counters["p99_latency_ms"] = vemora::bench::percentile(latencies, 0.99);
        delete room;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_MessageFromAnotherProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    // The peer sends messages into the room as the room's own send does, each from a member of its own
    // (so that the pace stays under the rate rule), one every 100 ms, each text being the moment its send
    // began.
    const vemora::bench::PeerProgram peer{
        100, [](int i) {
            static CountryChatApi room;
            blockingWait(room.sendMessage("TH", QString::number(QDateTime::currentMSecsSinceEpoch()),
                                          QStringLiteral("peer%1").arg(i), QStringLiteral("Peer %1").arg(i),
                                          QString()));
        }};
    return vemora::bench::runScreenBenchmarks(argc, argv, VEMORA_TEST_BUNDLE_DIR, peer);
}
