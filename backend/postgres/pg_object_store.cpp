/*
 * Keeps objects as rows of the server's objects table, keyed by path, with each read or change a
 * single statement over the store's connection. Building a store opens the schema first, then
 * reads the store id from objects_identity to make the address prefix. Both steps must finish
 * before the ObjectStore base is built, so the public constructor delegates to one that takes an
 * already opened connection.
 */
#include "backend/postgres/pg_object_store.h"

#include "backend/postgres/pg_schema.h"
#include "backend/postgres/pg_tables.h"

namespace vemora::backend {
namespace {

std::unique_ptr<PgConnection> opened(const ServerAddress &address) {
    auto connection = std::make_unique<PgConnection>(address);
    pg_schema::open(*connection);
    return connection;
}

// Reads the one id row that the schema's setup inserts. No row means the table was emptied, which
// is reported as DataLoss; no new id is made in its place.
std::string storeId(PgConnection &connection) {
    const PgResult id = connection.exec("SELECT id FROM objects_identity LIMIT 1");
    if (id.rows() != 1)
        throw StoreError(StoreError::Code::DataLoss, "the objects on the cloud server " +
                                                         connection.address().describe() +
                                                         " have no store id (objects_identity is empty)");
    return std::string(id.text(0, 0));
}

} // namespace

ServerObjectStore::ServerObjectStore(const ServerAddress &address)
    : ServerObjectStore(opened(address)) {}

ServerObjectStore::ServerObjectStore(std::unique_ptr<PgConnection> connection)
    : ObjectStore(std::string(scheme) + storeId(*connection) + "/")
    , _connection(std::move(connection)) {}

void ServerObjectStore::write(const std::string &path, std::string_view bytes) {
    // An upsert: a second write to the same path replaces its bytes, and repeating the statement
    // leaves the same row.
    runAgainWhenLost(*_connection,
                     "INSERT INTO objects(path, bytes) VALUES ($1, $2) "
                     "ON CONFLICT (path) DO UPDATE SET bytes = excluded.bytes",
                     PgParams().text(path).bytes(bytes));
}

bool ServerObjectStore::contains(const std::string &path) const {
    return runAgainWhenLost(*_connection, "SELECT 1 FROM objects WHERE path = $1", PgParams().text(path))
               .rows() == 1;
}

std::optional<std::string> ServerObjectStore::bytesAt(const std::string &path) const {
    // Binary results make text(0, 0) give the bytea's raw bytes, not its escaped text form. The
    // string is built with the view's length, so zero bytes inside it are kept.
    const PgResult found = runAgainWhenLost(*_connection, "SELECT bytes FROM objects WHERE path = $1",
                                            PgParams().text(path), PgFormat::Binary);
    if (found.rows() != 1)
        return std::nullopt;
    return std::string(found.text(0, 0));
}

bool ServerObjectStore::erase(const std::string &path) {
    // True only when a row was removed; a missing path gives false.
    return runAgainWhenLost(*_connection, "DELETE FROM objects WHERE path = $1", PgParams().text(path))
               .affected() == 1;
}

} // namespace vemora::backend
