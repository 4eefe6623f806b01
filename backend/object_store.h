#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vemora::backend {

// Stored objects (pictures) as files under one folder, normally <cloud folder>/storage/.
//
// An object path is a slash path of non-empty segments ("profile/abc/photo.jpg"), none "." or "..",
// without backslashes or control characters, so it always stays inside the folder.
//
// A download address is the file URL of the object, "file://" + the folder's absolute path + "/" + the
// object path, every byte outside A-Z a-z 0-9 - . _ ~ / percent-encoded. A network image loader reads it
// as it is; only addresses under this folder are accepted back.
class ObjectStore {
public:
    // Creates the folder when missing; throws StoreError(Unavailable) when it cannot.
    explicit ObjectStore(const std::filesystem::path &folder);

    const std::filesystem::path &folder() const { return _folder; }

    // Stores `bytes` at `path`, replacing an object already there (readers never see half an object),
    // and gives the download address. Throws StoreError: InvalidArgument for a bad path, Unavailable
    // when the file cannot be written.
    std::string put(std::string_view path, std::string_view bytes);
    // The download address of `path` (StoreError NotFound when nothing is stored there).
    std::string downloadAddress(std::string_view path) const;
    // The object path an address names. Throws StoreError(InvalidArgument) for an address that is not
    // one of this store's.
    std::string pathOf(std::string_view address) const;
    // Throws StoreError: InvalidArgument for a foreign address, NotFound when no object is stored there.
    std::string read(std::string_view address) const;
    // Deletes the object and then the folders that its deletion leaves empty, up to the store's folder,
    // which stays.
    void remove(std::string_view address);

private:
    std::filesystem::path fileOf(std::string_view path) const;
    std::filesystem::path _folder;
};

} // namespace vemora::backend
