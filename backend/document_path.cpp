/*
 * Checks and builds slash paths. segmentCount() splits a path on '/' and checks each piece. The
 * parse functions then take only an odd count for a collection and an even count for a document,
 * throwing StoreError(InvalidArgument) otherwise. A child path is one checked segment appended to
 * its parent. id() and parent() cut the string at its last slash, so they rely on every path being
 * checked when it is made.
 */
#include "backend/document_path.h"

#include "backend/store_error.h"

namespace vemora::backend {
namespace {

bool validSegment(std::string_view segment) {
    if (segment.empty() || segment == "." || segment == "..")
        return false;
    for (const char c : segment)
        if (static_cast<unsigned char>(c) < 0x20 || c == '/')
            return false;
    return true;
}

// The number of segments, or -1 when one of them is malformed.
int segmentCount(std::string_view path) {
    int count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        // With no slash left, the rest of the path is the last segment. An empty path, a leading
        // or trailing slash, or "a//b" gives an empty segment and so -1.
        if (!validSegment(path.substr(start, slash == std::string_view::npos ? path.npos : slash - start)))
            return -1;
        ++count;
        if (slash == std::string_view::npos)
            return count;
        start = slash + 1;
    }
}

[[noreturn]] void fail(const char *what, std::string_view path) {
    throw StoreError(StoreError::Code::InvalidArgument, std::string(what) + " \"" + std::string(path) + "\"");
}

std::string lastSegment(const std::string &path) {
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so a one-segment path such as
    // "Users" is its own id.
    return path.substr(path.rfind('/') + 1);
}

// One allocation for the joined path: a query builds one per document it reads.
std::string joined(const std::string &parent, std::string_view id) {
    std::string path;
    path.reserve(parent.size() + 1 + id.size());
    path.append(parent).append(1, '/').append(id);
    return path;
}

} // namespace

CollectionPath CollectionPath::parse(std::string_view path) {
    const int count = segmentCount(path);
    if (count < 0)
        fail("malformed collection path", path);
    // Example: "Users/x/Posts" has 3 segments and passes; "Users/x" has 2 and is refused.
    if (count % 2 == 0)
        fail("a document path where a collection path is expected:", path);
    return CollectionPath(std::string(path));
}

std::string CollectionPath::id() const {
    return lastSegment(_path);
}

DocumentPath CollectionPath::document(std::string_view id) const {
    if (!validSegment(id))
        fail("invalid document id", id);
    return DocumentPath(joined(_path, id));
}

DocumentPath DocumentPath::parse(std::string_view path) {
    const int count = segmentCount(path);
    if (count < 0)
        fail("malformed document path", path);
    if (count % 2 == 1)
        fail("a collection path where a document path is expected:", path);
    return DocumentPath(std::string(path));
}

std::string DocumentPath::id() const {
    return lastSegment(_path);
}

CollectionPath DocumentPath::parent() const {
    // A checked document path has an even count of at least two segments, so a slash is always
    // found here.
    return CollectionPath(_path.substr(0, _path.rfind('/')));
}

CollectionPath DocumentPath::collection(std::string_view id) const {
    if (!validSegment(id))
        fail("invalid collection id", id);
    return CollectionPath(joined(_path, id));
}

} // namespace vemora::backend
