// The document database through the client API and the channels: the discover page (three equalities,
// ordered by the dotted geohash, after a member, 50 of them), its count and a read by id at 100,000 and
// 1,000,000 member documents, each timed in turns with the same read straight from the store; and how soon
// a write by another process reaches a live query here.
//
// The member documents are those the backend bench generates (in /tmp/vemora-backend-bench/, or
// VEMORA_BENCH_DIR); when a set is missing this bench asks the backend bench to make it.

#include "app/platform/cloud_app.h"
#include "app/platform/document_database.h"
#include "backend/document_store.h"
#include "bench/backend/generated_member.h"
#include "bench/support/generated_members.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

using vemora::testing::blockingWait;
namespace be = vemora::backend;

namespace {

using Clock = std::chrono::steady_clock;

// Fresh services with the cloud app started in the folder of one data set, the same set opened straight
// as a store beside it, and members to page after, as each of them gives them.
struct OpenSet {
    int count = 0;
    std::unique_ptr<engine::PluginRegistry> registry;
    std::unique_ptr<be::DocumentStore> store;
    QList<DocumentSnapshot> members;
    std::vector<be::DocumentSnapshot> storeMembers;
};

// Null (and the benchmark skipped) when the set cannot be opened.
const OpenSet *openSet(benchmark::State &state) {
    static OpenSet open;
    const int count = static_cast<int>(state.range(0));
    try {
        if (open.count != count) {
            open.count = 0;
            open.registry = vemora::testing::registerCloudServices();
            const QString folder = vemora::bench::generatedMembersCloudFolder(count, BACKEND_BENCH);
            blockingWait(CloudApp::initializeApp(vemora::testing::optionsFor(folder)));
            open.store = std::make_unique<be::DocumentStore>(std::filesystem::path(folder.toStdString()));
            // The first members by id, in both.
            open.members = blockingWait(DocumentDatabase::instance().collection("Users").limit(200).get());
            open.storeMembers =
                open.store->query(be::Query{.collection = be::CollectionPath::parse("Users"), .limit = 200});
            open.count = count;
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return nullptr;
    }
    return &open;
}

// Each iteration reads `i` from the store and then through the client, so that both meet the same moments
// of a shared machine, whose speed drifts between runs by more than the difference sought. The client's
// reads are awaited one after another on the running event loop, as a screen awaits them. `store_us` and
// `client_us` are the means, `over_us` the client's less the store's and `ratio` the one over the other;
// the same from the medians of the turns (`median_over_us`, `median_ratio`) leaves out the turns that the
// load of other programs held up.
template <typename StoreRead, typename ClientRead>
void inTurns(benchmark::State &state, StoreRead storeRead, ClientRead clientRead) {
    std::vector<double> store, client;
    const auto micros = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    const auto turns = [&]() -> QCoro::Task<> {
        std::size_t i = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(storeRead(i));
            const auto middle = Clock::now();
            auto reading = clientRead(i);
            const auto read = co_await std::move(reading);
            benchmark::DoNotOptimize(read);
            store.push_back(micros(middle - start));
            client.push_back(micros(Clock::now() - middle));
            ++i;
        }
    };
    try {
        blockingWait(turns(), 600000);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    const auto mean = [](const std::vector<double> &turns) {
        return std::accumulate(turns.begin(), turns.end(), 0.0) / static_cast<double>(turns.size());
    };
    const auto median = [](std::vector<double> turns) {
        const auto middle = turns.begin() + static_cast<std::ptrdiff_t>(turns.size() / 2);
        std::nth_element(turns.begin(), middle, turns.end());
        return *middle;
    };
    state.counters["store_us"] = mean(store);
    state.counters["client_us"] = mean(client);
    state.counters["over_us"] = mean(client) - mean(store);
    state.counters["ratio"] = mean(client) / mean(store);
    state.counters["median_over_us"] = median(client) - median(store);
    state.counters["median_ratio"] = median(client) / median(store);
}

Query discover() {
    return DocumentDatabase::instance()
        .collection("Users")
        .where("user_status", "active")
        .where("user_level", "user")
        .where("user_gender", "Female")
        .orderBy("user_geo_point.geohash");
}

be::Query storeDiscover(std::optional<be::DocumentSnapshot> after) {
    return vemora::bench::discoverPage(be::CollectionPath::parse("Users"), "Female", std::move(after),
                                       be::Direction::Ascending);
}

void BM_ClientDiscoverPage(benchmark::State &state) {
    const OpenSet *set = openSet(state);
    if (!set)
        return;
    const auto nth = [&](const auto &members, std::size_t i) { return members[i % members.size()]; };
    inTurns(
        state, [&](std::size_t i) { return set->store->query(storeDiscover(nth(set->storeMembers, i))); },
        [&](std::size_t i) { return discover().startAfterDocument(nth(set->members, i)).limit(50).get(); });
}

void BM_ClientDiscoverCount(benchmark::State &state) {
    const OpenSet *set = openSet(state);
    if (!set)
        return;
    be::Query query = storeDiscover(std::nullopt);
    query.limit.reset();
    inTurns(
        state, [&](std::size_t) { return set->store->count(query); },
        [&](std::size_t) { return discover().count(); });
}

void BM_ClientReadById(benchmark::State &state) {
    const OpenSet *set = openSet(state);
    if (!set)
        return;
    inTurns(
        state,
        [&](std::size_t i) { return set->store->get(set->storeMembers[i % set->storeMembers.size()].path); },
        [&](std::size_t i) { return set->members[i % set->members.size()].reference().get(); });
}

qint64 monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The peer adds documents on its own schedule; each is timed from just before its write to the moment
// the result set holding it reaches the callback here.
void BM_ClientLiveQueryCrossProcess(benchmark::State &state) {
    constexpr int kWrites = 200;
    QTemporaryDir folder;
    const auto registry = vemora::testing::registerCloudServices();
    blockingWait(CloudApp::initializeApp(vemora::testing::optionsFor(folder.path())));
    std::vector<double> micros;
    for (auto _ : state) {
        std::map<qlonglong, double> latency;
        const auto subscription =
            DocumentDatabase::instance().collection("Peers").orderBy("n", true).limit(5).snapshots(
                [&](const QList<DocumentSnapshot> &results) {
                    const qint64 now = monotonicNanoseconds();
                    for (const DocumentSnapshot &snapshot : results)
                        latency.try_emplace(snapshot.get("n").toLongLong(),
                                            static_cast<double>(now - snapshot.get("sent_ns").toLongLong()) /
                                                1000.0);
                },
                [&](const engine::PlatformException &error) { state.SkipWithError(error.what()); });
        QProcess peer;
        peer.start(CLOUD_PEER, {folder.path(), "Peers", QString::number(kWrites), "15"});
        vemora::testing::spinUntil([&] { return latency.size() == kWrites; }, 60000);
        peer.waitForFinished();
        for (const auto &[n, us] : latency)
            micros.push_back(us);
    }
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["writes"] = static_cast<double>(micros.size());
}

void sizes(benchmark::internal::Benchmark *b) {
    b->Arg(100000)->Arg(1000000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_ClientDiscoverPage)->Apply(sizes);
BENCHMARK(BM_ClientDiscoverCount)->Apply(sizes);
BENCHMARK(BM_ClientReadById)->Apply(sizes);
BENCHMARK(BM_ClientLiveQueryCrossProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
