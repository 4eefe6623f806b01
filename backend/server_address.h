#pragma once

#include <string>

namespace vemora::backend {

// Where a deployment's shared cloud runs: a PostgreSQL connection address (postgresql://user:secret@host
// :port/database?sslmode=...). The address carries the credential, so it is a secret: what goes into
// messages and logs is describe(), never the address itself.
class ServerAddress {
public:
    // Throws StoreError(InvalidArgument), without repeating any part of the address, when it does not
    // start with postgresql:// or postgres://, cannot be read as a connection address (naming an option
    // that does not exist), or reads as a host, port or database that an unencoded @ or / in the user or
    // password would give.
    explicit ServerAddress(std::string uri);

    // The whole address, for the connection alone.
    const std::string &uri() const { return _uri; }
    // Host, port and database only, e.g. "db.example.org:5432/vemora".
    const std::string &describe() const { return _description; }
    // The address's own server options (options=...), which the program's come before.
    const std::string &options() const { return _options; }
    // `message` with the address and its password blotted out, for texts that a library wrote.
    std::string redact(std::string message) const;

    bool operator==(const ServerAddress &other) const { return _uri == other._uri; }

    static bool looksLikeServerAddress(const std::string &text);

private:
    std::string _uri;
    std::string _password;
    std::string _options;
    std::string _description;
};

} // namespace vemora::backend
