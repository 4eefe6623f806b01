/*
 * Spins the Qt event loop, waiting at most 10 ms a turn, until `done` holds or the time runs out,
 * then asks `done` once more.
 */
#include "tests/support/spin_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vemora::testing {

bool spinUntil(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return done();
}

} // namespace vemora::testing
