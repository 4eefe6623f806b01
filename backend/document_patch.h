#pragma once

#include "backend/field_path.h"
#include "backend/value.h"

#include <utility>
#include <vector>

namespace vemora::backend {

using FieldChanges = std::vector<std::pair<FieldPath, Value>>;

// Turns what a write asks for into the data to store: write-only values are replaced (server timestamps
// by the commit time, increments by the sum) and updates are applied field by field.
class DocumentPatch {
public:
    // The data of a set or an add. Throws StoreError(InvalidArgument) for a field delete or a write-only
    // value inside a list.
    static Map resolved(const Map &data, Timestamp commitTime);
    // Throws StoreError(InvalidArgument) when two paths name the same field or one lies inside the other,
    // when a value holds a misplaced write-only value, or when a field or its value is one that
    // DocumentJson::encode() refuses. Called before anything is written.
    static void checkUpdate(const FieldChanges &fields);
    // True when `data` holds a server timestamp, whose commit time a store then has to ask its clock for.
    static bool needsCommitTime(const Map &data);
    static void applyUpdate(Map &document, const FieldChanges &fields, Timestamp commitTime);
};

} // namespace vemora::backend
