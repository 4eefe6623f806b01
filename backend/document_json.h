#pragma once

#include "backend/value.h"

#include <string>
#include <string_view>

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
    static std::string encode(const Map &data);
    // Throws StoreError(DataLoss) for text that is not a stored document.
    static Map decodeMap(std::string_view json);
};

} // namespace vemora::backend
