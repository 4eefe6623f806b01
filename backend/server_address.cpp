#include "backend/server_address.h"

#include "backend/store_error.h"

#include <libpq-fe.h>

#include <memory>

namespace vemora::backend {
namespace {

[[noreturn]] void invalid(const std::string &why) {
    throw StoreError(StoreError::Code::InvalidArgument, "the cloud server address " + why);
}

constexpr const char *encodingHint =
    "; its user and password must be percent-encoded (@ as %40, / as %2F, : as %3A, % as %25)";

// Whether libpq complains of an option it does not know. Its complaint quotes the option's name, which
// for an address whose password holds an unencoded '?' or '=' is part of the password, and its other
// complaints quote the address itself: nothing of any complaint is passed on.
bool namesUnknownOption(const std::string &complaint) {
    return complaint.starts_with("invalid URI query parameter:") ||
           complaint.starts_with("invalid connection option");
}

// An unencoded @ or / in the user or password makes libpq take part of them for a host, a port or the
// database, which messages then show: a host or database holding an @, or a port that is not a number,
// means the address was not split as its writer meant.
bool splitCleanly(const std::string &host, const std::string &port, const std::string &database) {
    const bool portsAreNumbers = port.find_first_not_of("0123456789,") == std::string::npos;
    return portsAreNumbers && host.find('@') == std::string::npos && database.find('@') == std::string::npos;
}

void blot(std::string &message, const std::string &secret) {
    if (secret.empty())
        return;
    for (auto at = message.find(secret); at != std::string::npos; at = message.find(secret, at))
        message.replace(at, secret.size(), "***");
}

} // namespace

bool ServerAddress::looksLikeServerAddress(const std::string &text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

ServerAddress::ServerAddress(std::string uri)
    : _uri(std::move(uri)) {
    if (!looksLikeServerAddress(_uri))
        invalid("must start with postgresql:// or postgres://");
    // libpq's own reading, so that percent escapes, several hosts and options mean what they will mean to
    // the connection.
    char *complaint = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(_uri.c_str(), &complaint), &PQconninfoFree);
    const bool unknownOption = namesUnknownOption(complaint ? complaint : "");
    PQfreemem(complaint);
    if (!options && unknownOption)
        invalid(std::string("has an option that does not exist") + encodingHint);
    if (!options)
        invalid(std::string("cannot be read as a postgresql:// address") + encodingHint);
    std::string host, port, database, user;
    for (const PQconninfoOption *option = options.get(); option->keyword; ++option) {
        if (!option->val)
            continue;
        const std::string keyword = option->keyword;
        if (keyword == "host" || keyword == "hostaddr")
            host = host.empty() ? option->val : host;
        else if (keyword == "port")
            port = option->val;
        else if (keyword == "dbname")
            database = option->val;
        else if (keyword == "user")
            user = option->val;
        else if (keyword == "password")
            _password = option->val;
        else if (keyword == "options")
            _options = option->val;
    }
    if (!splitCleanly(host, port, database))
        invalid(std::string("cannot be read cleanly") + encodingHint);
    _description = (host.empty() ? "localhost" : host) + ":" + (port.empty() ? "5432" : port) + "/" +
                   (database.empty() ? user : database);
}

std::string ServerAddress::redact(std::string message) const {
    blot(message, _uri);
    blot(message, _password);
    return message;
}

} // namespace vemora::backend
