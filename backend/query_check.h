#pragma once

#include "backend/field_path.h"
#include "backend/query.h"
#include "backend/value.h"

namespace vemora::backend {

// What every engine refuses before it plans a query, with StoreError(InvalidArgument): a write-only value
// in a filter or cursor, a field path that cannot be used in a query (quotes, backslashes and control
// characters, which the engines would have to write into their index definitions), a cursor from another
// collection, missing, or without the order fields, a negative limit.
void checkQuery(const Query &query);

// The value at `field` in `data`, or nullptr when a segment is missing or passes through a non-map.
const Value *fieldIn(const Map &data, const FieldPath &field);

} // namespace vemora::backend
