#pragma once

#include <QCoroTask>

// Whether a post has come since the member last opened the announcement channel on this device. The
// seen time is a device preference, so it outlives signing out.
namespace AnnouncementSeen {

// True when the newest post is newer than the seen time (no seen time counts as 0); false without a
// post or when the newest has no time yet. A failure is logged and reported, and gives false.
QCoro::Task<bool> hasNewAnnouncement();
// Stores the newest post's time as seen; nothing without a post. A failure, also a newest post
// without a time, is logged and reported, never thrown.
QCoro::Task<> markNewestSeen();

} // namespace AnnouncementSeen
