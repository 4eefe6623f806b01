#include "app/api/blocked_users_api.h"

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

CollectionReference blocks() {
    return DocumentDatabase::instance().collection(BlockedUsersApi::kCollection);
}

Query blocksBy(const QString &blockingUserId) {
    return blocks().where(BlockedUsersApi::kBlockedByUserId, blockingUserId);
}

Query blocksOf(const QString &blockingUserId, const QString &blockedUserId) {
    return blocksBy(blockingUserId).where(BlockedUsersApi::kBlockedUserId, blockedUserId);
}

void changeOwnTotalBlocked(qint64 by) {
    UserModel::instance().updateUserData({{UserKeys::kTotalBlocked, FieldValue::increment(by)}}, memberId());
}

QVariantMap blockDocument(const QString &otherUserId) {
    return {{BlockedUsersApi::kBlockedUserId, otherUserId},
            {BlockedUsersApi::kBlockedByUserId, memberId()},
            {"timestamp", FieldValue::serverTimestamp()}};
}

// The block's document and the counter are two writes started side by side.
void saveBlockedUser(const QString &otherUserId) {
    unawaited(blocks().add(blockDocument(otherUserId)));
    changeOwnTotalBlocked(1);
}

// Reads `query` once; a failure is logged under `operation` and passed on.
QCoro::Task<QList<DocumentSnapshot>> readLogged(Query query, const char *operation) {
    try {
        QCoro::Task<QList<DocumentSnapshot>> reading = query.get();
        QList<DocumentSnapshot> found = co_await std::move(reading);
        co_return found;
    } catch (const std::exception &failure) {
        OperationLog::error(operation, failure);
        throw;
    }
}

} // namespace

QCoro::Task<bool> BlockedUsersApi::isBlocked(QString blockingUserId, QString blockedUserId) const {
    const QList<DocumentSnapshot> found =
        co_await readLogged(blocksOf(blockingUserId, blockedUserId), "isBlocked");
    co_return !found.isEmpty();
}

QCoro::Task<bool> BlockedUsersApi::blockUser(QString otherUserId) const {
    const QList<DocumentSnapshot> found = co_await readLogged(blocksOf(memberId(), otherUserId), "blockUser");
    if (!found.isEmpty()) {
        OperationLog::line(QStringLiteral("blockUser() -> You already blocked this user"));
        co_return false;
    }
    saveBlockedUser(otherUserId);
    OperationLog::line(QStringLiteral("blockUser() -> success"));
    co_return true;
}

void BlockedUsersApi::deleteBlockedUser(const QString &otherUserId) const {
    unawaited(removeBlock(otherUserId));
}

QCoro::Task<> BlockedUsersApi::removeBlock(QString otherUserId) {
    try {
        const QList<DocumentSnapshot> found = co_await blocksOf(memberId(), otherUserId).get();
        if (found.isEmpty()) {
            OperationLog::line(QStringLiteral("deleteblock() -> doc does not exists"));
            co_return;
        }
        co_await found.first().reference().remove();
        changeOwnTotalBlocked(-1);
        OperationLog::line(QStringLiteral("deleteblock() -> success"));
    } catch (const std::exception &failure) {
        OperationLog::error("deleteblock", failure);
    }
}

QCoro::Task<QList<DocumentSnapshot>>
BlockedUsersApi::getblockedUsers(bool paginate, bool loadMore,
                                 std::optional<DocumentSnapshot> userLastDoc) const {
    return readRelationPage(blocksBy(memberId()), "getblockedUsers", loadMore, std::move(userLastDoc),
                            paginate ? std::optional<qint64>(kRelationPageSize) : std::nullopt);
}

QCoro::Task<> BlockedUsersApi::removeBlockedUsers(QList<DocumentSnapshot> *users) const {
    const QList<DocumentSnapshot> made = co_await blocksBy(memberId()).get();
    for (const DocumentSnapshot &block : made) {
        const QString blockedId = block.get(kBlockedUserId).toString();
        users->removeIf([&](const DocumentSnapshot &user) {
            return user.get(UserKeys::kUserId).toString() == blockedId;
        });
    }
}

QCoro::Task<> BlockedUsersApi::deleteBlockedUsers() const {
    return deleteOneByOne(blocksBy(memberId()), QStringLiteral("deleteblockedUsers() -> success"));
}
