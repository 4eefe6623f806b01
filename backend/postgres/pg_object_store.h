#pragma once

#include "backend/object_store.h"
#include "backend/postgres/pg_connection.h"

#include <memory>

namespace vemora::backend {

// Objects in a table of the cloud server, each row written whole by one statement. Its download addresses
// are "vemora-object://" + the store's id + "/" + the object path: the id is made once on the server, so
// every program pointing at that server gives and accepts the same addresses, which hold neither the
// server's address nor its credentials.
class ServerObjectStore : public ObjectStore {
public:
    // Opens the cloud's schema (see pg_schema::open()). Throws StoreError(Unavailable) when the server
    // cannot be reached.
    explicit ServerObjectStore(const ServerAddress &address);

    static constexpr std::string_view scheme = "vemora-object://";

private:
    explicit ServerObjectStore(std::unique_ptr<PgConnection> connection);

    void write(const std::string &path, std::string_view bytes) override;
    bool contains(const std::string &path) const override;
    std::optional<std::string> bytesAt(const std::string &path) const override;
    bool erase(const std::string &path) override;

    std::unique_ptr<PgConnection> _connection;
};

} // namespace vemora::backend
