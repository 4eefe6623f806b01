#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace vemora::bench {

// One read of a screen, from its making (or the tap that shows it) to its first painted frame, in
// milliseconds; whatever it does before or after that (closing the screen) lies outside the figure.
using TimedRead = std::function<double()>;

// Times `read` as the iteration of `state`. With `smaller` given (the same read over a hundred times
// less), that is read beside it, and "growth" gives how many times longer `read` took: absolute times
// differ threefold between machines, how the cost grows with the data hardly at all.
inline void timeReads(benchmark::State &state, const TimedRead &read, const TimedRead &smaller = {}) {
    for (auto _ : state) {
        const double ms = read();
        state.SetIterationTime(ms / 1000.0);
        if (smaller) {
            const double smallerMs = smaller();
            state.counters["smaller_ms"] = smallerMs;
            state.counters["growth"] = ms / smallerMs;
        }
    }
}

// How a screen's read is counted: one untimed warm-up run first (the first read of a query's shape over
// generated data builds its index, tens of seconds among reads of tens of milliseconds), then fifteen
// single reads, reported by their median (the row ending in "_median"), with mean and spread beside it.
// The library takes no fixed iteration count beside a warm-up; the least time makes each run one read.
inline void countedAsReads(benchmark::internal::Benchmark *bench) {
    bench->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinWarmUpTime(1e-6)
        ->MinTime(1e-6)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true);
}

} // namespace vemora::bench
