#pragma once

#include "backend/document_path.h"
#include "backend/document_snapshot.h"
#include "backend/field_path.h"
#include "backend/value.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vemora::backend {

enum class Direction { Ascending, Descending };

struct EqualityFilter {
    FieldPath field;
    Value value;
};

struct Order {
    FieldPath field;
    Direction direction = Direction::Ascending;
};

// What a query asks for: the documents of one collection whose fields equal the given values, in the
// order of `orderBy` and then of the document id (in the direction of the last order, ascending when
// there is none), after the `startAfter` document's position in that order, at most `limit` of them.
// Documents lacking an order or filter field are left out.
//
// Order between types, lowest first: null < booleans (false < true) < numbers (integers and doubles
// together, numerically) < timestamps < texts (by UTF-8 bytes) < geo points (by latitude) < lists <
// maps (lists and maps by their stored text). Values equal in that order tie and fall to the next key.
struct Query {
    CollectionPath collection;
    std::vector<EqualityFilter> equalities;
    std::vector<Order> orderBy;
    // Must be an existing document of the same collection holding every order field.
    std::optional<DocumentSnapshot> startAfter;
    std::optional<std::int64_t> limit;
};

// What decides which index a query reads on a server, whatever its collection, values and limit: its
// equality fields in the order given, its orders, and whether it is a count without a cursor.
struct QueryShape {
    std::vector<FieldPath> equalities;
    std::vector<Order> orderBy;
    bool counting = false;
};

} // namespace vemora::backend
