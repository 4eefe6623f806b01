#pragma once

#include "backend/flat_map.h"

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vemora::backend {

// A point in time: seconds since 1970-01-01T00:00:00Z and nanoseconds into that second (0..999999999).
struct Timestamp {
    std::int64_t seconds = 0;
    std::int32_t nanos = 0;

    static Timestamp now();
    auto operator<=>(const Timestamp &) const = default;
};

// A geographic point in degrees.
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;

    bool operator==(const GeoPoint &) const = default;
};

// Write-only values: replaced by the store when a write commits, never found in what is read back.
// The commit time of the write.
struct ServerTimestamp {
    bool operator==(const ServerTimestamp &) const = default;
};
// Adds to the number already in the field; a missing or non-numeric field counts as 0. An integer plus an
// integer stays an integer (saturating at the int64 limits); anything with a double gives a double.
struct Increment {
    std::variant<std::int64_t, double> by;

    bool operator==(const Increment &) const = default;
};
// Removes the field (update only).
struct FieldDelete {
    bool operator==(const FieldDelete &) const = default;
};

class Value;
using Map = FlatMap<std::string, Value>;
using List = std::vector<Value>;

// A field value of a document. Integers and doubles are distinct types: 1 and 1.0 are different values
// (they compare equal in query filters and orderings, which look at numbers numerically).
class Value {
public:
    using Storage = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Timestamp, GeoPoint,
                                 List, Map, ServerTimestamp, Increment, FieldDelete>;

    Value()
        : _storage(nullptr) {}
    Value(std::nullptr_t)
        : _storage(nullptr) {}
    Value(bool b)
        : _storage(b) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T i)
        : _storage(static_cast<std::int64_t>(i)) {}
    Value(double d)
        : _storage(d) {}
    Value(std::string s)
        : _storage(std::move(s)) {}
    Value(const char *s)
        : _storage(std::string(s)) {}
    Value(Timestamp t)
        : _storage(t) {}
    Value(GeoPoint g)
        : _storage(g) {}
    Value(List l)
        : _storage(std::move(l)) {}
    Value(Map m)
        : _storage(std::move(m)) {}
    Value(ServerTimestamp s)
        : _storage(s) {}
    Value(Increment i)
        : _storage(i) {}
    Value(FieldDelete d)
        : _storage(d) {}

    const Storage &storage() const { return _storage; }
    Storage &storage() { return _storage; }

    template <typename T> bool is() const { return std::holds_alternative<T>(_storage); }
    // Throws std::bad_variant_access when the value holds another type.
    template <typename T> const T &get() const { return std::get<T>(_storage); }
    template <typename T> T &get() { return std::get<T>(_storage); }
    template <typename T> const T *getIf() const { return std::get_if<T>(&_storage); }
    template <typename T> T *getIf() { return std::get_if<T>(&_storage); }

    // True for the three write-only values.
    bool isSentinel() const;

    bool operator==(const Value &) const = default;

private:
    Storage _storage;
};

} // namespace vemora::backend
