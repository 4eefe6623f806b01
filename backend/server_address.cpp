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

// The option libpq names in its complaint about a keyword it does not know. Other complaints quote the
// address or a value from it, which may be part of the password, so nothing of them is passed on.
std::string unknownOption(const std::string &complaint) {
    for (const std::string prefix : {"invalid URI query parameter: \"", "invalid connection option \""}) {
        if (!complaint.starts_with(prefix))
            continue;
        const auto end = complaint.find('"', prefix.size());
        if (end != std::string::npos)
            return complaint.substr(prefix.size(), end - prefix.size());
    }
    return {};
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
    // the connection. Its complaint may quote the address (the password with it), so at most the name of
    // an option it does not know is passed on.
    char *complaint = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(_uri.c_str(), &complaint), &PQconninfoFree);
    const std::string unknown = unknownOption(complaint ? complaint : "");
    PQfreemem(complaint);
    if (!options && !unknown.empty())
        invalid("has an option that does not exist: " + unknown);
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
