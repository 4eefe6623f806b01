#pragma once

#include "app/toolkit/core/clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

namespace vemora::toolkit {

// The clock that relative times read and are refreshed by: the system clock unless a test sets its own
// (and sets the system clock back before its own goes).
Clock &relativeTimeClock();
void setRelativeTimeClock(Clock &clock);

// How long ago `then` was, as an English phrase ("just now", "a minute ago", "5 minutes ago",
// "3 hours ago", "2 days ago", "4 months ago", "a year ago"). A time up to a few minutes ahead of
// `now` (a server clock slightly ahead of ours) reads "just now", as does any later one.
QString relativeTime(const QDateTime &then, const QDateTime &now = relativeTimeClock().now());

// Calls `refresh` with the time now, and again once a minute for as long as `owner` lives, so that a
// shown "5 minutes ago" does not stay so. Every caller shares one timer, which runs only while some
// owner lives.
void refreshEachMinute(QObject *owner, std::function<void(const QDateTime &now)> refresh);

} // namespace vemora::toolkit
