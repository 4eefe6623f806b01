#pragma once

#include "app/api/relation_collection.h"
#include "app/datas/user_keys.h"
#include "app/platform/document_snapshot.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Whom the member dislikes, one `Dislikes` document per dislike; discovery leaves those members out.
class DislikesApi {
public:
    static constexpr char kCollection[] = "Dislikes";
    static constexpr char kDislikedUserId[] = "disliked_user_id";
    static constexpr char kDislikedByUserId[] = "disliked_by_user_id";
    // The member's own `user_total_disliked` follows the dislikes the member gives.
    static constexpr RelationCollection kRelation{kCollection, kDislikedUserId, kDislikedByUserId,
                                                  UserKeys::kTotalDisliked,
                                                  RelationCollection::CounterHolder::maker};

    // The dislike toggle: starts its work and returns. `onResult` gets true when a dislike is being
    // added, false when the existing one is being removed; failures are logged.
    void dislikeUser(const QString &otherUserId, std::function<void(bool)> onResult) const;
    // Starts removing the member's dislike of the other member and lowering the member's counter.
    void deleteDislikedUser(const QString &otherUserId) const;

    // Twenty at a time when `paginate` is true, otherwise every dislike of the member.
    QCoro::Task<QList<DocumentSnapshot>>
    getDislikedUsers(bool paginate, bool loadMore = false,
                     std::optional<DocumentSnapshot> userLastDoc = {}) const;

    // Delete every dislike the member gave, or received, one at a time; complete when the last is gone.
    // Failures reach the caller.
    QCoro::Task<> deleteDislikedUsers() const;
    QCoro::Task<> deleteDislikedMeUsers() const;
};
