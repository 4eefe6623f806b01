#pragma once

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

    // Whether `blockingUserId` blocked `blockedUserId`; a failed read is logged and passed on.
    QCoro::Task<bool> isBlocked(QString blockingUserId, QString blockedUserId) const;
    // True when a new block was started, false when the member had already blocked that member. The
    // answer comes before the block is stored.
    QCoro::Task<bool> blockUser(QString otherUserId) const;
    // Starts removing the member's block of the other member and returns; failures are logged.
    void deleteBlockedUser(const QString &otherUserId) const;
    // The member's blocks, newest first: twenty at a time when `paginate` is true, otherwise all.
    QCoro::Task<QList<DocumentSnapshot>>
    getblockedUsers(bool paginate, bool loadMore = false,
                    std::optional<DocumentSnapshot> userLastDoc = {}) const;
    // Removes from `users`, in place, every member document of a member whom the member blocked. The
    // list must outlive the wait.
    QCoro::Task<> removeBlockedUsers(QList<DocumentSnapshot> *users) const;
    // Deletes every block the member made, one at a time, and completes when the last is gone; blocks
    // against the member stay. Failures reach the caller.
    QCoro::Task<> deleteBlockedUsers() const;

private:
    static QCoro::Task<> removeBlock(QString otherUserId);
};
