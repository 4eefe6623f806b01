#pragma once

#include "app/api/relation_collection.h"
#include "app/datas/user_keys.h"
#include "app/platform/document_snapshot.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// Blocks, one `BlockedUsers` document each. A block is one way: who blocked whom.
class BlockedUsersApi {
public:
    static constexpr char kCollection[] = "BlockedUsers";
    static constexpr char kBlockedUserId[] = "blocked_user_id";
    static constexpr char kBlockedByUserId[] = "blocked_by_user_id";
    // The blocking member's own `user_total_blocked` follows the blocks the member makes.
    static constexpr RelationCollection kRelation{kCollection, kBlockedUserId, kBlockedByUserId,
                                                  UserKeys::kTotalBlocked,
                                                  RelationCollection::CounterHolder::maker};

    // Whether `blockingUserId` blocked `blockedUserId`; a failed read is logged and passed on.
    QCoro::Task<bool> isBlocked(QString blockingUserId, QString blockedUserId) const;
    // True once a new block has been stored, false when the member had already blocked that member.
    QCoro::Task<bool> blockUser(QString otherUserId) const;
    // Removes the member's block of the other member and completes once it is gone; failures are logged
    // and passed on.
    QCoro::Task<> deleteBlockedUser(QString otherUserId) const;
    // The member's blocks, newest first: twenty at a time when `paginate` is true, otherwise all.
    QCoro::Task<QList<DocumentSnapshot>>
    getblockedUsers(bool paginate, bool loadMore = false,
                    std::optional<DocumentSnapshot> userLastDoc = {}) const;
    // `users` without the member documents of members whom the member blocked. Fails, giving nothing,
    // when a block or a member document lacks its member id.
    QCoro::Task<QList<DocumentSnapshot>> removeBlockedUsers(QList<DocumentSnapshot> users) const;
    // Deletes every block the member made, one at a time, and completes when the last is gone; blocks
    // against the member stay. Failures reach the caller.
    QCoro::Task<> deleteBlockedUsers() const;
};
