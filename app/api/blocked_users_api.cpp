/*
 * Block operations built on shared relation helpers, with kRelation naming the collection, its two
 * member-id fields and the blocking member's counter. memberId() supplies the signed-in member as
 * the blocking side. Most single reads go through readLogged, so a failure is logged under the
 * operation's name and then rethrown. removeBlockedUsers reads the blocks without logging.
 */
#include "app/api/blocked_users_api.h"

#include "app/api/bulk_delete.h"
#include "app/api/operation_log.h"
#include "app/api/relation_page.h"
#include "app/api/signed_in_member.h"

namespace {

// Reads `query` once; a failure is logged under `operation` and passed on.
QCoro::Task<QList<DocumentSnapshot>> readLogged(Query query, const char *operation) {
    try {
        QCoro::Task<QList<DocumentSnapshot>> reading = query.get();
        QList<DocumentSnapshot> found = co_await std::move(reading);
        co_return found;
    } catch (const std::exception &failure) {
        OperationLog::error(operation, failure);
        // Rethrowing keeps the failure visible to the awaiting caller after it has been logged.
        throw;
    }
}

} // namespace

QCoro::Task<bool> BlockedUsersApi::isBlocked(QString blockingUserId, QString blockedUserId) const {
    const QList<DocumentSnapshot> found =
        co_await readLogged(relationsBetween(kRelation, blockingUserId, blockedUserId), "isBlocked");
    // Any matching document counts, so a duplicated block still reads as one block.
    co_return !found.isEmpty();
}

QCoro::Task<bool> BlockedUsersApi::blockUser(QString otherUserId) const {
    const QString blockingUserId = memberId();
    const QList<DocumentSnapshot> found =
        co_await readLogged(relationsBetween(kRelation, blockingUserId, otherUserId), "blockUser");
    // Checking first keeps a second block of the same member from being stored and the counter
    // from rising twice.
    if (!found.isEmpty()) {
        OperationLog::line(QStringLiteral("blockUser() -> You already blocked this user"));
        co_return false;
    }
    // The block's document and the counter are two writes started side by side; the answer waits for
    // the block itself, so that whoever reports it reports a stored block.
    QCoro::Task<DocumentReference> adding = addRelation(kRelation, otherUserId);
    // Moves the counter by +1, on the side that kRelation's counter holder names, the member who
    // makes the block.
    moveCounter(kRelation, blockingUserId, otherUserId, 1);
    co_await std::move(adding);
    OperationLog::line(QStringLiteral("blockUser() -> success"));
    co_return true;
}

QCoro::Task<> BlockedUsersApi::deleteBlockedUser(QString otherUserId) const {
    return removeLoggedRelation(kRelation, std::move(otherUserId), "deleteblock");
}

QCoro::Task<QList<DocumentSnapshot>>
BlockedUsersApi::getblockedUsers(bool paginate, bool loadMore,
                                 std::optional<DocumentSnapshot> userLastDoc) const {
    // With `paginate` false the limit is none, so every block is read in one page.
    return readRelationPage(relationsMade(kRelation), "getblockedUsers", loadMore, std::move(userLastDoc),
                            paginate ? std::optional<qint64>(kRelationPageSize) : std::nullopt);
}

QCoro::Task<QList<DocumentSnapshot>>
BlockedUsersApi::removeBlockedUsers(QList<DocumentSnapshot> users) const {
    // Every block the member made is read. A failed read is not logged here and reaches the
    // caller.
    const QList<DocumentSnapshot> made = co_await relationsMade(kRelation).get();
    for (const DocumentSnapshot &block : made) {
        const QVariant blocked = block.data().value(kBlockedUserId);
        // A block whose blocked id is not a string is skipped rather than matched.
        if (blocked.typeId() != QMetaType::QString)
            continue;
        const QString blockedId = blocked.toString();
        // Each block removes every matching member, so three blocks mean three passes over
        // `users`.
        users.removeIf([&](const DocumentSnapshot &user) {
            return user.get(UserKeys::kUserId).toString() == blockedId;
        });
    }
    co_return users;
}

QCoro::Task<> BlockedUsersApi::deleteBlockedUsers() const {
    // Only blocks the member made are read; blocks made by others stay.
    return deleteOneByOne(relationsMade(kRelation), QStringLiteral("deleteblockedUsers() -> success"));
}
