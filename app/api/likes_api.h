#pragma once

#include "app/api/notifications_api.h"
#include "app/api/relation_collection.h"
#include "app/datas/user_keys.h"
#include "app/platform/document_snapshot.h"
#include "app/toolkit/core/clock.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Who likes whom, one `Likes` document per like. Each screen makes its own object, and the pause
// between like notices belongs to that object.
class LikesApi {
public:
    static constexpr char kCollection[] = "Likes";
    static constexpr char kLikedUserId[] = "liked_user_id";
    static constexpr char kLikedByUserId[] = "liked_by_user_id";
    // The liked member's `user_total_likes` follows the likes.
    static constexpr RelationCollection kRelation{kCollection, kLikedUserId, kLikedByUserId,
                                                  UserKeys::kTotalLikes,
                                                  RelationCollection::CounterHolder::target};

    explicit LikesApi(NotificationsApi notifications = NotificationsApi(),
                      vemora::toolkit::Clock &clock = vemora::toolkit::Clock::system());

    // The like toggle: starts its work and returns. `onResult` gets true when a like is being added,
    // false when the existing one is being removed; failures are logged.
    void updateLikeUser(const QString &likedUserId, const QString &message,
                        std::function<void(bool)> onResult, const QString &deviceToken);
    // Starts removing the member's like of the other member, leaving the counter alone.
    void deleteLike(const QString &otherUserId) const;

    QCoro::Task<QList<DocumentSnapshot>>
    getLikedUsers(bool loadMore = false, std::optional<DocumentSnapshot> userLastDoc = {}) const;
    QCoro::Task<QList<DocumentSnapshot>>
    getLikedMeUsers(bool loadMore = false, std::optional<DocumentSnapshot> userLastDoc = {}) const;

    // Delete every like the member gave, or received, one at a time; complete when the last is gone.
    // Failures reach the caller.
    QCoro::Task<> deleteLikedUsers() const;
    QCoro::Task<> deleteLikedMeUsers() const;

private:
    // Shared with the work still running, which may outlive the screen that made this object.
    struct Notices {
        NotificationsApi api;
        vemora::toolkit::Clock *clock;
        bool notifyAllowed = true;
    };

    static QCoro::Task<> saveLike(std::shared_ptr<Notices> notices, QString likedUserId, QString message,
                                  QString deviceToken);
    // The unlike lowers the liked member's counter; deleteLike does not.
    static QCoro::Task<> removeFirstLike(QString likedUserId, bool lowerCounter);

    std::shared_ptr<Notices> m_notices;
};
