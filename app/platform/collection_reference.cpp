/*
 * Builds document references under a collection path and adds documents through the process's
 * DocumentDatabase; no call here checks that the path or the id is well formed.
 */
#include "app/platform/collection_reference.h"

#include "app/platform/channel_reply.h"
#include "app/platform/document_database.h"
#include "app/platform/document_reference.h"
#include "common/cloud_protocol.h"

using namespace vemora::cloud;

DocumentReference CollectionReference::doc(const QString &id) const {
    return DocumentReference(m_collectionPath + QLatin1Char('/') + id);
}

DocumentReference CollectionReference::doc() const {
    // The id is made locally, so nothing reaches the database until the returned reference is
    // written.
    return doc(vemora::cloud::generatedId());
}

QCoro::Task<DocumentReference> CollectionReference::add(const QVariantMap &data) const {
    return convertReply(DocumentDatabase::instance().call(
                            method::kAdd, {{key::kCollection, m_collectionPath}, {key::kData, data}}),
                        [](const QVariant &path) { return DocumentReference(path.toString()); });
}
