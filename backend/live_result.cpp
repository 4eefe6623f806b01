/*
 * Keeps a live query's ordered result and records the steps that turn each previous result into
 * the next. Cells compare as SQLite orders them, column by column with each column's direction,
 * and placeOf binary-searches the kept keys with that order. apply moves, inserts or removes one
 * document, refusing when the limit hides the outcome; replace diffs a fresh reading against the
 * old result. Every step points at a snapshot kept alive by the ResultDelivery or by the new
 * document list.
 */
#include "backend/live_result.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace vemora::backend {
namespace {

// SQLite's order of storage classes: NULL, then numbers, then text.
int storageClass(const SqlValue &value) {
    if (std::holds_alternative<std::nullptr_t>(value))
        return 0;
    if (std::holds_alternative<std::string>(value))
        return 2;
    // Integers and doubles share class 1 and are compared with each other.
    return 1;
}

template <typename T> int sign(const T &a, const T &b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An integer against a double exactly, as SQLite compares them (no rounding of large integers).
int compareMixed(std::int64_t i, double r) {
    // A double below -2^63, or at 2^63 and above, lies outside every int64, so the answer needs no
    // cast that would overflow.
    if (r < -9223372036854775808.0)
        return 1;
    if (r >= 9223372036854775808.0)
        return -1;
    // The integer parts decide first: 2^53+1 against 2^53 answers 1, where casting the integer to
    // double would call them equal. With equal parts, 3 against 3.5 compares 3.0 with 3.5 and
    // gives -1.
    const auto truncated = static_cast<std::int64_t>(r);
    if (i != truncated)
        return sign(i, truncated);
    return sign(static_cast<double>(i), r);
}

int compareValues(const SqlValue &a, const SqlValue &b) {
    const int classA = storageClass(a);
    const int classB = storageClass(b);
    if (classA != classB)
        return sign(classA, classB);
    if (classA == 0)
        return 0;
    if (classA == 2) // the BINARY collation: bytes, then length
        return sign(std::get<std::string>(a).compare(std::get<std::string>(b)), 0);
    const auto *integerA = std::get_if<std::int64_t>(&a);
    const auto *integerB = std::get_if<std::int64_t>(&b);
    if (integerA && integerB)
        return sign(*integerA, *integerB);
    if (integerA)
        return compareMixed(*integerA, std::get<double>(b));
    if (integerB)
        return -compareMixed(*integerB, std::get<double>(a));
    return sign(std::get<double>(a), std::get<double>(b));
}

} // namespace

LiveResult::LiveResult(std::vector<bool> descending, std::optional<std::int64_t> limit)
    : _descending(std::move(descending)) {
    if (limit)
        _limit = static_cast<std::size_t>(*limit);
}

int LiveResult::compare(const SortKey &a, const SortKey &b) const {
    // The first unequal column decides, flipped for a descending one; both keys and _descending
    // need one entry per column.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (const int order = compareValues(a[i], b[i]); order != 0)
            return _descending[i] ? -order : order;
    return 0;
}

std::size_t LiveResult::placeOf(const SortKey &key, std::size_t skip) const {
    // Binary search over the documents as if the one at `skip` were already taken out.
    const auto at = [&](std::size_t place) { return place < skip ? place : place + 1; };
    std::size_t low = 0;
    std::size_t high = _keys.size() - (skip < _keys.size() ? 1 : 0);
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (compare(_keys[at(middle)], key) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// A linear scan by path string.
std::optional<std::size_t> LiveResult::indexOf(const DocumentPath &path) const {
    for (std::size_t i = 0; i < _documents.size(); ++i)
        if (_documents[i].path.str() == path.str())
            return i;
    return std::nullopt;
}

bool LiveResult::apply(const DocumentPath &path, std::optional<KeyedDocument> now, ResultDelivery &delivery) {
    const std::optional<std::size_t> old = indexOf(path);
    if (!old && !now)
        return true;
    // Full: a limit is set and reached, so unread documents may lie past it.
    const bool full = _limit && _documents.size() >= *_limit;
    if (old && now) {
        if (_documents[*old] == now->document)
            return true;
        const bool samePlace = compare(_keys[*old], now->key) == 0;
        const std::size_t place = samePlace ? *old : placeOf(now->key, *old);
        // With limit 3 and [a,b,c], b now sorting after c lands at 2, and a document beyond the
        // limit might sort before it.
        if (full && !samePlace && place + 1 == _documents.size())
            return false;
        const auto from = static_cast<std::ptrdiff_t>(*old);
        const auto to = static_cast<std::ptrdiff_t>(place);
        if (to < from) {
            std::rotate(_documents.begin() + to, _documents.begin() + from, _documents.begin() + from + 1);
            std::rotate(_keys.begin() + to, _keys.begin() + from, _keys.begin() + from + 1);
        } else if (to > from) {
            std::rotate(_documents.begin() + from, _documents.begin() + from + 1,
                        _documents.begin() + to + 1);
            std::rotate(_keys.begin() + from, _keys.begin() + from + 1, _keys.begin() + to + 1);
        }
        _documents[place] = now->document;
        _keys[place] = std::move(now->key);
        // The deque keeps held snapshots at their addresses as more are pushed, so each step's
        // pointer stays valid.
        delivery.held.push_back(std::move(now->document));
        delivery.changes.push_back({DocumentChange::Type::Modified, *old, place, &delivery.held.back()});
        return true;
    }
    if (old) {
        if (full)
            return false; // what comes after the limit may enter now
        delivery.held.push_back(std::move(_documents[*old]));
        _documents.erase(_documents.begin() + static_cast<std::ptrdiff_t>(*old));
        _keys.erase(_keys.begin() + static_cast<std::ptrdiff_t>(*old));
        delivery.changes.push_back({DocumentChange::Type::Removed, *old, 0, &delivery.held.back()});
        return true;
    }
    const std::size_t place = placeOf(now->key, _keys.size());
    if (full && place == _documents.size())
        return true; // beyond the limit
    _documents.insert(_documents.begin() + static_cast<std::ptrdiff_t>(place), now->document);
    _keys.insert(_keys.begin() + static_cast<std::ptrdiff_t>(place), std::move(now->key));
    delivery.held.push_back(std::move(now->document));
    delivery.changes.push_back({DocumentChange::Type::Added, 0, place, &delivery.held.back()});
    // Limit 3 and [a,b,d] with c inserted at 2 gives [a,b,c,d]; d is pushed out as index 3 of the
    // list as it then stands.
    if (_limit && _documents.size() > *_limit) {
        delivery.held.push_back(std::move(_documents.back()));
        _documents.pop_back();
        _keys.pop_back();
        delivery.changes.push_back(
            {DocumentChange::Type::Removed, _documents.size(), 0, &delivery.held.back()});
    }
    return true;
}

void LiveResult::replace(std::vector<KeyedDocument> fresh, ResultDelivery &delivery) {
    std::vector<DocumentSnapshot> old = std::exchange(_documents, {});
    _documents.reserve(fresh.size()); // its addresses are the ones the steps point to
    _keys.clear();
    _keys.reserve(fresh.size());
    std::unordered_map<std::string_view, std::size_t> freshPlace;
    for (KeyedDocument &keyed : fresh) {
        _documents.push_back(std::move(keyed.document));
        _keys.push_back(std::move(keyed.key));
    }
    for (std::size_t i = 0; i < _documents.size(); ++i)
        freshPlace.emplace(_documents[i].path.str(), i);

    // Out first (each at its index once those before it are out), then each fresh document in turn put at
    // its place: `kept` follows the list step by step, as indexes into `old` (`added` for the new ones,
    // which only ever stand before the place being filled).
    constexpr std::size_t added = static_cast<std::size_t>(-1);
    std::vector<std::size_t> kept;
    // Each Removed index counts only the documents kept before it: old [a,b,c] with only b kept
    // removes a at 0 and c at 1.
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (freshPlace.contains(old[i].path.str()))
            kept.push_back(i);
        else
            delivery.changes.push_back({DocumentChange::Type::Removed, kept.size(), 0, &old[i]});
    }
    for (std::size_t i = 0; i < _documents.size(); ++i) {
        const DocumentSnapshot &document = _documents[i];
        // A path already in place yields a step only when its content changed.
        if (i < kept.size() && old[kept[i]].path.str() == document.path.str()) {
            if (!(old[kept[i]] == document))
                delivery.changes.push_back({DocumentChange::Type::Modified, i, i, &document});
            continue;
        }
        const auto begin = kept.begin() + static_cast<std::ptrdiff_t>(i);
        const auto found = std::find_if(begin, kept.end(), [&](std::size_t index) {
            return old[index].path.str() == document.path.str();
        });
        // Otherwise the old document moves to i from its index in the list as it stands: kept
        // paths [x,y] against fresh [y,x] move y from 1 to 0, leaving x in place.
        if (found == kept.end()) {
            kept.insert(begin, added);
            delivery.changes.push_back({DocumentChange::Type::Added, 0, i, &document});
        } else {
            delivery.changes.push_back({DocumentChange::Type::Modified,
                                        static_cast<std::size_t>(found - kept.begin()), i, &document});
            std::rotate(begin, found, found + 1);
        }
    }
    // Moved, not copied, so the Removed steps' pointers into old stay valid.
    delivery.previous = std::move(old);
}

} // namespace vemora::backend
