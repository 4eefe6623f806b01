#include "app/platform/document_database.h"

#include "common/channel_names.h"

DocumentDatabase::DocumentDatabase()
    : channel_(QString::fromLatin1(vemora::channels::kDocumentDatabase))
    , events_(QString::fromLatin1(vemora::channels::kDocumentDatabaseEvents)) {}

DocumentDatabase &DocumentDatabase::instance() {
    static DocumentDatabase database;
    return database;
}
