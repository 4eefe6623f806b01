#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemora::backend {

// A path to a field inside a document: map keys from the top, e.g. "user_geo_point.geohash".
// Segments are non-empty; keys containing a dot can only be named by building from segments.
class FieldPath {
public:
    // "a.b.c"; throws StoreError(InvalidArgument) on an empty path or an empty segment.
    static FieldPath parse(std::string_view dotted);
    // Throws StoreError(InvalidArgument) when there is no segment or a segment is empty.
    explicit FieldPath(std::vector<std::string> segments);

    const std::vector<std::string> &segments() const { return _segments; }
    std::string dotted() const;

    auto operator<=>(const FieldPath &) const = default;

private:
    std::vector<std::string> _segments;
};

} // namespace vemora::backend
