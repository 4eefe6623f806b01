/*
 * Records a profile visit at most once for each visitor and visited pair, and lists or deletes
 * visits. `visitUserProfile` drops visits of oneself, then starts `recordVisit` without waiting
 * for it. `recordVisit` looks up an existing relation between the two members and, only when none
 * exists, starts `saveVisit`. `saveVisit` stores the relation and then stores and pushes a
 * notification. The two coroutines are static and take every argument by value, so each one
 * carries its own copies for as long as it runs.
 */
#include "app/api/visits_api.h"

#include "app/api/bulk_delete.h"
#include "app/api/operation_log.h"
#include "app/api/relation_page.h"
#include "app/api/signed_in_member.h"
#include "app/toolkit/core/async.h"

using vemora::toolkit::unawaited;

VisitsApi::VisitsApi(NotificationsApi notifications)
    : m_notifications(std::move(notifications)) {}

void VisitsApi::visitUserProfile(const QString &message, const QString &deviceToken,
                                 const QString &visitedUserId) const {
    if (visitedUserId == memberId())
        return;
    // Passes `m_notifications` by value, so the running task keeps its own `NotificationsApi`.
    unawaited(recordVisit(m_notifications, message, deviceToken, visitedUserId));
}

QCoro::Task<> VisitsApi::recordVisit(NotificationsApi notifications, QString message, QString deviceToken,
                                     QString visitedUserId) {
    try {
        // Any document for this pair means an earlier visit, so a repeat visit adds no relation,
        // counter or notification.
        const QList<DocumentSnapshot> earlier =
            co_await relationsBetween(kRelation, memberId(), visitedUserId).get();
        if (!earlier.isEmpty()) {
            OperationLog::line(QStringLiteral("You already visited the user"));
            co_return;
        }
        // The save runs on its own. This catch covers only the lookup, and the success line means
        // the save has started, not that it finished.
        unawaited(saveVisit(notifications, message, deviceToken, visitedUserId));
        OperationLog::line(QStringLiteral("visitUserProfile() -> success"));
    } catch (const std::exception &failure) {
        OperationLog::error("visitUserProfile", failure);
    }
}

QCoro::Task<> VisitsApi::saveVisit(NotificationsApi notifications, QString message, QString deviceToken,
                                   QString visitedUserId) {
    // Read before the first suspension, so the push names the member who was signed in when the
    // save began.
    const QString visitorId = memberId();
    co_await saveRelation(kRelation, visitedUserId);
    // Runs only after the relation write has completed. If that write throws, no notification is
    // stored or pushed.
    notifications.saveNotification(message, visitedUserId, NotificationsApi::kTypeVisit);
    co_await notifications.sendPushNotification(message, visitorId, NotificationsApi::kTypeVisit,
                                                deviceToken);
}

QCoro::Task<QList<DocumentSnapshot>>
VisitsApi::getUserVisits(bool loadMore, std::optional<DocumentSnapshot> userLastDoc) const {
    // `relationsReceived` gives the visits made to the member. With `loadMore`, the page continues
    // after `userLastDoc`.
    return readRelationPage(relationsReceived(kRelation), "getUserVisits", loadMore, std::move(userLastDoc),
                            kRelationPageSize);
}

QCoro::Task<> VisitsApi::deleteVisitedUsers() const {
    // `relationsMade` gives only the visits the member made.
    return deleteOneByOne(relationsMade(kRelation), QStringLiteral("deleteVisitedUsers() -> deleted"));
}
