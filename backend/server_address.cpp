#include "backend/server_address.h"

#include "backend/store_error.h"

#include <libpq-fe.h>

#include <memory>

namespace vemora::backend {
namespace {

[[noreturn]] void invalid(const std::string &why) {
    throw StoreError(StoreError::Code::InvalidArgument, "the cloud server address " + why);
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
    // the connection. Its complaint may quote the address (the password with it), so it is not passed on.
    char *complaint = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(_uri.c_str(), &complaint), &PQconninfoFree);
    PQfreemem(complaint);
    if (!options)
        invalid("cannot be read as a postgresql:// address");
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
    _description = (host.empty() ? "localhost" : host) + ":" + (port.empty() ? "5432" : port) + "/" +
                   (database.empty() ? user : database);
}

std::string ServerAddress::redact(std::string message) const {
    blot(message, _uri);
    blot(message, _password);
    return message;
}

} // namespace vemora::backend
