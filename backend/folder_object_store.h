#pragma once

#include "backend/object_store.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vemora::backend {

// Objects as files under one folder, normally <cloud folder>/storage/. Its download addresses are the
// objects' file URLs, "file://" + the folder's absolute path + "/" + the object path, which a network
// image loader reads as they are. Every read, write and deletion stays inside the folder: an object path
// that passes through a symbolic link is refused.
class FolderObjectStore : public ObjectStore {
public:
    // Creates the folder when missing; throws StoreError(Unavailable) when it cannot. Writes throw
    // UnusableStoreError once the folder has been removed or replaced.
    explicit FolderObjectStore(const std::filesystem::path &folder);

    const std::filesystem::path &folder() const { return _folder; }

private:
    struct Made {
        std::filesystem::path canonicalFolder;
    };
    // Tells the folder opened from another made at its path later.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const Identity &) const = default;
        // None when nothing is there.
        static std::optional<Identity> of(const std::filesystem::path &folder);
    };
    // The folder made and named canonically before the address prefix is taken from it.
    explicit FolderObjectStore(Made made);

    void write(const std::string &path, std::string_view bytes) override;
    bool contains(const std::string &path) const override;
    std::optional<std::string> bytesAt(const std::string &path) const override;
    // Deletes the object and then the folders that its deletion leaves empty, up to the store's folder,
    // which stays.
    bool erase(const std::string &path) override;

    // The file of an object path. Throws StoreError(InvalidArgument) when a folder or file on the way
    // is a symbolic link: through one the store would read, write or delete what lies elsewhere.
    std::filesystem::path fileOf(const std::string &path) const;
    void requireFolderUnmoved() const;

    std::filesystem::path _folder;
    std::optional<Identity> _identity;
};

} // namespace vemora::backend
