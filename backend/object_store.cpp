/*
 * Holds the address rules that every object store shares. Object paths are checked before any
 * backend call, download addresses are the prefix plus the percent-encoded path, and an address is
 * decoded and checked again before it names a path. put, downloadAddress, read and remove wrap the
 * protected write, contains, bytesAt and erase, turning a missing object into StoreError NotFound.
 */
#include "backend/object_store.h"

#include "backend/store_error.h"

namespace vemora::backend {
namespace {

[[noreturn]] void invalid(const std::string &message) {
    throw StoreError(StoreError::Code::InvalidArgument, message);
}

[[noreturn]] void missing(std::string_view address) {
    throw StoreError(StoreError::Code::NotFound, "no object at " + std::string(address));
}

bool unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

std::string percentDecoded(std::string_view s) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // A '%' needs two hex digits of either case after it, so a trailing "%4" or "%" is
        // refused.
        const int high = i + 2 < s.size() ? digit(s[i + 1]) : -1;
        const int low = i + 2 < s.size() ? digit(s[i + 2]) : -1;
        if (high < 0 || low < 0)
            invalid("malformed download address");
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

} // namespace

void ObjectStore::checkPath(std::string_view path) {
    std::string quoted = "\"";
    quoted.append(path).append("\"");
    if (path.empty())
        invalid("an empty object path");
    std::size_t start = 0;
    // Running until start equals the size makes a trailing slash yield a final empty segment, so
    // "a/", "/a" and "a//b" are all refused.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..")
            invalid("malformed object path " + quoted);
        start = slash + 1;
    }
    for (const char c : path)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20)
            invalid("malformed object path " + quoted);
}

std::string ObjectStore::percentEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        if (unreserved(c)) {
            out += c;
        } else {
            // Bytes are encoded as unsigned values in uppercase hex: a space becomes %20.
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

std::string ObjectStore::put(std::string_view path, std::string_view bytes) {
    checkPath(path);
    const std::string checked(path);
    // The path is checked before write, so backends only receive accepted paths.
    write(checked, bytes);
    return _prefix + percentEncoded(checked);
}

std::string ObjectStore::downloadAddress(std::string_view path) const {
    checkPath(path);
    const std::string checked(path);
    if (!contains(checked))
        throw StoreError(StoreError::Code::NotFound, "no object stored at " + checked);
    return _prefix + percentEncoded(checked);
}

std::string ObjectStore::pathOf(std::string_view address) const {
    if (!address.starts_with(_prefix))
        invalid("not a download address of this store: " + std::string(address));
    // Checking the decoded path refuses addresses that hide a bad path in escapes, such as %2E%2E
    // for "..". Decoding also accepts lowercase hex, so more than one address can name a path.
    const std::string path = percentDecoded(address.substr(_prefix.size()));
    try {
        checkPath(path);
    } catch (const StoreError &) {
        invalid("not a download address of this store: " + std::string(address));
    }
    return path;
}

std::string ObjectStore::read(std::string_view address) const {
    std::optional<std::string> bytes = bytesAt(pathOf(address));
    if (!bytes)
        missing(address);
    return std::move(*bytes);
}

void ObjectStore::remove(std::string_view address) {
    if (!erase(pathOf(address)))
        missing(address);
}

} // namespace vemora::backend
