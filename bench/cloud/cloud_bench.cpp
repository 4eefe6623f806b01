// The document database through the client API and the channels: the discover page (three equalities,
// ordered by the dotted geohash, after a member, 50 of them), its count and a read by id at 100,000 and
// 1,000,000 member documents; and how soon a write by another process reaches a live query here.
//
// The member documents are those the backend bench generates (in /tmp/vemora-backend-bench/, or
// VEMORA_BENCH_DIR); when a set is missing this bench asks the backend bench to make it.

#include "app/platform/cloud_app.h"
#include "app/platform/document_database.h"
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

using vemora::testing::blockingWait;

namespace {

// Fresh services with the cloud app started in the folder of one data set, and members to page after.
struct OpenSet {
    int count = 0;
    std::unique_ptr<engine::PluginRegistry> registry;
    QList<DocumentSnapshot> members;
};

// Null (and the benchmark skipped) when the set cannot be opened.
const QList<DocumentSnapshot> *members(benchmark::State &state) {
    static OpenSet open;
    const int count = static_cast<int>(state.range(0));
    try {
        if (open.count != count) {
            open.count = 0;
            open.registry = vemora::testing::registerCloudServices();
            blockingWait(CloudApp::initializeApp(vemora::testing::optionsFor(
                vemora::bench::generatedMembersCloudFolder(count, BACKEND_BENCH))));
            open.members = blockingWait(DocumentDatabase::instance().collection("Users").limit(200).get());
            open.count = count;
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return nullptr;
    }
    return &open.members;
}

Query discover() {
    return DocumentDatabase::instance()
        .collection("Users")
        .where("user_status", "active")
        .where("user_level", "user")
        .where("user_gender", "Female")
        .orderBy("user_geo_point.geohash");
}

void BM_ClientDiscoverPage(benchmark::State &state) {
    const auto *after = members(state);
    if (!after)
        return;
    std::size_t i = 0;
    qsizetype found = 0;
    for (auto _ : state)
        found +=
            blockingWait(discover().startAfterDocument((*after)[i++ % after->size()]).limit(50).get()).size();
    state.counters["documents"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_ClientDiscoverCount(benchmark::State &state) {
    if (!members(state))
        return;
    qint64 count = 0;
    for (auto _ : state)
        count = blockingWait(discover().count());
    state.counters["count"] = static_cast<double>(count);
}

void BM_ClientReadById(benchmark::State &state) {
    const auto *ids = members(state);
    if (!ids)
        return;
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(blockingWait((*ids)[i++ % ids->size()].reference().get()));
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
