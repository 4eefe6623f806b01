#pragma once

#include <QDateTime>
#include <QString>

namespace vemora::toolkit {

// How long ago `then` was, as an English phrase ("just now", "a minute ago", "5 minutes ago",
// "3 hours ago", "2 days ago", "4 months ago", "a year ago"). A time up to a few minutes ahead of
// `now` (a server clock slightly ahead of ours) reads "just now", as does any later one.
QString relativeTime(const QDateTime &then, const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace vemora::toolkit
