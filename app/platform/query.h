#pragma once

#include "app/platform/document_change.h"
#include "app/platform/document_snapshot.h"
#include "engine/event_channel.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The documents of one collection that equal the given values, in the given order (then by document
// id), after a document, at most a number of them. Each step gives a new query; a query is a value.
class Query {
public:
    using ResultsCallback = std::function<void(const QList<DocumentSnapshot> &results)>;
    // The whole result and the steps from the previous one (see DocumentChange); on the first call every
    // document is added.
    using ChangesCallback =
        std::function<void(const QList<DocumentSnapshot> &results, const QList<DocumentChange> &changes)>;
    using ErrorCallback = std::function<void(const engine::PlatformException &error)>;

    Query where(const QString &field, const QVariant &isEqualTo) const;
    Query orderBy(const QString &field, bool descending = false) const;
    // Continues after `snapshot`'s position in this query's order.
    Query startAfterDocument(const DocumentSnapshot &snapshot) const;
    Query limit(qint64 count) const;

    QCoro::Task<QList<DocumentSnapshot>> get() const;
    // Counts on the database's side; no document is transferred.
    QCoro::Task<qint64> count() const;
    // A live query: the whole result set at once and again after every change that alters it, until the
    // subscription is cancelled or destroyed.
    [[nodiscard]] engine::EventSubscription snapshots(ResultsCallback onResults, ErrorCallback onError) const;
    // The same with the changes: after the first result only the changed documents travel, and a list
    // that follows the steps updates in time proportional to the change, not to its length.
    [[nodiscard]] engine::EventSubscription snapshotChanges(ChangesCallback onChanges,
                                                            ErrorCallback onError) const;

    QVariantMap toMessage() const;

protected:
    explicit Query(QString collectionPath)
        : m_collectionPath(std::move(collectionPath)) {}

    QString m_collectionPath;

private:
    QVariantList m_where;
    QVariantList m_orderBy;
    std::optional<QVariantMap> m_startAfter;
    std::optional<qint64> m_limit;
};
