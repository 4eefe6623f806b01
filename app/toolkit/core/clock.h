#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>

namespace vemora::toolkit {

// Where timed views get the time and their timers from, so that a test can move time on by hand.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Runs `action` once after `delay`, unless `context` has been destroyed by then.
    virtual void singleShot(std::chrono::milliseconds delay, QObject *context,
                            std::function<void()> action) = 0;

    // The wall clock and Qt's timers.
    static Clock &system();
};

} // namespace vemora::toolkit
