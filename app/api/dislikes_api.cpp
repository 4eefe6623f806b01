#include "app/api/dislikes_api.h"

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

CollectionReference dislikes() {
    return DocumentDatabase::instance().collection(DislikesApi::kCollection);
}

// The member's dislikes of `otherUserId`.
Query dislikesOf(const QString &otherUserId) {
    return dislikes()
        .where(DislikesApi::kDislikedUserId, otherUserId)
        .where(DislikesApi::kDislikedByUserId, memberId());
}

void changeOwnTotalDisliked(qint64 by) {
    UserModel::instance().updateUserData({{UserKeys::kTotalDisliked, FieldValue::increment(by)}}, memberId());
}

QVariantMap dislikeDocument(const QString &otherUserId) {
    return {{DislikesApi::kDislikedUserId, otherUserId},
            {DislikesApi::kDislikedByUserId, memberId()},
            {"timestamp", FieldValue::serverTimestamp()}};
}

} // namespace

void DislikesApi::dislikeUser(const QString &otherUserId, std::function<void(bool)> onResult) const {
    unawaited(toggleDislike(otherUserId, std::move(onResult)));
}

QCoro::Task<> DislikesApi::toggleDislike(QString otherUserId, std::function<void(bool)> onResult) {
    try {
        const QList<DocumentSnapshot> existing = co_await dislikesOf(otherUserId).get();
        if (!existing.isEmpty()) {
            onResult(false);
            unawaited(removeDislike(otherUserId));
            OperationLog::line(QStringLiteral("You already disliked the user"));
        } else {
            unawaited(saveDislike(otherUserId));
            onResult(true);
            OperationLog::line(QStringLiteral("dislikeUser() -> success"));
        }
    } catch (const std::exception &failure) {
        OperationLog::error("dislikeUser", failure);
    }
}

QCoro::Task<> DislikesApi::saveDislike(QString otherUserId) {
    co_await dislikes().add(dislikeDocument(otherUserId));
    changeOwnTotalDisliked(1);
}

void DislikesApi::deleteDislikedUser(const QString &otherUserId) const {
    unawaited(removeDislike(otherUserId));
}

QCoro::Task<> DislikesApi::removeDislike(QString otherUserId) {
    try {
        const QList<DocumentSnapshot> found = co_await dislikesOf(otherUserId).get();
        if (found.isEmpty()) {
            OperationLog::line(QStringLiteral("deleteDislike() -> doc does not exists"));
            co_return;
        }
        co_await found.first().reference().remove();
        changeOwnTotalDisliked(-1);
        OperationLog::line(QStringLiteral("deleteDislike() -> success"));
    } catch (const std::exception &failure) {
        OperationLog::error("deleteDislike", failure);
    }
}

QCoro::Task<QList<DocumentSnapshot>>
DislikesApi::getDislikedUsers(bool paginate, bool loadMore,
                              std::optional<DocumentSnapshot> userLastDoc) const {
    return readRelationPage(dislikes().where(kDislikedByUserId, memberId()), "getDislikedUsers", loadMore,
                            std::move(userLastDoc),
                            paginate ? std::optional<qint64>(kRelationPageSize) : std::nullopt);
}

QCoro::Task<> DislikesApi::deleteDislikedUsers() const {
    return deleteOneByOne(dislikes().where(kDislikedByUserId, memberId()),
                          QStringLiteral("deleteDislikedUsers() -> deleted"));
}

QCoro::Task<> DislikesApi::deleteDislikedMeUsers() const {
    return deleteOneByOne(dislikes().where(kDislikedUserId, memberId()),
                          QStringLiteral("deleteDislikedMeUsers() -> deleted"));
}
