/*
 * Supplies the process-wide clock: wall time from QDateTime, and one-shot timers from QTimer,
 * which skip the action once its context is destroyed.
 */
#include "app/toolkit/core/clock.h"

#include <QTimer>

namespace vemora::toolkit {

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void singleShot(std::chrono::milliseconds delay, QObject *context,
                    std::function<void()> action) override {
        QTimer::singleShot(delay, context, std::move(action));
    }
};

} // namespace

Clock &Clock::system() {
    // A function-local static, built on first call and shared by every caller.
    static SystemClock clock;
    return clock;
}

} // namespace vemora::toolkit
