#pragma once

#include "app/platform/query.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

class DocumentReference;

// A collection by its slash path ("Users", "Messages/a/b"); as a query it gives all its documents.
class CollectionReference : public Query {
public:
    explicit CollectionReference(QString path)
        : Query(std::move(path)) {}

    const QString &path() const { return m_collectionPath; }
    QString id() const { return m_collectionPath.section(QLatin1Char('/'), -1); }

    // The document with this id in the collection.
    DocumentReference doc(const QString &id) const;
    // A document with a new generated id, not yet written.
    DocumentReference doc() const;
    // Stores `data` under an id the database generates.
    QCoro::Task<DocumentReference> add(const QVariantMap &data) const;
};
