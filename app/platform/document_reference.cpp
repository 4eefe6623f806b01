/*
 * Turns a slash path into database calls: each operation sends the path, plus data where needed,
 * through DocumentDatabase, and the reply becomes a snapshot or ends in a task with no result.
 */
#include "app/platform/document_reference.h"

#include "app/platform/channel_reply.h"
#include "app/platform/collection_reference.h"
#include "app/platform/document_database.h"
#include "common/cloud_protocol.h"

using namespace vemora::cloud;

CollectionReference DocumentReference::parent() const {
    // Drops the last segment: "Users/abc" gives "Users" and "Connections/a/Conversations/b" gives
    // "Connections/a/Conversations".
    return CollectionReference(m_path.section(QLatin1Char('/'), 0, -2));
}

CollectionReference DocumentReference::collection(const QString &id) const {
    // The id is appended as given, so nothing here confirms that it is a single segment.
    return CollectionReference(m_path + QLatin1Char('/') + id);
}

QCoro::Task<DocumentSnapshot> DocumentReference::get() const {
    return convertReply(DocumentDatabase::instance().call(method::kGet, {{key::kPath, m_path}}),
                        &DocumentSnapshot::fromMessage);
}

QCoro::Task<> DocumentReference::set(const QVariantMap &data) const {
    return ignoreReply(
        DocumentDatabase::instance().call(method::kSet, {{key::kPath, m_path}, {key::kData, data}}));
}

QCoro::Task<> DocumentReference::update(const QVariantMap &fields) const {
    return ignoreReply(
        DocumentDatabase::instance().call(method::kUpdate, {{key::kPath, m_path}, {key::kData, fields}}));
}

QCoro::Task<> DocumentReference::remove() const {
    return ignoreReply(DocumentDatabase::instance().call(method::kDelete, {{key::kPath, m_path}}));
}

engine::EventSubscription DocumentReference::snapshots(SnapshotCallback onSnapshot,
                                                       ErrorCallback onError) const {
    // Each event is parsed with DocumentSnapshot::fromMessage before the callback sees it; errors
    // go straight to onError, and no completion handler is set.
    return DocumentDatabase::instance().watch(
        {{key::kKind, key::kKindDocument}, {key::kPath, m_path}},
        {.onEvent = [onSnapshot = std::move(onSnapshot)](
                        const QVariant &event) { onSnapshot(DocumentSnapshot::fromMessage(event)); },
         .onError = std::move(onError),
         .onDone = {}});
}
