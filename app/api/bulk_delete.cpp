/*
 * Reads the query once and removes each result in turn. A failed removal stops the loop, leaving
 * the later documents in place, and reaches the caller.
 */
#include "app/api/bulk_delete.h"

#include "app/api/operation_log.h"
#include "app/platform/document_reference.h"

QCoro::Task<> deleteOneByOne(Query query, QString doneLine) {
    const QList<DocumentSnapshot> documents = co_await query.get();
    for (const DocumentSnapshot &document : documents)
        co_await document.reference().remove();
    if (!documents.isEmpty() && !doneLine.isEmpty())
        OperationLog::line(doneLine);
}
