/*
 * Turns the write-only values of a write into plain values and applies updates to a document. A
 * server timestamp becomes the commit time, an increment is added to the field's current number,
 * and a field delete removes the named field. resolve() does this over nested maps and lists and
 * refuses write-only values where they cannot stand. checkUpdate() validates a list of field
 * changes without any document, using the same placement rules and the encoder's checks;
 * applyUpdate() walks each path into a document read from storage. needsCommitTime() says whether
 * a set's data holds a server timestamp in its maps.
 */
#include "backend/document_patch.h"

#include "backend/document_json.h"
#include "backend/store_error.h"

#include <algorithm>
#include <limits>

namespace vemora::backend {
namespace {

[[noreturn]] void invalid(const std::string &message) {
    throw StoreError(StoreError::Code::InvalidArgument, message);
}

// Integer plus integer saturates at the int64 bounds instead of wrapping, so a current INT64_MAX
// incremented by 1 stays INT64_MAX. A double on either side gives a double, so 3 incremented by
// 0.5 gives 3.5. A missing or non-numeric current counts as 0.
Value incremented(const Value *current, const Increment &increment) {
    const auto *currentInt = current ? current->getIf<std::int64_t>() : nullptr;
    const auto *currentDouble = current ? current->getIf<double>() : nullptr;
    if (const auto *by = std::get_if<std::int64_t>(&increment.by)) {
        if (currentDouble)
            return *currentDouble + static_cast<double>(*by);
        const std::int64_t base = currentInt ? *currentInt : 0;
        std::int64_t sum = 0;
        if (__builtin_add_overflow(base, *by, &sum))
            return *by > 0 ? std::numeric_limits<std::int64_t>::max()
                           : std::numeric_limits<std::int64_t>::min();
        return sum;
    }
    const double by = std::get<double>(increment.by);
    return (currentInt ? static_cast<double>(*currentInt) : currentDouble ? *currentDouble : 0.0) + by;
}

// `current` is what the field held before the write (none for a set or an add).
Value resolve(const Value &value, const Value *current, Timestamp commitTime, bool insideList) {
    // Only the top-level value gets `current`: entries of nested maps and list items get none, so
    // an increment of 2 inside a map being set yields 2.
    if (value.isSentinel() && insideList)
        invalid("server timestamps, increments and field deletes cannot be inside a list");
    if (value.is<ServerTimestamp>())
        return commitTime;
    if (const auto *increment = value.getIf<Increment>())
        return incremented(current, *increment);
    if (value.is<FieldDelete>())
        invalid("a field delete is only allowed as an updated field");
    // Maps and lists are rebuilt so that write-only values at any depth are resolved; other values
    // are returned unchanged.
    if (const auto *map = value.getIf<Map>()) {
        Map out;
        for (const auto &[key, item] : *map)
            out.emplace(key, resolve(item, nullptr, commitTime, false));
        return out;
    }
    if (const auto *list = value.getIf<List>()) {
        List out;
        out.reserve(list->size());
        for (const auto &item : *list)
            out.push_back(resolve(item, nullptr, commitTime, true));
        return out;
    }
    return value;
}

// Checks a value for misplaced write-only values without building anything.
void check(const Value &value, bool top) {
    // Mirrors resolve()'s placement rules. `top` is true only for the value of an updated field
    // itself, where a field delete is allowed.
    if (value.is<FieldDelete>() && !top)
        invalid("a field delete is only allowed as an updated field");
    if (const auto *map = value.getIf<Map>())
        for (const auto &[key, item] : *map)
            check(item, false);
    if (const auto *list = value.getIf<List>()) {
        for (const auto &item : *list) {
            // A write-only value as a list item is refused, even in a list at the top.
            if (item.isSentinel())
                invalid("server timestamps, increments and field deletes cannot be inside a list");
            check(item, false);
        }
    }
}

// The value of an updated field at its place in a document of its own, as the store will hold it.
Map placed(const FieldPath &path, const Value &value) {
    // Path a.b with value 5 gives {a: {b: 5}}, so DocumentJson::check() sees the value where it
    // will be stored and at the depth it will have. A server timestamp is resolved to a default
    // Timestamp only to pass the checks, and an increment counts from no current value.
    const auto &segments = path.segments();
    Value inner = resolve(value, nullptr, Timestamp{}, false);
    for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment)
        inner = Map{{*segment, std::move(inner)}};
    return std::move(inner.get<Map>());
}

// True when `a` is a prefix of `b` or equal to it. Segments are compared whole, so a is a prefix
// of a.b while ab is not.
bool isPrefix(const FieldPath &a, const FieldPath &b) {
    const auto &x = a.segments();
    const auto &y = b.segments();
    return x.size() <= y.size() && std::equal(x.begin(), x.end(), y.begin());
}

} // namespace

// Resolves every write-only value of a set's whole data against `commitTime`; increments count
// from 0, as there is no current field.
Map DocumentPatch::resolved(const Map &data, Timestamp commitTime) {
    return std::move(resolve(Value(data), nullptr, commitTime, false).get<Map>());
}

void DocumentPatch::checkUpdate(const FieldChanges &fields) {
    if (fields.empty())
        invalid("an update names no field");
    // Each pair is compared both ways as j runs over all fields. So a.b before a is caught as well
    // as a before a.b, and a path named twice counts as overlapping.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        check(fields[i].second, true);
        // Checked here, apart from the document they go into: the fields the update leaves are written
        // back as they were read.
        if (!fields[i].second.is<FieldDelete>())
            DocumentJson::check(placed(fields[i].first, fields[i].second));
        for (std::size_t j = 0; j < fields.size(); ++j)
            if (i != j && isPrefix(fields[i].first, fields[j].first))
                invalid("the updated fields \"" + fields[i].first.dotted() + "\" and \"" +
                        fields[j].first.dotted() + "\" overlap");
    }
}

// For each field, walks the path's segments except the last, creating missing maps and replacing a
// non-map value on the way with an empty map. Setting a.b when a holds 5 leaves a as {b: ...}. A
// delete never creates anything and is skipped when the path does not lead to a map.
void DocumentPatch::applyUpdate(Map &document, const FieldChanges &fields, Timestamp commitTime) {
    for (const auto &[path, value] : fields) {
        const auto &segments = path.segments();
        Map *map = &document;
        bool reachable = true;
        for (std::size_t i = 0; i + 1 < segments.size() && reachable; ++i) {
            auto it = map->find(segments[i]);
            if (value.is<FieldDelete>() && (it == map->end() || !it->second.is<Map>())) {
                reachable = false; // nothing there to delete
                break;
            }
            if (it == map->end())
                it = map->emplace(segments[i], Map{}).first;
            else if (!it->second.is<Map>())
                it->second = Map{};
            map = &it->second.get<Map>();
        }
        if (!reachable)
            continue;
        const std::string &key = segments.back();
        if (value.is<FieldDelete>()) {
            map->erase(key);
            continue;
        }
        const auto it = map->find(key);
        // When the field has a current value, an increment adds to it.
        Value next = resolve(value, it == map->end() ? nullptr : &it->second, commitTime, false);
        map->insert_or_assign(key, std::move(next));
    }
}

// Looks through the entries of nested maps at any depth for a server timestamp, so a caller knows
// whether a commit time is needed.
bool DocumentPatch::needsCommitTime(const Map &data) {
    return std::any_of(data.begin(), data.end(), [](const auto &entry) {
        const Map *inner = entry.second.template getIf<Map>();
        return entry.second.template is<ServerTimestamp>() || (inner && needsCommitTime(*inner));
    });
}

} // namespace vemora::backend
