/*
 * Builds field paths from a dotted string or from ready segments. parse() splits on every dot and
 * leaves the checks to the constructor, throwing again with the whole dotted text in the message.
 * A key containing a dot can therefore come only through the segment constructor.
 */
#include "backend/field_path.h"

#include "backend/store_error.h"

namespace vemora::backend {

FieldPath FieldPath::parse(std::string_view dotted) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = dotted.find('.', start);
        // Every dot splits, so "a..b", ".a", "a." and "" each give an empty segment, which the
        // constructor refuses.
        segments.emplace_back(
            dotted.substr(start, dot == std::string_view::npos ? dotted.npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    try {
        return FieldPath(std::move(segments));
    } catch (const StoreError &) {
        throw StoreError(StoreError::Code::InvalidArgument,
                         "invalid field path \"" + std::string(dotted) + "\"");
    }
}

FieldPath::FieldPath(std::vector<std::string> segments)
    : _segments(std::move(segments)) {
    // Only the segment constructor can be given no segments; parse() always makes at least one.
    if (_segments.empty())
        throw StoreError(StoreError::Code::InvalidArgument, "invalid field path: no field named");
    for (const auto &segment : _segments)
        if (segment.empty())
            throw StoreError(StoreError::Code::InvalidArgument, "invalid field path \"" + dotted() + "\"");
}

std::string FieldPath::dotted() const {
    std::string out;
    for (const auto &segment : _segments) {
        if (!out.empty())
            out += '.';
        out += segment;
    }
    return out;
}

} // namespace vemora::backend
