/*
 * Measures how the calling thread's event loop keeps up. A 1 ms precise timer ticks inside a
 * nested QEventLoop, and each tick records the gap since the previous tick and adds gaps over 2 ms
 * to the held time. It then asks the caller's predicate whether to stop. The thread's processor
 * time is read before and after the loop.
 */
#include "bench/window/loop_watch.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace vemora::bench {
namespace {

constexpr double kUnnoticedMs = 2;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

LoopFigures watchLoopUntil(const std::function<bool()> &done, std::chrono::milliseconds limit,
                           bool *finished) {
    LoopFigures figures;
    const double cpuAtStart = threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    // Starts at 0, so the first gap is measured from the moment the clock started.
    qint64 lastTurnNs = 0;
    bool met = false;
    QEventLoop loop;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double gapMs = double(now - lastTurnNs) / 1e6;
        lastTurnNs = now;
        figures.longestStallMs = std::max(figures.longestStallMs, gapMs);
        if (gapMs > kUnnoticedMs)
            figures.heldMs += gapMs;
        met = done();
        // The loop stops on the first tick after the limit, so a run can overshoot `limit` by one
        // gap.
        if (met || clock.elapsed() >= limit.count())
            loop.quit();
    });
    ticks.start();
    loop.exec();
    figures.cpuMs = threadCpuMs() - cpuAtStart;
    if (finished)
        *finished = met;
    return figures;
}

} // namespace vemora::bench
