#include "backend/folder_object_store.h"

#include "backend/store_error.h"

#include <fstream>
#include <random>
#include <system_error>

#include <sys/stat.h>

namespace vemora::backend {
namespace {

std::filesystem::path madeFolder(const std::filesystem::path &folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::path canonical;
    if (!error)
        canonical = std::filesystem::canonical(folder, error);
    if (error)
        throw StoreError(StoreError::Code::Unavailable,
                         "cannot create the storage folder " + folder.string() + ": " + error.message());
    return canonical;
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

FolderObjectStore::FolderObjectStore(const std::filesystem::path &folder)
    : FolderObjectStore(Made{madeFolder(folder)}) {}

FolderObjectStore::FolderObjectStore(Made made)
    : ObjectStore("file://" + percentEncoded(made.canonicalFolder.string()) + "/")
    , _folder(std::move(made.canonicalFolder))
    , _identity(Identity::of(_folder)) {}

std::optional<FolderObjectStore::Identity>
FolderObjectStore::Identity::of(const std::filesystem::path &folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return std::nullopt;
    return Identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

void FolderObjectStore::requireFolderUnmoved() const {
    // Writing on would make the folder again, or write into another one, where nobody looks.
    const std::optional<Identity> now = Identity::of(_folder);
    if (!now || now != _identity)
        throw UnusableStoreError(StoreError::Code::Unavailable,
                                 "the storage folder " + _folder.string() +
                                     " was removed or replaced while in use; nothing more is stored there");
}

std::filesystem::path FolderObjectStore::fileOf(const std::string &path) const {
    // The folder is canonical and the path holds neither "." nor "..", so without links on the way the
    // file lies inside the folder.
    std::filesystem::path file = _folder;
    for (const std::filesystem::path &segment : std::filesystem::path(path)) {
        file /= segment;
        std::error_code error;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, error)))
            throw StoreError(StoreError::Code::InvalidArgument,
                             "the object path " + path + " leads out of the storage folder");
    }
    return file;
}

void FolderObjectStore::write(const std::string &path, std::string_view bytes) {
    requireFolderUnmoved();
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
                         "cannot store the object " + path + ": " + error.message());
    }
}

bool FolderObjectStore::contains(const std::string &path) const {
    return std::filesystem::is_regular_file(fileOf(path));
}

std::optional<std::string> FolderObjectStore::bytesAt(const std::string &path) const {
    const std::filesystem::path file = fileOf(path);
    std::ifstream in(file, std::ios::binary);
    if (!in || !std::filesystem::is_regular_file(file))
        return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool FolderObjectStore::erase(const std::string &path) {
    const std::filesystem::path file = fileOf(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    if (!std::filesystem::remove(file, error) || error)
        throw StoreError(StoreError::Code::Unavailable,
                         "cannot delete the object " + path + ": " + error.message());
    // Nothing stays behind that is named after whose objects they were, such as a deleted member.
    removeEmptyFolders(file, _folder);
    return true;
}

} // namespace vemora::backend
