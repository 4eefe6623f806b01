#include "backend/object_store.h"

#include "backend/store_error.h"

#include <fstream>
#include <random>
#include <system_error>

namespace vemora::backend {
namespace {

constexpr std::string_view scheme = "file://";

[[noreturn]] void invalid(const std::string &message) {
    throw StoreError(StoreError::Code::InvalidArgument, message);
}

void checkPath(std::string_view path) {
    std::string quoted = "\"";
    quoted.append(path).append("\"");
    if (path.empty())
        invalid("an empty object path");
    std::size_t start = 0;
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

bool unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

std::string percentEncoded(std::string_view s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : s) {
        if (unreserved(c)) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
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
        const int high = i + 2 < s.size() ? digit(s[i + 1]) : -1;
        const int low = i + 2 < s.size() ? digit(s[i + 2]) : -1;
        if (high < 0 || low < 0)
            invalid("malformed download address");
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Writes `bytes` to `file`, creating its folders. A folder that another process removes between the two,
// as it empties, is made again once.
std::error_code writeFile(const std::filesystem::path &file, std::string_view bytes) {
    std::error_code error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error)
            return error;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out.is_open() && !std::filesystem::is_directory(file.parent_path()))
            continue;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        return out ? std::error_code() : std::make_error_code(std::errc::io_error);
    }
    return std::make_error_code(std::errc::no_such_file_or_directory);
}

// Removes the folders above `file` that are empty, from the nearest up to, but not including, `root`;
// stops at the first that still holds something.
void removeEmptyFolders(const std::filesystem::path &file, const std::filesystem::path &root) {
    std::error_code error;
    for (std::filesystem::path folder = file.parent_path();
         folder != root && folder.native().size() > root.native().size(); folder = folder.parent_path()) {
        if (!std::filesystem::remove(folder, error) || error)
            return;
    }
}

} // namespace

ObjectStore::ObjectStore(const std::filesystem::path &folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error)
        _folder = std::filesystem::canonical(folder, error);
    if (error)
        throw StoreError(StoreError::Code::Unavailable,
                         "cannot create the storage folder " + folder.string() + ": " + error.message());
}

std::filesystem::path ObjectStore::fileOf(std::string_view path) const {
    checkPath(path);
    return _folder / std::filesystem::path(std::string(path));
}

std::string ObjectStore::put(std::string_view path, std::string_view bytes) {
    const std::filesystem::path target = fileOf(path);
    // Written beside the target and renamed over it, so a reader sees the old object or the new one.
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path temporary =
        target.parent_path() / (".upload-" + std::to_string(random()) + ".tmp");
    std::error_code error = writeFile(temporary, bytes);
    if (!error)
        std::filesystem::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw StoreError(StoreError::Code::Unavailable,
                         "cannot store the object " + std::string(path) + ": " + error.message());
    }
    return std::string(scheme) + percentEncoded(target.string());
}

std::string ObjectStore::downloadAddress(std::string_view path) const {
    const std::filesystem::path file = fileOf(path);
    if (!std::filesystem::is_regular_file(file))
        throw StoreError(StoreError::Code::NotFound, "no object stored at " + std::string(path));
    return std::string(scheme) + percentEncoded(file.string());
}

std::string ObjectStore::pathOf(std::string_view address) const {
    const std::string prefix = std::string(scheme) + percentEncoded(_folder.string()) + "/";
    if (!address.starts_with(prefix))
        invalid("not a download address of this store: " + std::string(address));
    const std::string path = percentDecoded(address.substr(prefix.size()));
    try {
        checkPath(path);
    } catch (const StoreError &) {
        invalid("not a download address of this store: " + std::string(address));
    }
    return path;
}

std::string ObjectStore::read(std::string_view address) const {
    const std::filesystem::path file = fileOf(pathOf(address));
    std::ifstream in(file, std::ios::binary);
    if (!in || !std::filesystem::is_regular_file(file))
        throw StoreError(StoreError::Code::NotFound, "no object at " + std::string(address));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ObjectStore::remove(std::string_view address) {
    const std::filesystem::path file = fileOf(pathOf(address));
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw StoreError(StoreError::Code::NotFound, "no object at " + std::string(address));
    if (!std::filesystem::remove(file, error) || error)
        throw StoreError(StoreError::Code::Unavailable,
                         "cannot delete the object at " + std::string(address) + ": " + error.message());
    // Nothing stays behind that is named after whose objects they were, such as a deleted member.
    removeEmptyFolders(file, _folder);
}

} // namespace vemora::backend
