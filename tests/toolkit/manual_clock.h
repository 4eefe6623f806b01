#pragma once

#include "app/toolkit/core/clock.h"
#include "app/toolkit/core/relative_time.h"

#include <QCoreApplication>
#include <QPointer>

#include <vector>

namespace vemora::testing {

// Time that moves only when the test says so.
class ManualClock final : public toolkit::Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 1, 1), QTime(12, 0)))
        : m_now(std::move(start)) {}

    QDateTime now() const override { return m_now; }
    void singleShot(std::chrono::milliseconds delay, QObject *context,
                    std::function<void()> action) override {
        m_timers.push_back({m_now.addMSecs(delay.count()), context, std::move(action)});
    }

    // Moves time on, firing the timers that fall due in order of their due time.
    void advance(std::chrono::milliseconds by) {
        const QDateTime until = m_now.addMSecs(by.count());
        while (true) {
            auto due = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
                if (it->at <= until && (due == m_timers.end() || it->at < due->at))
                    due = it;
            }
            if (due == m_timers.end())
                break;
            Timer timer = std::move(*due);
            m_timers.erase(due);
            m_now = timer.at;
            if (timer.context)
                timer.action();
            // What the timer set going (a coroutine resumed through a signal) runs before time moves on.
            QCoreApplication::sendPostedEvents();
        }
        m_now = until;
    }

private:
    struct Timer {
        QDateTime at;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    QDateTime m_now;
    std::vector<Timer> m_timers;
};

// Shown relative times read and are refreshed by `clock` while this lives.
class RelativeTimesOn {
public:
    explicit RelativeTimesOn(toolkit::Clock &clock) { toolkit::setRelativeTimeClock(clock); }
    ~RelativeTimesOn() { toolkit::setRelativeTimeClock(toolkit::Clock::system()); }
    RelativeTimesOn(const RelativeTimesOn &) = delete;
    RelativeTimesOn &operator=(const RelativeTimesOn &) = delete;
};

} // namespace vemora::testing
