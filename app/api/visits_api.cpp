#include "app/api/visits_api.h"

#include "app/api/bulk_delete.h"
#include "app/api/operation_log.h"
#include "app/api/relation_page.h"
#include "app/datas/user_keys.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/toolkit/async.h"

using vemora::toolkit::unawaited;

namespace {

QString memberId() {
    return UserModel::instance().user().userId;
}

CollectionReference visits() {
    return DocumentDatabase::instance().collection(VisitsApi::kCollection);
}

QVariantMap visitDocument(const QString &visitedUserId, const QString &visitorId) {
    return {{VisitsApi::kVisitedUserId, visitedUserId},
            {VisitsApi::kVisitedByUserId, visitorId},
            {"timestamp", FieldValue::serverTimestamp()}};
}

} // namespace

VisitsApi::VisitsApi(NotificationsApi notifications)
    : notifications_(std::move(notifications)) {}

void VisitsApi::visitUserProfile(const QString &message, const QString &deviceToken,
                                 const QString &visitedUserId) const {
    if (visitedUserId == memberId())
        return;
    unawaited(recordVisit(notifications_, message, deviceToken, visitedUserId));
}

QCoro::Task<> VisitsApi::recordVisit(NotificationsApi notifications, QString message, QString deviceToken,
                                     QString visitedUserId) {
    try {
        const QList<DocumentSnapshot> earlier =
            co_await visits().where(kVisitedByUserId, memberId()).where(kVisitedUserId, visitedUserId).get();
        if (!earlier.isEmpty()) {
            OperationLog::line(QStringLiteral("You already visited the user"));
            co_return;
        }
        unawaited(saveVisit(notifications, message, deviceToken, visitedUserId));
        OperationLog::line(QStringLiteral("visitUserProfile() -> success"));
    } catch (const std::exception &failure) {
        OperationLog::error("visitUserProfile", failure);
    }
}

QCoro::Task<> VisitsApi::saveVisit(NotificationsApi notifications, QString message, QString deviceToken,
                                   QString visitedUserId) {
    const QString visitorId = memberId();
    co_await visits().add(visitDocument(visitedUserId, visitorId));
    UserModel::instance().updateUserData({{UserKeys::kTotalVisits, FieldValue::increment(qint64(1))}},
                                         visitedUserId);
    notifications.saveNotification(message, visitedUserId, NotificationsApi::kTypeVisit);
    co_await notifications.sendPushNotification(message, visitorId, NotificationsApi::kTypeVisit,
                                                deviceToken);
}

QCoro::Task<QList<DocumentSnapshot>>
VisitsApi::getUserVisits(bool loadMore, std::optional<DocumentSnapshot> userLastDoc) const {
    return readRelationPage(visits().where(kVisitedUserId, memberId()), "getUserVisits", loadMore,
                            std::move(userLastDoc), kRelationPageSize);
}

QCoro::Task<> VisitsApi::deleteVisitedUsers() const {
    return deleteOneByOne(visits().where(kVisitedByUserId, memberId()),
                          QStringLiteral("deleteVisitedUsers() -> deleted"));
}
