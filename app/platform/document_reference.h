#pragma once

#include "app/platform/document_snapshot.h"
#include "engine/event_channel.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <functional>

class CollectionReference;

// A document by its slash path ("Users/abc", "Connections/a/Conversations/b"). Its sub-collections
// exist whether or not the document itself was ever written.
class DocumentReference {
public:
    using SnapshotCallback = std::function<void(const DocumentSnapshot &snapshot)>;
    using ErrorCallback = std::function<void(const engine::PlatformException &error)>;

    explicit DocumentReference(QString path)
        : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    QString id() const { return m_path.section(QLatin1Char('/'), -1); }
    CollectionReference parent() const;
    CollectionReference collection(const QString &id) const;

    // A missing document gives a snapshot that does not exist.
    QCoro::Task<DocumentSnapshot> get() const;
    // Replaces the whole document, creating it when missing.
    QCoro::Task<> set(const QVariantMap &data) const;
    // Changes the named fields (keys may be dotted paths); fails with "not-found" on a missing document.
    QCoro::Task<> update(const QVariantMap &fields) const;
    // Deleting a missing document is not an error.
    QCoro::Task<> remove() const;
    // The document now and after every change to it, until the subscription ends.
    [[nodiscard]] engine::EventSubscription snapshots(SnapshotCallback onSnapshot,
                                                      ErrorCallback onError) const;

private:
    QString m_path;
};
