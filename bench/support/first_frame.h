#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <benchmark/benchmark.h>

#include <optional>

namespace vemora::bench {

// How long a start may take to report its first frame, and then to quit: the first start on a freshly
// generated set may build an index over its million members on the way.
inline constexpr int kStartLimitMs = 180'000;

// Starts `program` in `env` (which sets VEMORA_QUIT_AFTER_FIRST_FRAME) and gives the milliseconds from
// the start of its process to its report of the first frame; none when it reports none. The program has
// ended when this returns, so that the next start never meets it on the same folders.
inline std::optional<double> millisecondsToFirstFrame(const QString &program,
                                                      const QProcessEnvironment &env) {
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    bool painted = false;
    while (!painted && (process.canReadLine() || process.waitForReadyRead(kStartLimitMs)))
        painted = process.readLine().startsWith("first frame");
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!process.waitForFinished(kStartLimitMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (!painted)
        return std::nullopt;
    return ms;
}

// Times each iteration of `state` as one start of `program` to its first frame, over the cloud and
// device folders given; with `screenClass` named, to its first frame that paints a widget of that class.
inline void timeStartsToFirstFrame(benchmark::State &state, const QString &program,
                                   const QString &cloudFolder, const QString &deviceFolder,
                                   const QString &screenClass = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VEMORA_QUIT_AFTER_FIRST_FRAME", "1");
    if (!screenClass.isEmpty())
        env.insert("VEMORA_FIRST_FRAME_OF", screenClass);
    env.insert("VEMORA_CLOUD_DIR", cloudFolder);
    env.insert("VEMORA_DEVICE_DIR", deviceFolder);
    if (!env.contains("QT_QPA_PLATFORM") && !env.contains("DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    // Once a start has shown no frame, every later round says so too: libbenchmark 1.7 crashes computing
    // the statistics of rounds of which the first was skipped and a later one was not.
    static bool failed = false;
    for (auto _ : state) {
        const std::optional<double> ms = failed ? std::nullopt : millisecondsToFirstFrame(program, env);
        if (!ms) {
            failed = true;
            state.SkipWithError("the program did not report the awaited frame");
            break;
        }
        state.SetIterationTime(*ms / 1000.0);
    }
}

// How a start is counted: three rounds of ten starts, reported by their mean, median and spread.
inline void countedAsStarts(benchmark::internal::Benchmark *bench) {
    bench->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

} // namespace vemora::bench
