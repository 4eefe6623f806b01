#pragma once

#include "backend/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemora::backend {

// The stored form of document data: JSON text that SQLite's JSON functions (and someone at the sqlite3
// prompt) can read and change.
//   null, true/false, texts, lists and maps as in JSON;
//   integers as JSON integers ("5"), doubles always with a point or an exponent ("5.0", "1e+300");
//   timestamps as {"$timestamp":{"seconds":S,"nanos":N}};
//   geo points as {"$geopoint":{"latitude":LAT,"longitude":LNG}};
//   a map key starting with "$" is stored with one more "$" in front, so it cannot look like the above.
class DocumentJson {
public:
    // Throws StoreError(InvalidArgument) for values that cannot be stored: write-only values, doubles that
    // are not finite, texts or keys that are not UTF-8, empty keys, out-of-range timestamps or points.
    //
    // Doubles are written in their shortest form ("1e+18"), or with `Plain` without an exponent
    // ("1000000000000000000.0"): a reader that keeps numbers as decimals (a jsonb column) would otherwise
    // take an integral double written with an exponent for an integer.
    enum class Doubles { Shortest, Plain };
    // `Stored` is for a document read back with decodeMap() and changed by an update whose own values
    // check() has passed: what another program wrote there (a text that is not UTF-8, an empty key, a
    // point out of range) is written back as it was read, so that an update never fails on a field it
    // does not name. Doubles that are not finite are refused all the same, as JSON has no form for them.
    enum class Origin { New, Stored };
    static std::string encode(const Map &data, Doubles doubles = Doubles::Shortest,
                              Origin origin = Origin::New);
    // Throws as encode() does for `data`, which it does not keep.
    static void check(const Map &data);
    // The number of entries of each map of a document, in the order the maps open.
    using Shape = std::vector<std::uint32_t>;

    // Throws StoreError(DataLoss) for text that is not a stored document. With `shape`, each map is first
    // given room for as many entries as the map in its place had in the document decoded before with the
    // same `shape`, which is then set to this document's: the documents of one result mostly look alike,
    // and a map made at its size costs one allocation, where one that grows costs several and moves its
    // entries each time.
    static Map decodeMap(std::string_view json, Shape *shape = nullptr);
    // The same for a row of a result, or nothing when its text is not a readable stored document, which
    // is said once on the standard error. A result leaves such a row out: another program may have written
    // it in any shape, and the rows beside it still read.
    static std::optional<Map> decodeRow(const std::string &path, std::string_view json,
                                        Shape *shape = nullptr);
};

} // namespace vemora::backend
