#pragma once

#include "app/platform/document_reference.h"
#include "app/platform/query.h"

#include <QCoroTask>
#include <QString>

#include <functional>

// A collection of one-way relations between members (likes, dislikes, visits, blocks): one document per
// relation, naming the member it points at and the member who made it, stamped with the server's time;
// and a counter on one of the two members' documents that follows the relations.
struct RelationCollection {
    // Whose member document holds the counter.
    enum class CounterHolder { maker, target };

    const char *name;
    const char *targetKey;
    const char *makerKey;
    const char *counter;
    CounterHolder counterHolder;
};

// The relations the signed-in member made, and those made to the member.
Query relationsMade(const RelationCollection &relation);
Query relationsReceived(const RelationCollection &relation);
// The relations `makerId` made to `targetId`.
Query relationsBetween(const RelationCollection &relation, const QString &makerId, const QString &targetId);

// Starts moving the counter of the relation between the two members by `by`; does not wait for it.
void moveCounter(const RelationCollection &relation, const QString &makerId, const QString &targetId,
                 qint64 by);
// Adds the signed-in member's relation to `targetId`.
QCoro::Task<DocumentReference> addRelation(const RelationCollection &relation, const QString &targetId);
// Adds the signed-in member's relation to `targetId` and, once it is stored, raises the counter by one.
// Failures are passed on.
QCoro::Task<> saveRelation(RelationCollection relation, QString targetId);

// Deletes the first of the signed-in member's relations to `targetId` and then, with `lowerCounter`,
// lowers the counter by one. Gives whether there was one; failures are passed on.
QCoro::Task<bool> removeFirstRelation(RelationCollection relation, QString targetId, bool lowerCounter);
// removeFirstRelation, lowering the counter, with its outcome logged under `operation`:
// "<operation>() -> success", "<operation>() -> doc does not exists" or the error, which is passed on.
QCoro::Task<> removeLoggedRelation(RelationCollection relation, QString targetId, const char *operation);
// The same, for work nobody waits for: a logged failure ends there.
QCoro::Task<> removeReportedRelation(RelationCollection relation, QString targetId, const char *operation);

// The two branches of a toggle: the work each starts and the line each logs. `operation` names the
// failure line.
struct RelationToggle {
    const char *operation;
    std::function<QCoro::Task<>()> add;
    QString addedLine;
    std::function<QCoro::Task<>()> remove;
    QString removedLine;
};

// Reads whether the signed-in member holds the relation to `targetId`, tells `onResult` whether it is
// being added, then starts that branch's work and logs its line. A failure is logged; `onResult` is not
// called when the read fails.
QCoro::Task<> toggleRelation(RelationCollection relation, QString targetId, RelationToggle toggle,
                             std::function<void(bool)> onResult);
