// One method call across an in-process channel, from invokeMethod to the awaiting coroutine resuming.
#include "engine/method_channel.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Sets *done only after the awaited reply has resumed this coroutine, which is how the loop below
// knows one round trip has ended.
QCoro::Task<> callOnce(engine::MethodChannel channel, bool *done) {
    benchmark::DoNotOptimize(co_await channel.invokeMethod(QStringLiteral("echo"), 7));
    *done = true;
}

void BM_ChannelRoundTrip(benchmark::State &state) {
    engine::MethodChannel channel(QStringLiteral("bench/echo"));
    // The handler echoes the call's own arguments back as its result.
    channel.setMethodCallHandler(
        [](const engine::MethodCall &call, engine::MethodResult result) { result.success(call.arguments); });
    for (auto _ : state) {
        bool done = false;
        auto task = callOnce(channel, &done);
        // The reply and the resumption both arrive through the event loop, so events are processed
        // until the flag flips, and `task` has to stay alive until then.
        while (!done)
            QCoreApplication::processEvents();
    }
    channel.setMethodCallHandler(nullptr);
}
BENCHMARK(BM_ChannelRoundTrip)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
