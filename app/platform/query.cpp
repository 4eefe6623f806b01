/*
 * Builds query descriptions as values and sends them to the document database, either once (get,
 * count) or as a live watch. Every builder copies the query and changes the copy, and toMessage
 * turns the result into the map that each call sends. For live queries a shared list of the
 * current result is kept across events: a full list replaces it, and a map of change steps is
 * applied to it in order, so the callback receives the whole result each time.
 */
#include "app/platform/query.h"

#include "app/platform/channel_reply.h"
#include "app/platform/document_database.h"
#include "common/cloud_protocol.h"

using namespace vemora::cloud;

Query Query::where(const QString &field, const QVariant &isEqualTo) const {
    Query next = *this;
    // Conditions accumulate in call order; where(a).where(b) sends both.
    next.m_where.append(QVariantMap{{key::kField, field}, {key::kValue, isEqualTo}});
    return next;
}

Query Query::orderBy(const QString &field, bool descending) const {
    Query next = *this;
    next.m_orderBy.append(QVariantMap{{key::kField, field}, {key::kDescending, descending}});
    return next;
}

Query Query::startAfterDocument(const DocumentSnapshot &snapshot) const {
    Query next = *this;
    next.m_startAfter = snapshot.toMessage();
    return next;
}

Query Query::limit(qint64 count) const {
    Query next = *this;
    // A later limit replaces an earlier one, unlike where and orderBy, which accumulate.
    next.m_limit = count;
    return next;
}

QVariantMap Query::toMessage() const {
    QVariantMap message{
        {key::kCollection, m_collectionPath}, {key::kWhere, m_where}, {key::kOrderBy, m_orderBy}};
    if (m_startAfter)
        message.insert(key::kStartAfter, *m_startAfter);
    // Tests whether a limit was set, not its value, so limit(0) still sends a limit of 0.
    if (m_limit)
        message.insert(key::kLimit, *m_limit);
    return message;
}

QCoro::Task<QList<DocumentSnapshot>> Query::get() const {
    return convertReply(DocumentDatabase::instance().call(method::kQuery, {{key::kQuery, toMessage()}}),
                        &DocumentSnapshot::listFromMessage);
}

QCoro::Task<qint64> Query::count() const {
    return convertReply(DocumentDatabase::instance().call(method::kCount, {{key::kQuery, toMessage()}}),
                        [](const QVariant &count) { return count.toLongLong(); });
}

namespace {

DocumentChange::Type changeType(const QString &name) {
    if (name == QLatin1StringView(key::kChangeRemoved))
        return DocumentChange::Type::removed;
    if (name == QLatin1StringView(key::kChangeModified))
        return DocumentChange::Type::modified;
    // Any other name, including a missing one, counts as added.
    return DocumentChange::Type::added;
}

// Applies the event's steps to `current` and gives them with their documents.
QList<DocumentChange> applyChanges(QList<DocumentSnapshot> &current, const QVariantList &steps) {
    QList<DocumentChange> changes;
    changes.reserve(steps.size());
    for (const QVariant &item : steps) {
        const QVariantMap step = item.toMap();
        DocumentChange change{.type = changeType(step.value(key::kChangeType).toString()),
                              .oldIndex = -1,
                              .newIndex = -1,
                              .document = {}};
        // Example: on [A, B, C], modified with oldIndex 0 and newIndex 2 takes A out, leaving [B,
        // C], then inserts the new A at 2, giving [B, C, A].
        if (change.type != DocumentChange::Type::added) {
            change.oldIndex = step.value(key::kOldIndex).toLongLong();
            // For removed, this taken snapshot is the reported document; for modified, it is
            // replaced next by the new version.
            change.document = current.takeAt(change.oldIndex);
        }
        if (change.type != DocumentChange::Type::removed) {
            change.newIndex = step.value(key::kNewIndex).toLongLong();
            change.document = DocumentSnapshot::fromMessage(step.value(key::kDocument));
            current.insert(change.newIndex, change.document);
        }
        changes.append(std::move(change));
    }
    return changes;
}

} // namespace

engine::EventSubscription Query::snapshotChanges(ChangesCallback onChanges, ErrorCallback onError) const {
    // Shared by every event of this subscription, so each set of steps is applied to the result
    // left by the previous event.
    auto current = std::make_shared<QList<DocumentSnapshot>>();
    return DocumentDatabase::instance().watch(
        {{key::kKind, key::kKindQuery}, {key::kQuery, toMessage()}},
        {.onEvent =
             [current, onChanges = std::move(onChanges)](const QVariant &event) {
                 // A listener may cancel its own subscription, and with it this function and its list.
                 const auto list = current;
                 const auto listener = onChanges;
                 // A map carries change steps; anything else is read as a full result list.
                 if (event.typeId() == QMetaType::QVariantMap) {
                     const QList<DocumentChange> changes =
                         applyChanges(*list, event.toMap().value(key::kChanges).toList());
                     listener(*list, changes);
                     return;
                 }
                 *list = DocumentSnapshot::listFromMessage(event);
                 QList<DocumentChange> changes;
                 changes.reserve(list->size());
                 for (qsizetype i = 0; i < list->size(); ++i)
                     changes.append({.type = DocumentChange::Type::added,
                                     .oldIndex = -1,
                                     .newIndex = i,
                                     .document = list->at(i)});
                 listener(*list, changes);
             },
         .onError = std::move(onError),
         .onDone = {}});
}

engine::EventSubscription Query::snapshots(ResultsCallback onResults, ErrorCallback onError) const {
    // Wraps the changes callback and drops the steps, so the results still come from one kept list
    // per subscription.
    return snapshotChanges(
        [onResults = std::move(onResults)](const QList<DocumentSnapshot> &results,
                                           const QList<DocumentChange> &) { onResults(results); },
        std::move(onError));
}
