/*
 * Match documents come in pairs, Connections/{a}/Matches/{b} and its mirror, and each holds only a
 * server timestamp. findMatch reads the member's own copy first and stops silently if it exists.
 * Otherwise a match needs a like between the two in kRelation, and then both copies are written,
 * the member's first. deleteMatch reads both copies before removing them, so one call lowers the
 * like count at most once.
 */
#include "app/api/matches_api.h"

#include "app/datas/document_keys.h"
#include "app/api/likes_api.h"
#include "app/api/operation_log.h"
#include "app/api/signed_in_member.h"
#include "app/datas/user_keys.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/toolkit/core/async.h"

using vemora::toolkit::unawaited;

namespace {

// `Connections/{ownerId}/Matches/{otherId}`.
DocumentReference matchDocument(const QString &ownerId, const QString &otherId) {
    return DocumentDatabase::instance()
        .collection(MatchesApi::kConnections)
        .doc(ownerId)
        .collection(MatchesApi::kMatches)
        .doc(otherId);
}

QVariantMap matchData() {
    return {{DocumentKeys::kTimestamp, FieldValue::serverTimestamp()}};
}

} // namespace

void MatchesApi::checkMatch(std::function<void(bool)> onResult, const QString &otherUserId) const {
    unawaited(findMatch(std::move(onResult), memberId(), otherUserId));
}

QCoro::Task<> MatchesApi::findMatch(std::function<void(bool)> onResult, QString ownId, QString otherUserId) {
    try {
        // Only the member's own copy is checked. If just the other member's copy exists, this path
        // writes both again.
        const DocumentSnapshot existing = co_await matchDocument(ownId, otherUserId).get();
        if (existing.exists())
            co_return;
        const QList<DocumentSnapshot> likedBack =
            co_await relationsBetween(LikesApi::kRelation, otherUserId, ownId).get();
        if (likedBack.isEmpty()) {
            onResult(false);
            co_return;
        }
        // Reported before either write, so the caller hears of the match even when a write then
        // fails; that failure is only logged.
        onResult(true);
        co_await matchDocument(ownId, otherUserId).set(matchData());
        co_await matchDocument(otherUserId, ownId).set(matchData());
    } catch (const std::exception &failure) {
        OperationLog::error("checkMatch", failure);
    }
}

QCoro::Task<> MatchesApi::deleteMatch(QString otherUserId) const {
    const QString member = memberId();
    const DocumentReference mine = matchDocument(member, otherUserId);
    const DocumentReference theirs = matchDocument(otherUserId, member);
    const DocumentSnapshot mineBefore = co_await mine.get();
    const DocumentSnapshot theirsBefore = co_await theirs.get();
    // The decrement is issued before the removals and is not awaited. It lowers the other member's
    // like total.
    if (mineBefore.exists() || theirsBefore.exists())
        UserModel::instance().updateUserData({{UserKeys::kTotalLikes, FieldValue::increment(qint64(-1))}},
                                             otherUserId);
    // Runs even when neither copy existed; with no try here, any failure reaches the awaiting
    // caller.
    co_await mine.remove();
    co_await theirs.remove();
}

QCoro::Task<QList<DocumentSnapshot>> MatchesApi::getMatches() const {
    return DocumentDatabase::instance()
        .collection(kConnections)
        .doc(memberId())
        .collection(kMatches)
        .orderBy(DocumentKeys::kTimestamp, true)
        .get();
}
