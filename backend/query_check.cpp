/*
 * Refuses a query before any engine plans it, throwing StoreError(InvalidArgument) through one
 * helper. It also walks a document's nested maps to find the value at a field path, which the
 * cursor check uses to confirm that every order field is present and comparable.
 */
#include "backend/query_check.h"

#include "backend/store_error.h"

namespace vemora::backend {
namespace {

[[noreturn]] void invalid(const std::string &message) {
    throw StoreError(StoreError::Code::InvalidArgument, message);
}

void checkUsable(const FieldPath &field) {
    for (const auto &segment : field.segments())
        for (const char c : segment)
            if (c == '"' || c == '\'' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
                invalid("the field path \"" + field.dotted() +
                        "\" cannot be used in a query (quotes, backslashes and control characters)");
}

void checkComparable(const Value &value) {
    if (value.isSentinel())
        invalid("server timestamps, increments and field deletes cannot be compared in a query");
}

} // namespace

const Value *fieldIn(const Map &data, const FieldPath &field) {
    const Map *map = &data;
    const Value *value = nullptr;
    for (const auto &segment : field.segments()) {
        if (!map)
            return nullptr;
        const auto it = map->find(segment);
        if (it == map->end())
            return nullptr;
        value = &it->second;
        // The walk descends only through maps: a non-map value ends the walk with nullptr if a
        // segment follows, yet is the result at the last segment. For a.b with a = 5, the lookup
        // of b returns nullptr.
        map = value->getIf<Map>();
    }
    return value;
}

void checkQuery(const Query &query) {
    if (query.limit && *query.limit < 0)
        invalid("a query limit cannot be negative");
    for (const auto &filter : query.equalities) {
        checkUsable(filter.field);
        checkComparable(filter.value);
    }
    for (const auto &order : query.orderBy)
        checkUsable(order.field);
    if (!query.startAfter)
        return;
    const DocumentSnapshot &cursor = *query.startAfter;
    if (!(cursor.path.parent() == query.collection))
        invalid("the start-after document " + cursor.path.str() + " is not in the collection " +
                query.collection.str());
    if (!cursor.exists)
        invalid("the start-after document " + cursor.path.str() + " does not exist");
    // Each order field must resolve in the cursor's data and must not be a sentinel, so the
    // planner can read its value unchecked.
    for (const auto &order : query.orderBy) {
        const Value *value = fieldIn(cursor.data, order.field);
        if (!value)
            invalid("the start-after document " + cursor.path.str() + " has no field \"" +
                    order.field.dotted() + "\"");
        checkComparable(*value);
    }
}

} // namespace vemora::backend
