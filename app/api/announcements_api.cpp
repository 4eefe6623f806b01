/*
 * Reads and writes the announcements collection through the shared DocumentDatabase instance.
 * announcements() builds the newest-first query, and newest() narrows it to one document and reads
 * it once. post() adds a document whose author name is always the fixed team name and whose time
 * is filled in by the server. postedAt() turns a stored post's time field into epoch milliseconds.
 */
#include "app/api/announcements_api.h"

#include "app/datas/document_fields.h"
#include "app/datas/document_keys.h"
#include "app/platform/collection_reference.h"
#include "app/platform/document_database.h"
#include "app/platform/document_reference.h"
#include "app/platform/field_value.h"

using DocumentKeys::kTimestamp;

// Keeps a pointer to the process-wide database, which this object does not own.
AnnouncementsApi::AnnouncementsApi()
    : m_database(&DocumentDatabase::instance()) {}

Query AnnouncementsApi::announcements() const {
    // The second argument puts the latest timestamp first, which is what lets limit(1) in newest()
    // pick the latest post.
    return m_database->collection(kCollection).orderBy(kTimestamp, true);
}

QCoro::Task<std::optional<DocumentSnapshot>> AnnouncementsApi::newest() const {
    QCoro::Task<QList<DocumentSnapshot>> reading = announcements().limit(1).get();
    const QList<DocumentSnapshot> found = co_await std::move(reading);
    // An empty collection gives no post rather than an error.
    if (found.isEmpty())
        co_return std::nullopt;
    co_return found.first();
}

QCoro::Task<> AnnouncementsApi::post(QString type, QString text, QString imageUrl, QString authorId) const {
    QCoro::Task<DocumentReference> adding = m_database->collection(kCollection)
                                                .add({
                                                    {kType, type},
                                                    {kText, text},
                                                    {kImageUrl, imageUrl},
                                                    {kAuthorName, QString::fromLatin1(kTeamName)},
                                                    {kAuthorId, authorId},
                                                    {kTimestamp, FieldValue::serverTimestamp()},
                                                });
    // The new document's reference is dropped; the task completes only when the add has finished,
    // and a failed add reaches the caller.
    co_await std::move(adding);
}

std::optional<qint64> AnnouncementsApi::postedAt(const DocumentSnapshot &post) {
    const std::optional<Timestamp> time = DocumentFields(post.data()).optionalTimestamp(kTimestamp);
    if (!time)
        return std::nullopt;
    return time->millisecondsSinceEpoch();
}
