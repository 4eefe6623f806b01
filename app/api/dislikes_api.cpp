/*
 * Dislike operations on the same relation helpers as blocks, with the member's own counter
 * following the dislikes the member gives. The toggle and the single removal are started with
 * unawaited and return at once, so their outcome is known only through `onResult` or the log. The
 * list and bulk deletions are tasks that the caller awaits.
 */
#include "app/api/dislikes_api.h"

#include "app/api/bulk_delete.h"
#include "app/api/relation_page.h"
#include "app/toolkit/core/async.h"

using vemora::toolkit::unawaited;

namespace {

// Names the lines of a dislike's removal.
constexpr char kRemoval[] = "deleteDislike";

} // namespace

void DislikesApi::dislikeUser(const QString &otherUserId, std::function<void(bool)> onResult) const {
    // Bundles the operation's name, how to add, the success line, how to remove and the
    // already-disliked text; toggleRelation chooses between them. The lambdas copy otherUserId
    // because the work outlives this call.
    RelationToggle toggle{
        "dislikeUser",
        [otherUserId] { return saveRelation(kRelation, otherUserId); },
        QStringLiteral("dislikeUser() -> success"),
        [otherUserId] { return removeReportedRelation(kRelation, otherUserId, kRemoval); },
        QStringLiteral("You already disliked the user"),
    };
    unawaited(toggleRelation(kRelation, otherUserId, std::move(toggle), std::move(onResult)));
}

void DislikesApi::deleteDislikedUser(const QString &otherUserId) const {
    // Uses the same kRemoval name as the toggle's removal, so both removals log under one name.
    unawaited(removeReportedRelation(kRelation, otherUserId, kRemoval));
}

QCoro::Task<QList<DocumentSnapshot>>
DislikesApi::getDislikedUsers(bool paginate, bool loadMore,
                              std::optional<DocumentSnapshot> userLastDoc) const {
    return readRelationPage(relationsMade(kRelation), "getDislikedUsers", loadMore, std::move(userLastDoc),
                            paginate ? std::optional<qint64>(kRelationPageSize) : std::nullopt);
}

QCoro::Task<> DislikesApi::deleteDislikedUsers() const {
    return deleteOneByOne(relationsMade(kRelation), QStringLiteral("deleteDislikedUsers() -> deleted"));
}

QCoro::Task<> DislikesApi::deleteDislikedMeUsers() const {
    // relationsReceived picks dislikes other members gave this member, the reverse of
    // relationsMade above.
    return deleteOneByOne(relationsReceived(kRelation), QStringLiteral("deleteDislikedMeUsers() -> deleted"));
}
