/*
 * Shared steps for each kind of member-to-member relation that a RelationCollection describes:
 * queries by maker, by target or by both, adding or removing one relation document, and moving the
 * counter kept on one member's document. The writing tasks read memberId before their first wait,
 * so the counter moves for the member who started the work. The removal helpers are layered:
 * removeFirstRelation does the work, removeLoggedRelation logs and rethrows, and
 * removeReportedRelation swallows the failure. toggleRelation reads first, then starts the add or
 * remove branch without waiting for it.
 */
#include "app/api/relation_collection.h"

#include "app/api/operation_log.h"
#include "app/api/signed_in_member.h"
#include "app/datas/document_keys.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/toolkit/core/async.h"

using vemora::toolkit::unawaited;

namespace {

CollectionReference documentsOf(const RelationCollection &relation) {
    return DocumentDatabase::instance().collection(relation.name);
}

} // namespace

Query relationsMade(const RelationCollection &relation) {
    return documentsOf(relation).where(relation.makerKey, memberId());
}

Query relationsReceived(const RelationCollection &relation) {
    return documentsOf(relation).where(relation.targetKey, memberId());
}

Query relationsBetween(const RelationCollection &relation, const QString &makerId, const QString &targetId) {
    // Both fields must match. Every matching document is returned, and removeFirstRelation deletes
    // only the first of them.
    return documentsOf(relation).where(relation.targetKey, targetId).where(relation.makerKey, makerId);
}

void moveCounter(const RelationCollection &relation, const QString &makerId, const QString &targetId,
                 qint64 by) {
    // The reference binds to whichever id holds the counter; with CounterHolder::maker, makerId's
    // document moves.
    const QString &holder =
        relation.counterHolder == RelationCollection::CounterHolder::maker ? makerId : targetId;
    // Sent as an increment of the stored field, not as a value computed here.
    UserModel::instance().updateUserData({{relation.counter, FieldValue::increment(by)}}, holder);
}

QCoro::Task<DocumentReference> addRelation(const RelationCollection &relation, const QString &targetId) {
    return documentsOf(relation).add({{relation.targetKey, targetId},
                                      {relation.makerKey, memberId()},
                                      {DocumentKeys::kTimestamp, FieldValue::serverTimestamp()}});
}

QCoro::Task<> saveRelation(RelationCollection relation, QString targetId) {
    // Read before the wait, so the counter moves for the maker even if the signed-in member
    // changes in the meantime.
    const QString makerId = memberId();
    co_await addRelation(relation, targetId);
    // Reached only after the add succeeded; a failed add throws past this line and leaves the
    // counter alone.
    moveCounter(relation, makerId, targetId, 1);
}

QCoro::Task<bool> removeFirstRelation(RelationCollection relation, QString targetId, bool lowerCounter) {
    const QString makerId = memberId();
    // No match returns false without touching the counter.
    const QList<DocumentSnapshot> found = co_await relationsBetween(relation, makerId, targetId).get();
    if (found.isEmpty())
        co_return false;
    // Only the first match is deleted; any others stay for later calls.
    co_await found.first().reference().remove();
    if (lowerCounter)
        moveCounter(relation, makerId, targetId, -1);
    co_return true;
}

QCoro::Task<> removeLoggedRelation(RelationCollection relation, QString targetId, const char *operation) {
    const QString name = QString::fromLatin1(operation);
    try {
        QCoro::Task<bool> removal = removeFirstRelation(relation, targetId, true);
        const bool removed = co_await std::move(removal);
        OperationLog::line(
            name + (removed ? QStringLiteral("() -> success") : QStringLiteral("() -> doc does not exists")));
    } catch (const std::exception &failure) {
        OperationLog::error(operation, failure);
        // Rethrown after logging, so awaiting callers still see the failure.
        throw;
    }
}

QCoro::Task<> removeReportedRelation(RelationCollection relation, QString targetId, const char *operation) {
    try {
        // Each std::exception reaching here has already been logged by removeLoggedRelation, so it
        // stops here.
        QCoro::Task<> removal = removeLoggedRelation(std::move(relation), std::move(targetId), operation);
        co_await std::move(removal);
    } catch (const std::exception &) {
        // Logged where it failed; nobody waits for this work.
    }
}

QCoro::Task<> toggleRelation(RelationCollection relation, QString targetId, RelationToggle toggle,
                             std::function<void(bool)> onResult) {
    try {
        const QList<DocumentSnapshot> existing =
            co_await relationsBetween(relation, memberId(), targetId).get();
        // An empty read means there is no relation, so this toggle adds one; any match means it
        // removes.
        const bool adding = existing.isEmpty();
        // Called before the branch starts, so the caller can show the new state right away.
        onResult(adding);
        // The branch is started but not awaited, so a failure inside it later does not reach this
        // catch.
        unawaited(adding ? toggle.add() : toggle.remove());
        // Logged as soon as the branch is started, not when it finishes.
        OperationLog::line(adding ? toggle.addedLine : toggle.removedLine);
    } catch (const std::exception &failure) {
        // If the read failed, onResult was never called.
        OperationLog::error(toggle.operation, failure);
    }
}
