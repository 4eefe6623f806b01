#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vemora::backend {

// Stored objects (pictures), in a folder or on the cloud server, behind one set of address rules.
//
// An object path is a slash path of non-empty segments ("profile/abc/photo.jpg"), none "." or "..",
// without backslashes or control characters.
//
// A download address is the store's address prefix followed by the object path, every byte outside
// A-Z a-z 0-9 - . _ ~ / percent-encoded. Only addresses under this store's prefix are accepted back.
class ObjectStore {
public:
    virtual ~ObjectStore() = default;
    ObjectStore(const ObjectStore &) = delete;
    ObjectStore &operator=(const ObjectStore &) = delete;

    // What every download address of this store starts with, ending in "/".
    const std::string &addressPrefix() const { return _prefix; }

    // Stores `bytes` at `path`, replacing an object already there (readers never see half an object),
    // and gives the download address. Throws StoreError: InvalidArgument for a bad path, Unavailable
    // when the object cannot be written.
    std::string put(std::string_view path, std::string_view bytes);
    // The download address of `path` (StoreError NotFound when nothing is stored there).
    std::string downloadAddress(std::string_view path) const;
    // The object path an address names. Throws StoreError(InvalidArgument) for an address that is not
    // one of this store's.
    std::string pathOf(std::string_view address) const;
    // Throws StoreError: InvalidArgument for a foreign address, NotFound when no object is stored there.
    std::string read(std::string_view address) const;
    // Throws like read().
    void remove(std::string_view address);

protected:
    explicit ObjectStore(std::string addressPrefix)
        : _prefix(std::move(addressPrefix)) {}

    // Each is given a path that the rules above have accepted.
    virtual void write(const std::string &path, std::string_view bytes) = 0;
    virtual bool contains(const std::string &path) const = 0;
    virtual std::optional<std::string> bytesAt(const std::string &path) const = 0;
    // False when nothing was stored there.
    virtual bool erase(const std::string &path) = 0;

    // Throws StoreError(InvalidArgument) for a path the rules refuse.
    static void checkPath(std::string_view path);
    static std::string percentEncoded(std::string_view text);

private:
    std::string _prefix;
};

} // namespace vemora::backend
