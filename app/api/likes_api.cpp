/*
 * Likes go through the shared relation helpers: the toggle either saves a like document or removes
 * the first one found, and the listing and bulk deletion read the made or received side of
 * kRelation. A saved like may also start one in-app notice and one push. After that, a detached
 * task reopens notices once kNoticePause has passed on the object's clock. Every lambda and
 * coroutine holds the Notices block by shared pointer, so the flag and the pause can outlive the
 * LikesApi that started them.
 */
#include "app/api/likes_api.h"

#include "app/api/bulk_delete.h"
#include "app/api/operation_log.h"
#include "app/api/relation_page.h"
#include "app/api/signed_in_member.h"
#include "app/toolkit/core/async.h"

#include <chrono>

using vemora::toolkit::unawaited;

namespace {

// After a like notice, no other like notice from the same object for this long.
constexpr std::chrono::seconds kNoticePause(60);

} // namespace

LikesApi::LikesApi(NotificationsApi notifications, vemora::toolkit::Clock &clock)
    : m_notices(std::make_shared<Notices>(Notices{std::move(notifications), &clock})) {}

void LikesApi::updateLikeUser(const QString &likedUserId, const QString &message,
                              std::function<void(bool)> onResult, const QString &deviceToken) {
    // Everything is captured by value, including the shared Notices, because unawaited lets these
    // lambdas run after this method has returned.
    RelationToggle toggle{
        "updateLikeUser",
        [notices = m_notices, likedUserId, message, deviceToken] {
            return saveLike(notices, likedUserId, message, deviceToken);
        },
        QStringLiteral("updateLikeUser() -> success"),
        [likedUserId] { return removeFirstLike(likedUserId, true); },
        QStringLiteral("unlike the user"),
    };
    unawaited(toggleRelation(kRelation, likedUserId, std::move(toggle), std::move(onResult)));
}

QCoro::Task<> LikesApi::saveLike(std::shared_ptr<Notices> notices, QString likedUserId, QString message,
                                 QString deviceToken) {
    // Read before the first wait, so the sender is the member who was signed in when the like
    // started.
    const QString senderId = memberId();
    co_await saveRelation(kRelation, likedUserId);
    // If saving the relation throws, control never gets here and the flag stays as it was.
    if (!notices->notifyAllowed)
        co_return;
    // Cleared before the notice and the push start, so a second like that lands while the push
    // waits finds notices closed.
    notices->notifyAllowed = false;
    notices->api.saveNotification(message, likedUserId, NotificationsApi::kTypeLike);
    co_await notices->api.sendPushNotification(message, senderId, NotificationsApi::kTypeLike, deviceToken);
    // The pause starts only after the push has been answered. Until it ends, every like from this
    // object is saved without a notice.
    unawaited([](std::shared_ptr<Notices> paused) -> QCoro::Task<> {
        co_await vemora::toolkit::delay(kNoticePause, *paused->clock);
        paused->notifyAllowed = true;
    }(notices));
}

QCoro::Task<> LikesApi::removeFirstLike(QString likedUserId, bool lowerCounter) {
    // Both the unlike and deleteLike log under "deleteLike", and the failure never reaches the
    // caller.
    try {
        co_await removeFirstRelation(kRelation, likedUserId, lowerCounter);
    } catch (const std::exception &failure) {
        OperationLog::error("deleteLike", failure);
    }
}

void LikesApi::deleteLike(const QString &otherUserId) const {
    // Passes false so that the liked member's counter stays as it is.
    unawaited(removeFirstLike(otherUserId, false));
}

QCoro::Task<QList<DocumentSnapshot>>
LikesApi::getLikedUsers(bool loadMore, std::optional<DocumentSnapshot> userLastDoc) const {
    return readRelationPage(relationsMade(kRelation), "getLikedUsers", loadMore, std::move(userLastDoc),
                            kRelationPageSize);
}

QCoro::Task<QList<DocumentSnapshot>>
LikesApi::getLikedMeUsers(bool loadMore, std::optional<DocumentSnapshot> userLastDoc) const {
    return readRelationPage(relationsReceived(kRelation), "getLikedMeUsers", loadMore, std::move(userLastDoc),
                            kRelationPageSize);
}

QCoro::Task<> LikesApi::deleteLikedUsers() const {
    return deleteOneByOne(relationsMade(kRelation), QStringLiteral("deleteLikedUsers() -> deleted"));
}

QCoro::Task<> LikesApi::deleteLikedMeUsers() const {
    return deleteOneByOne(relationsReceived(kRelation), QStringLiteral("deleteLikedMeUsers() -> deleted"));
}
