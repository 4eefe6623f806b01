/*
 * Creates the single process-wide database handle on first use, with one channel for calls and one
 * for event streams.
 */
#include "app/platform/document_database.h"

#include "common/channel_names.h"

DocumentDatabase::DocumentDatabase()
    : m_channel(QString::fromLatin1(vemora::channels::kDocumentDatabase))
    , m_events(QString::fromLatin1(vemora::channels::kDocumentDatabaseEvents)) {}

DocumentDatabase &DocumentDatabase::instance() {
    static DocumentDatabase database;
    return database;
}
