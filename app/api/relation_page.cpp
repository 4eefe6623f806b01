/*
 * Builds one page query over relation documents and reads it. Any failure, including a missing
 * cursor, is logged under the caller's operation name and rethrown.
 */
#include "app/api/relation_page.h"

#include "app/datas/document_keys.h"
#include "app/api/operation_log.h"

#include <stdexcept>

namespace {

Query pageQuery(const Query &query, bool loadMore, const std::optional<DocumentSnapshot> &userLastDoc,
                std::optional<qint64> pageSize) {
    // true asks for descending order, which puts the newest timestamps first.
    Query page = query.orderBy(DocumentKeys::kTimestamp, true);
    if (pageSize)
        page = page.limit(*pageSize);
    if (loadMore) {
        // This is thrown inside readRelationPage's try, so a missing cursor is logged and passed
        // on just like a failed read.
        if (!userLastDoc)
            throw std::invalid_argument("loading more needs the last document of the page before");
        // The next page starts just after the last document of the previous one.
        page = page.startAfterDocument(*userLastDoc);
    }
    return page;
}

} // namespace

QCoro::Task<QList<DocumentSnapshot>> readRelationPage(Query query, const char *operation, bool loadMore,
                                                      std::optional<DocumentSnapshot> userLastDoc,
                                                      std::optional<qint64> pageSize) {
    try {
        const Query page = pageQuery(query, loadMore, userLastDoc, pageSize);
        QCoro::Task<QList<DocumentSnapshot>> reading = page.get();
        QList<DocumentSnapshot> documents = co_await std::move(reading);
        co_return documents;
    } catch (const std::exception &failure) {
        OperationLog::error(operation, failure);
        throw;
    }
}
