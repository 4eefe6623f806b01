// Discovery's first load as the discover tab does it, one step after the other: the first ascending and
// the first descending page around the member's own geohash, the count, and the filter of their union,
// for a member among 100,000 and among 1,000,000 members.
//
// The member documents are those the backend bench generates (in /tmp/vemora-backend-bench/, or
// VEMORA_BENCH_DIR); when a set is missing this bench asks the backend bench to make it.

#include "app/api/users_api.h"
#include "bench/support/signed_in_member.h"
#include "tests/support/blocking_wait.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using vemora::testing::blockingWait;

namespace {

// Fresh services over one data set, with one of its active members signed in.
struct OpenSet {
    int count = 0;
    std::unique_ptr<engine::PluginRegistry> registry;
};

bool open(benchmark::State &state, QTemporaryDir &device) {
    static OpenSet set;
    const int count = static_cast<int>(state.range(0));
    if (set.count == count)
        return true;
    try {
        set.count = 0;
        set.registry = vemora::bench::signInGeneratedMember(count, BACKEND_BENCH, device.path());
        set.count = count;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return false;
    }
    return true;
}

struct FirstLoad {
    qsizetype loaded = 0;
    qint64 count = 0;
    qsizetype shown = 0;
};

FirstLoad loadFirst(UsersApi &api) {
    FirstLoad load;
    QList<DocumentSnapshot> members = blockingWait(api.getAscUsers());
    members += blockingWait(api.getDescUsers());
    load.loaded = members.size();
    load.count = blockingWait(api.countUsers());
    load.shown = blockingWait(api.filter({}, members)).size();
    return load;
}

void BM_DiscoveryFirstLoad(benchmark::State &state) {
    static QTemporaryDir device;
    if (!open(state, device))
        return;
    UsersApi api;
    // The sign-in built the indexes of these queries; the first load still warms the database's pages.
    FirstLoad load = loadFirst(api);
    for (auto _ : state)
        load = loadFirst(api);
    state.counters["loaded"] = static_cast<double>(load.loaded);
    state.counters["count"] = static_cast<double>(load.count);
    state.counters["shown"] = static_cast<double>(load.shown);
}

// The count's debug line would flood the report.
void dropDebugLines(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

BENCHMARK(BM_DiscoveryFirstLoad)
    ->Arg(100000)
    ->Arg(1000000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(dropDebugLines);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
