#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemora::backend {

class DocumentPath;

// Slash paths: a collection has an odd number of segments ("Users", "Messages/a/b"), a document an even
// number ("Users/x", "Connections/a/Conversations/b"). Segments are non-empty and are neither "." nor
// "..". Sub-collections may sit under documents that were never written.

class CollectionPath {
public:
    // Throws StoreError(InvalidArgument) for a malformed path or a document path.
    static CollectionPath parse(std::string_view path);

    const std::string &str() const { return _path; }
    // The last segment.
    std::string id() const;
    // Throws StoreError(InvalidArgument) for an invalid id.
    DocumentPath document(std::string_view id) const;

    auto operator<=>(const CollectionPath &) const = default;

private:
    explicit CollectionPath(std::string path)
        : _path(std::move(path)) {}
    friend class DocumentPath;
    std::string _path;
};

class DocumentPath {
public:
    // Throws StoreError(InvalidArgument) for a malformed path or a collection path.
    static DocumentPath parse(std::string_view path);

    const std::string &str() const { return _path; }
    // The last segment, the document id.
    std::string id() const;
    CollectionPath parent() const;
    // Throws StoreError(InvalidArgument) for an invalid collection id.
    CollectionPath collection(std::string_view id) const;

    auto operator<=>(const DocumentPath &) const = default;

private:
    explicit DocumentPath(std::string path)
        : _path(std::move(path)) {}
    friend class CollectionPath;
    std::string _path;
};

} // namespace vemora::backend
