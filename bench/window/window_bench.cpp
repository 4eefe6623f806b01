// How the window's thread fares while the member's work waits on the store: the longest stall of its event
// loop between two turns (the goal is at most 16 ms, one frame) and the time it was held, at work or
// waiting, with the part of that on the processor. Each case is the median of its repeated runs:
// - a chat send, a like, and a country room receiving 10 messages a second from another program, on a
//   PostgreSQL server on loopback, then through a relay that holds every chunk 25 ms each way;
// - a chat send on the embedded store while another program makes the index of a query on a new field
//   over 1,000,000 members;
// - a chat send while the relay forwards nothing for 30 s (run once).
// A send or a like is watched until what the member sees has changed and then 2 s more, for the writes
// that follow it.
//
// `window_bench --peer FOLDER COUNT` sends COUNT messages to the room, 100 ms apart (its server in
// VEMORA_CLOUD_URL); `window_bench --build-index STORE_FILE` makes the new field's index in that store.

#include "app/api/country_chat_api.h"
#include "app/screens/country_chat/country_chat_screen.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/profile/profile_screen_state.h"
#include "backend/document_store.h"
#include "bench/backend/field_index.h"
#include "bench/backend/member_set.h"
#include "bench/support/measures.h"
#include "bench/support/screen_bench_main.h"
#include "bench/window/loop_watch.h"
#include "tests/chat_screen/chat_fixture.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/environment.h"
#include "tests/support/postgres_server.h"
#include "tests/support/tcp_relay.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

using namespace std::chrono_literals;
using vemora::bench::LoopFigures;
using vemora::bench::watchLoopUntil;
using vemora::testing::blockingWait;

namespace {

constexpr int kRepeats = 7;
constexpr auto kTail = 2s;
constexpr int kRoomMessages = 30; // 3 s at 10 a second
constexpr int kIndexedMembers = 1'000'000;
constexpr char kNewField[] = "user_birth_year";
constexpr auto kOutage = 30s;

// The fixture's world: the services, the members "me", "anna", "ben" and those to like, the root view.
class WindowWorld : public vemora::testing::ChatTest {
public:
    static constexpr int kLikeable = kRepeats;

    // On the server at `cloudUrl`, or on the embedded store when it is empty; `prepare` may fill the
    // cloud folder first.
    explicit WindowWorld(const QByteArray &cloudUrl,
                         const std::function<void(const std::filesystem::path &)> &prepare = {}) {
        if (prepare)
            prepare(std::filesystem::path(cloudDir_.path().toStdString()));
        if (!cloudUrl.isEmpty())
            environment_.set("VEMORA_CLOUD_URL", cloudUrl);
        SetUp();
        // Before the first live query makes its index on the fresh database (see ChatOnServerTest).
        if (!cloudUrl.isEmpty())
            vemora::testing::readOnEveryThread();
        for (int i = 0; i < kLikeable; ++i)
            putMember(vemora::testing::memberDocument(
                likeable(i), QStringLiteral("+6681000%1").arg(i, 4, 10, QChar('0'))));
        startApp();
    }
    ~WindowWorld() override { TearDown(); }
    void TestBody() override {}

    using ChatTest::storedMember;

    static QString likeable(int i) { return QStringLiteral("liked%1").arg(i); }
    std::filesystem::path storeFile() const {
        return std::filesystem::path(cloudDir_.path().toStdString()) /
               vemora::backend::DocumentStore::fileName;
    }

    // Shows `screen` on top and waits until `ready` says it has read what it shows.
    void open(QWidget *screen, const std::function<bool()> &ready) {
        navigator().push(screen);
        vemora::testing::spinUntil([&] { return screen->isVisible() && ready(); }, 120000);
    }
    void openChatWithAnna() {
        chat_ = new ChatScreen(User::fromDocument(storedMember("anna")));
        open(chat_,
             [this] { return chat_->state().hasResult() && chat_->state().isPeerBlocked().has_value(); });
    }
    bool shows(const QString &text) const { return shownTexts().contains(text); }
    bool givenBack(const QString &text) const {
        return chat_->textField()->toPlainText().split('\n').contains(text);
    }
    void send(const QString &text) {
        chat_->textField()->clear();
        type(text);
        pressSend();
    }
    void closeTop() {
        navigator().pop();
        vemora::testing::spinUntil([] { return false; }, 100);
    }

private:
    vemora::testing::Environment environment_;
};

// The medians of a case's runs, as the benchmark's counters.
void report(benchmark::State &state, const std::vector<LoopFigures> &runs) {
    if (runs.empty())
        return;
    std::vector<double> stalls, held, cpu;
    for (const LoopFigures &run : runs) {
        stalls.push_back(run.longestStallMs);
        held.push_back(run.heldMs);
        cpu.push_back(run.cpuMs);
    }
    state.counters["stall_ms"] = vemora::bench::percentile(stalls, 0.5);
    state.counters["held_ms"] = vemora::bench::percentile(held, 0.5);
    state.counters["cpu_ms"] = vemora::bench::percentile(cpu, 0.5);
    state.counters["worst_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
}

// Watches until `done`, then kTail more; a run that does not get there in `limit` fails the case.
LoopFigures watchOne(benchmark::State &state, const std::function<bool()> &done,
                     std::chrono::milliseconds limit) {
    QElapsedTimer since;
    std::optional<qint64> metAt;
    bool finished = false;
    since.start();
    const LoopFigures figures = watchLoopUntil(
        [&] {
            if (!metAt && done())
                metAt = since.elapsed();
            return metAt && since.elapsed() - *metAt >= std::chrono::milliseconds(kTail).count();
        },
        limit + kTail, &finished);
    if (!finished)
        state.SkipWithError("the work did not end in time");
    return figures;
}

// The server of this run, flushing every commit as a deployment does, and a fresh database on it for each
// world, owned by a login role of its own and reached over loopback TCP, where a relay can stand.
vemora::testing::PostgresServer &server() {
    static vemora::testing::PostgresServer made(true);
    return made;
}

struct ServerDatabase {
    std::string name;
    std::string role;
    std::string password = "window-s3cret";

    ServerDatabase() {
        static int made = 0;
        name = "window" + std::to_string(++made);
        role = name + "_member";
        server().createMember(role, password, name);
    }
    QByteArray at(int port) const {
        return QByteArray::fromStdString("postgresql://" + role + ":" + password +
                                         "@127.0.0.1:" + std::to_string(port) + "/" + name);
    }
};

// The way from the program to the server: straight on loopback, or through the relay.
enum class Way { Loopback, Relayed };

struct ServerWorld {
    ServerDatabase database;
    std::unique_ptr<vemora::testing::TcpRelay> relay;
    std::unique_ptr<WindowWorld> world;

    explicit ServerWorld(Way way) {
        if (way == Way::Relayed)
            relay = std::make_unique<vemora::testing::TcpRelay>(server().port(), 25ms);
        world = std::make_unique<WindowWorld>(database.at(relay ? relay->port() : server().port()));
    }
};

Way wayOf(const benchmark::State &state) {
    return state.range(0) == 0 ? Way::Loopback : Way::Relayed;
}

void BM_ChatSend(benchmark::State &state) {
    ServerWorld place(wayOf(state));
    WindowWorld &world = *place.world;
    world.openChatWithAnna();
    std::vector<LoopFigures> runs;
    int sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRepeats; ++i) {
            const QString text = QStringLiteral("Message %1 to Anna").arg(++sent);
            world.send(text);
            runs.push_back(watchOne(
                state, [&] { return world.shows(text); }, 60s));
        }
    }
    report(state, runs);
}

void BM_Like(benchmark::State &state) {
    ServerWorld place(wayOf(state));
    WindowWorld &world = *place.world;
    std::vector<LoopFigures> runs;
    for (auto _ : state) {
        for (int i = 0; i < kRepeats; ++i) {
            auto *profile = new ProfileScreen(
                User::fromDocument(WindowWorld::storedMember(WindowWorld::likeable(i))), true, false);
            world.open(profile, [profile] { return profile->state().isAlreadyLiked().has_value(); });
            vemora::testing::tap(profile->findChild<QWidget *>(QStringLiteral("likeButton")));
            runs.push_back(watchOne(
                state, [profile] { return profile->state().isAlreadyLiked() == true; }, 60s));
            world.closeTop();
        }
    }
    report(state, runs);
}

// The other program: this executable as `--peer`, on the same server straight on loopback.
void startRoomPeer(QProcess &peer, const ServerDatabase &database, const QString &folder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VEMORA_CLOUD_URL", QString::fromUtf8(database.at(server().port())));
    peer.setProcessEnvironment(environment);
    vemora::bench::startPeer(peer, folder, kRoomMessages);
}

void BM_RoomReceiving(benchmark::State &state) {
    ServerWorld place(wayOf(state));
    WindowWorld &world = *place.world;
    auto *room = new CountryChatScreen("TH", "Vemora Thailand", "TH");
    world.open(room, [room] { return room->state().stream() == CountryChatScreenState::Stream::showing; });
    std::vector<LoopFigures> runs;
    QTemporaryDir peerFolder;
    for (auto _ : state) {
        for (int i = 0; i < kRepeats; ++i) {
            QProcess peer;
            startRoomPeer(peer, place.database, peerFolder.path());
            const QString last = QString::number(kRoomMessages - 1);
            runs.push_back(watchOne(
                state,
                [room, &last] {
                    return !room->state().rows().isEmpty() && room->state().rows().first().text == last;
                },
                60s));
            peer.waitForFinished(10000);
        }
    }
    report(state, runs);
}

// The other program: this executable as `--build-index`, on the world's store file.
void BM_SendDuringIndexBuild(benchmark::State &state) {
    const std::filesystem::path members = std::get<std::filesystem::path>(
        vemora::bench::memberSet(vemora::bench::StoreKind::Embedded, kIndexedMembers).location);
    WindowWorld world({}, [&](const std::filesystem::path &folder) {
        std::filesystem::copy_file(members, folder / vemora::backend::DocumentStore::fileName);
    });
    world.openChatWithAnna();
    // The first send reads the members by a field no query of this store has asked for yet: it makes
    // that index now, not while it is measured.
    world.send("warming up");
    watchOne(
        state, [&] { return world.shows("warming up"); }, 600s);
    std::vector<LoopFigures> runs;
    std::vector<double> builds;
    int sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            vemora::bench::forgetFieldIndex(world.storeFile(), kNewField);
            QProcess builder;
            builder.start(QCoreApplication::applicationFilePath(),
                          {"--build-index", QString::fromStdString(world.storeFile().string())});
            builder.waitForReadyRead(60000); // its store is open and the query begins
            QElapsedTimer building;
            building.start();
            const QString text = QStringLiteral("Sent during the build %1").arg(++sent);
            world.send(text);
            runs.push_back(watchOne(
                state, [&] { return world.shows(text); }, 600s));
            builder.waitForFinished(600000);
            builds.push_back(double(building.elapsed()));
        }
    }
    report(state, runs);
    state.counters["build_ms"] = vemora::bench::percentile(builds, 0.5);
}

void BM_SendDuringOutage(benchmark::State &state) {
    ServerWorld place(Way::Relayed);
    WindowWorld &world = *place.world;
    world.openChatWithAnna();
    std::vector<LoopFigures> runs;
    for (auto _ : state) {
        const QString text = QStringLiteral("Sent while the network is away");
        place.relay->setForwarding(false);
        QElapsedTimer away;
        away.start();
        world.send(text);
        runs.push_back(watchOne(
            state,
            [&] {
                if (away.elapsed() >= std::chrono::milliseconds(kOutage).count())
                    place.relay->setForwarding(true);
                return away.elapsed() >= std::chrono::milliseconds(kOutage).count() &&
                       (world.shows(text) || world.givenBack(text));
            },
            120s));
        state.counters["stored"] = world.shows(text) ? 1 : 0;
    }
    report(state, runs);
}

BENCHMARK(BM_ChatSend)
    ->ArgName("relayed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Like)
    ->ArgName("relayed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RoomReceiving)
    ->ArgName("relayed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SendDuringIndexBuild)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SendDuringOutage)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Makes the new field's index in the store at `file`, after saying on standard output that it begins.
int buildIndex(const char *file) {
    vemora::backend::DocumentStore store{std::filesystem::path(file)};
    std::printf("building\n");
    std::fflush(stdout);
    store.query(vemora::backend::Query{
        .collection = vemora::backend::CollectionPath::parse("Users"),
        .equalities = {{vemora::backend::FieldPath::parse(kNewField), std::int64_t{1990}}},
        .limit = 50});
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--build-index")
        return buildIndex(argv[2]);
    // The peer sends into the room as the room's own send does, each message from a member of its own (so
    // that the pace stays under the rate rule), each text its number.
    const vemora::bench::PeerProgram peer{
        100, [](int i) {
            static CountryChatApi room;
            blockingWait(room.sendMessage("TH", QString::number(i), QStringLiteral("peer%1").arg(i),
                                          QStringLiteral("Peer %1").arg(i), QString()));
        }};
    return vemora::bench::runScreenBenchmarks(argc, argv, nullptr, peer);
}
