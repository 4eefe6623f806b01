/*
 * Turns the gap between two times into an English phrase, and keeps shown phrases current through
 * one shared minute timer. relativeTime divides the elapsed seconds down to minutes, hours and
 * days, counting a month as 30 days and a year as 365. Each refreshEachMinute call hands an owner
 * and a callback to the MinuteTicker singleton, which runs the callback at once and again on every
 * tick of its replaceable clock.
 */
#include "app/toolkit/core/relative_time.h"

#include <QPointer>

#include <chrono>
#include <vector>

namespace vemora::toolkit {

namespace {

QString phrase(qint64 count, const char *unit) {
    // The singular takes an article instead of a number, and "an" only for "hour", the one unit
    // starting with h, so a count of 1 hour gives "an hour ago".
    if (count == 1)
        return QStringLiteral("%1 %2 ago")
            .arg(QLatin1String(unit[0] == 'h' ? "an" : "a"), QLatin1String(unit));
    return QStringLiteral("%1 %2s ago").arg(count).arg(QLatin1String(unit));
}

// The one minute timer of every shown relative time. Owners that went are forgotten at the next tick,
// and the timer stops when none is left.
class MinuteTicker {
public:
    static MinuteTicker &instance() {
        static MinuteTicker ticker;
        return ticker;
    }

    Clock &clock() const { return *m_clock; }

    void setClock(Clock &clock) {
        m_clock = &clock;
        // A tick due on the clock left behind is void; the new clock's starts now.
        ++m_round;
        m_running = false;
        schedule();
    }

    void add(QObject *owner, std::function<void(const QDateTime &)> refresh) {
        refresh(m_clock->now());
        m_refreshers.push_back({owner, std::move(refresh)});
        schedule();
    }

private:
    struct Refresher {
        QPointer<QObject> owner;
        std::function<void(const QDateTime &)> refresh;
    };

    void schedule() {
        if (m_running || m_refreshers.empty())
            return;
        m_running = true;
        // m_context belongs to the ticker, so a pending timer is dropped if the ticker goes first.
        m_clock->singleShot(std::chrono::minutes(1), &m_context, [this, round = m_round] {
            // setClock bumps m_round, so a timer armed before the switch compares unequal here and
            // does nothing.
            if (round == m_round)
                tick();
        });
    }

    void tick() {
        m_running = false;
        // Dropping dead owners first lets schedule stop the timer once none remain.
        std::erase_if(m_refreshers, [](const Refresher &refresher) { return refresher.owner.isNull(); });
        const QDateTime now = m_clock->now();
        // A copy: a refresh may itself start another one.
        const std::vector<Refresher> refreshers = m_refreshers;
        for (const Refresher &each : refreshers) {
            if (each.owner)
                each.refresh(now);
        }
        schedule();
    }

    Clock *m_clock = &Clock::system();
    QObject m_context;
    std::vector<Refresher> m_refreshers;
    bool m_running = false;
    int m_round = 0;
};

} // namespace

QString relativeTime(const QDateTime &then, const QDateTime &now) {
    const qint64 seconds = then.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("just now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return phrase(minutes, "minute");
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return phrase(hours, "hour");
    const qint64 days = hours / 24;
    if (days < 30)
        return phrase(days, "day");
    // For example, 59 days gives 59 / 30 = 1, "a month ago", and 400 days gives 400 / 365 = 1, "a
    // year ago".
    if (days < 365)
        return phrase(days / 30, "month");
    return phrase(days / 365, "year");
}

void refreshEachMinute(QObject *owner, std::function<void(const QDateTime &now)> refresh) {
    MinuteTicker::instance().add(owner, std::move(refresh));
}

Clock &relativeTimeClock() {
    return MinuteTicker::instance().clock();
}

void setRelativeTimeClock(Clock &clock) {
    MinuteTicker::instance().setClock(clock);
}

} // namespace vemora::toolkit
