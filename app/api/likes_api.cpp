#include "app/api/likes_api.h"

#include "app/api/bulk_delete.h"
#include "app/api/operation_log.h"
#include "app/api/relation_page.h"
#include "app/datas/user_keys.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/toolkit/async.h"

#include <chrono>

using vemora::toolkit::unawaited;

namespace {

// After a like notice, no other like notice from the same object for this long.
constexpr std::chrono::seconds kNoticePause(60);

QString memberId() {
    return UserModel::instance().user().userId;
}

CollectionReference likes() {
    return DocumentDatabase::instance().collection(LikesApi::kCollection);
}

// The member's likes of `likedUserId`.
Query likesOf(const QString &likedUserId) {
    return likes().where(LikesApi::kLikedUserId, likedUserId).where(LikesApi::kLikedByUserId, memberId());
}

void changeTotalLikes(const QString &userId, qint64 by) {
    UserModel::instance().updateUserData({{UserKeys::kTotalLikes, FieldValue::increment(by)}}, userId);
}

QVariantMap likeDocument(const QString &likedUserId) {
    return {{LikesApi::kLikedUserId, likedUserId},
            {LikesApi::kLikedByUserId, memberId()},
            {"timestamp", FieldValue::serverTimestamp()}};
}

} // namespace

LikesApi::LikesApi(NotificationsApi notifications, vemora::toolkit::Clock &clock)
    : notices_(std::make_shared<Notices>(Notices{std::move(notifications), &clock})) {}

void LikesApi::updateLikeUser(const QString &likedUserId, const QString &message,
                              std::function<void(bool)> onResult, const QString &deviceToken) {
    unawaited(toggleLike(notices_, likedUserId, message, std::move(onResult), deviceToken));
}

QCoro::Task<> LikesApi::toggleLike(std::shared_ptr<Notices> notices, QString likedUserId, QString message,
                                   std::function<void(bool)> onResult, QString deviceToken) {
    try {
        const QList<DocumentSnapshot> existing = co_await likesOf(likedUserId).get();
        if (!existing.isEmpty()) {
            onResult(false);
            unawaited(removeFirstLike(likedUserId, true));
            OperationLog::line(QStringLiteral("unlike the user"));
        } else {
            onResult(true);
            unawaited(saveLike(notices, likedUserId, message, deviceToken));
            OperationLog::line(QStringLiteral("updateLikeUser() -> success"));
        }
    } catch (const std::exception &failure) {
        OperationLog::error("updateLikeUser", failure);
    }
}

QCoro::Task<> LikesApi::saveLike(std::shared_ptr<Notices> notices, QString likedUserId, QString message,
                                 QString deviceToken) {
    const QString senderId = memberId();
    co_await likes().add(likeDocument(likedUserId));
    changeTotalLikes(likedUserId, 1);
    if (!notices->notifyAllowed)
        co_return;
    notices->notifyAllowed = false;
    notices->api.saveNotification(message, likedUserId, NotificationsApi::kTypeLike);
    co_await notices->api.sendPushNotification(message, senderId, NotificationsApi::kTypeLike, deviceToken);
    unawaited([](std::shared_ptr<Notices> paused) -> QCoro::Task<> {
        co_await vemora::toolkit::delay(kNoticePause, *paused->clock);
        paused->notifyAllowed = true;
    }(notices));
}

QCoro::Task<> LikesApi::removeFirstLike(QString likedUserId, bool lowerCounter) {
    try {
        const QList<DocumentSnapshot> found = co_await likesOf(likedUserId).get();
        if (found.isEmpty())
            co_return;
        co_await found.first().reference().remove();
        if (lowerCounter)
            changeTotalLikes(likedUserId, -1);
    } catch (const std::exception &failure) {
        OperationLog::error("deleteLike", failure);
    }
}

void LikesApi::deleteLike(const QString &otherUserId) const {
    unawaited(removeFirstLike(otherUserId, false));
}

QCoro::Task<QList<DocumentSnapshot>>
LikesApi::getLikedUsers(bool loadMore, std::optional<DocumentSnapshot> userLastDoc) const {
    return readRelationPage(likes().where(kLikedByUserId, memberId()), "getLikedUsers", loadMore,
                            std::move(userLastDoc), kRelationPageSize);
}

QCoro::Task<QList<DocumentSnapshot>>
LikesApi::getLikedMeUsers(bool loadMore, std::optional<DocumentSnapshot> userLastDoc) const {
    return readRelationPage(likes().where(kLikedUserId, memberId()), "getLikedMeUsers", loadMore,
                            std::move(userLastDoc), kRelationPageSize);
}

QCoro::Task<> LikesApi::deleteLikedUsers() const {
    return deleteOneByOne(likes().where(kLikedByUserId, memberId()),
                          QStringLiteral("deleteLikedUsers() -> deleted"));
}

QCoro::Task<> LikesApi::deleteLikedMeUsers() const {
    return deleteOneByOne(likes().where(kLikedUserId, memberId()),
                          QStringLiteral("deleteLikedMeUsers() -> deleted"));
}
