#pragma once

#include "app/api/notifications_api.h"
#include "app/api/relation_collection.h"
#include "app/datas/user_keys.h"
#include "app/platform/document_snapshot.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// Whose profile the member opened, one `Visits` document per pair: the first visit counts and
// notifies, later ones change nothing.
class VisitsApi {
public:
    static constexpr char kCollection[] = "Visits";
    static constexpr char kVisitedUserId[] = "visited_user_id";
    static constexpr char kVisitedByUserId[] = "visited_by_user_id";
    // The visited member's `user_total_visits` counts first visits.
    static constexpr RelationCollection kRelation{kCollection, kVisitedUserId, kVisitedByUserId,
                                                  UserKeys::kTotalVisits,
                                                  RelationCollection::CounterHolder::target};

    explicit VisitsApi(NotificationsApi notifications = NotificationsApi());

    // Starts recording the visit and returns; failures are logged. A visit of oneself is not recorded.
    void visitUserProfile(const QString &message, const QString &deviceToken,
                          const QString &visitedUserId) const;

    // The visits made to the member.
    QCoro::Task<QList<DocumentSnapshot>>
    getUserVisits(bool loadMore = false, std::optional<DocumentSnapshot> userLastDoc = {}) const;

    // Deletes the visits the member made, one at a time, and completes when the last is gone; visits made
    // to the member stay. Failures reach the caller.
    QCoro::Task<> deleteVisitedUsers() const;

private:
    static QCoro::Task<> recordVisit(NotificationsApi notifications, QString message, QString deviceToken,
                                     QString visitedUserId);
    static QCoro::Task<> saveVisit(NotificationsApi notifications, QString message, QString deviceToken,
                                   QString visitedUserId);

    NotificationsApi m_notifications;
};
