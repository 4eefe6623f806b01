/*
 * Compares the newest post's time with the seen time stored in shared preferences, and stores the
 * newest time as seen. Both functions read the newest post afresh through a new AnnouncementsApi.
 * Neither lets a std::exception escape: each logs it and hands it to the crash reporter without
 * waiting.
 */
#include "app/screens/announcements/announcement_seen.h"

#include "app/api/announcements_api.h"
#include "app/platform/crash_reporter.h"
#include "app/platform/shared_preferences.h"
#include "app/toolkit/core/async.h"

#include <QDebug>

#include <stdexcept>

using vemora::toolkit::unawaited;

namespace AnnouncementSeen {
namespace {

// The recording is left unawaited, so the caller is not held up by the report; Q_FUNC_INFO here
// names this helper, not its caller.
void report(const char *logText, const char *reason, const std::exception &error) {
    const QString text = QString::fromUtf8(error.what());
    qDebug().noquote() << QString::fromLatin1(logText) + text;
    unawaited(CrashReporter::instance().recordError(text, QString::fromLatin1(Q_FUNC_INFO),
                                                    QString::fromLatin1(reason)));
}

} // namespace

QCoro::Task<bool> hasNewAnnouncement() {
    try {
        QCoro::Task<std::optional<DocumentSnapshot>> reading = AnnouncementsApi().newest();
        const std::optional<DocumentSnapshot> newest = co_await std::move(reading);
        // Without any post there is nothing new.
        if (!newest)
            co_return false;
        const std::optional<qint64> postedAt = AnnouncementsApi::postedAt(*newest);
        // A post whose time is not set yet is not counted, so the badge waits for it.
        if (!postedAt)
            co_return false;
        QCoro::Task<SharedPreferences *> loading = SharedPreferences::getInstance();
        SharedPreferences *preferences = co_await std::move(loading);
        // Example: a seen time of 1000 and a newest post at 1500 give true; equal times give
        // false, so marking the newest seen clears the badge.
        const qint64 seen = preferences->getInt(AnnouncementsApi::kSeenPreference).value_or(0);
        co_return seen < *postedAt;
    } catch (const std::exception &error) {
        report("Error checking for new announcements: ", "check_new_announcements", error);
    }
    // Reached only after a caught failure.
    co_return false;
}

QCoro::Task<> markNewestSeen() {
    try {
        QCoro::Task<std::optional<DocumentSnapshot>> reading = AnnouncementsApi().newest();
        const std::optional<DocumentSnapshot> newest = co_await std::move(reading);
        if (!newest)
            co_return;
        const std::optional<qint64> postedAt = AnnouncementsApi::postedAt(*newest);
        // The throw lands in the catch below, so this case is logged and reported; the seen time
        // stays as it was.
        if (!postedAt)
            throw std::runtime_error("The newest announcement has no timestamp");
        QCoro::Task<SharedPreferences *> loading = SharedPreferences::getInstance();
        SharedPreferences *preferences = co_await std::move(loading);
        QCoro::Task<> writing = preferences->setInt(AnnouncementsApi::kSeenPreference, *postedAt);
        co_await std::move(writing);
    } catch (const std::exception &error) {
        report("Error updating last seen announcement timestamp: ", "update_announcement_seen", error);
    }
}

} // namespace AnnouncementSeen
