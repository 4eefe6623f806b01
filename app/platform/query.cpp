#include "app/platform/query.h"

#include "app/platform/channel_reply.h"
#include "app/platform/document_database.h"
#include "common/cloud_protocol.h"

using namespace vemora::cloud;

Query Query::where(const QString &field, const QVariant &isEqualTo) const {
    Query next = *this;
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
    next.m_limit = count;
    return next;
}

QVariantMap Query::toMessage() const {
    QVariantMap message{
        {key::kCollection, m_collectionPath}, {key::kWhere, m_where}, {key::kOrderBy, m_orderBy}};
    if (m_startAfter)
        message.insert(key::kStartAfter, *m_startAfter);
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

engine::EventSubscription Query::snapshots(ResultsCallback onResults, ErrorCallback onError) const {
    return DocumentDatabase::instance().watch(
        {{key::kKind, key::kKindQuery}, {key::kQuery, toMessage()}},
        {.onEvent = [onResults = std::move(onResults)](
                        const QVariant &event) { onResults(DocumentSnapshot::listFromMessage(event)); },
         .onError = std::move(onError),
         .onDone = {}});
}
