/*
 * Turns the seconds between two times into the largest whole English unit that fits, rounding each
 * unit down and counting a month as 30 days and a year as 365.
 */
#include "app/toolkit/relative_time.h"

namespace vemora::toolkit {

namespace {

QString phrase(qint64 count, const char *unit) {
    // A count of one takes an article, "an" for "hour": phrase(1, "hour") gives "an hour ago",
    // while phrase(3, "day") gives "3 days ago".
    if (count == 1)
        return QStringLiteral("%1 %2 ago")
            .arg(QLatin1String(unit[0] == 'h' ? "an" : "a"), QLatin1String(unit));
    return QStringLiteral("%1 %2s ago").arg(count).arg(QLatin1String(unit));
}

} // namespace

QString relativeTime(const QDateTime &then, const QDateTime &now) {
    const qint64 seconds = then.secsTo(now);
    // A negative difference, with `then` after `now`, also falls here.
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
    if (days < 365)
        return phrase(days / 30, "month");
    return phrase(days / 365, "year");
}

} // namespace vemora::toolkit
