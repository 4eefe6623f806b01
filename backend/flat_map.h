#pragma once

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace vemora::backend {

// A map kept as one vector of entries sorted by key. Documents are read far more often than they are
// changed, and a document's few dozen fields then cost the few allocations of one growing vector
// instead of one allocation per field.
// Like std::map, it iterates in key order and an insert never replaces an entry already there; unlike
// std::map, an insert or erase moves the entries after it, so iterators and references to entries do
// not survive a change of the map.
template <typename Key, typename T> class FlatMap {
public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<Key, T>;
    using size_type = std::size_t;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    FlatMap() = default;
    // A repeated key keeps its first entry, as in a std::map.
    FlatMap(std::initializer_list<value_type> entries) {
        _entries.reserve(entries.size());
        for (const value_type &entry : entries)
            emplace(entry);
    }

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    size_type size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void reserve(size_type n) { _entries.reserve(n); }
    void clear() { _entries.clear(); }

    template <typename K> iterator find(const K &key) { return found(lowerBound(key), end(), key); }
    template <typename K> const_iterator find(const K &key) const {
        return found(lowerBound(key), end(), key);
    }
    template <typename K> bool contains(const K &key) const { return find(key) != end(); }
    template <typename K> size_type count(const K &key) const { return contains(key) ? 1 : 0; }

    template <typename K> T &at(const K &key) { return checked(find(key), end())->second; }
    template <typename K> const T &at(const K &key) const { return checked(find(key), end())->second; }
    T &operator[](const Key &key) { return try_emplace(key).first->second; }
    T &operator[](Key &&key) { return try_emplace(std::move(key)).first->second; }

    // The entry is made at the end and then moved into place, so entries arriving in key order (as a
    // stored document's do) cost no search and no move.
    template <typename... Args> std::pair<iterator, bool> emplace(Args &&...args) {
        _entries.emplace_back(std::forward<Args>(args)...);
        return placeLast();
    }
    template <typename... Args> iterator emplace_hint(const_iterator, Args &&...args) {
        return emplace(std::forward<Args>(args)...).first;
    }
    template <typename K, typename... Args> std::pair<iterator, bool> try_emplace(K &&key, Args &&...args) {
        const iterator at = lowerBound(key);
        if (at != end() && !(key < at->first))
            return {at, false};
        return {_entries.emplace(at, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                                 std::forward_as_tuple(std::forward<Args>(args)...)),
                true};
    }
    template <typename K, typename V> std::pair<iterator, bool> insert_or_assign(K &&key, V &&value) {
        auto placed = try_emplace(std::forward<K>(key), std::forward<V>(value));
        if (!placed.second)
            placed.first->second = std::forward<V>(value);
        return placed;
    }

    // For a reader of entries in any order (another program's document): appended as they come, then
    // ordered once by order(), in n log n where placing each on arrival would move all those after it.
    // Until then the map is only to be appended to. Of entries with one key, the last appended stays.
    template <typename... Args> value_type &append(Args &&...args) {
        return _entries.emplace_back(std::forward<Args>(args)...);
    }
    void order() {
        const auto unordered = [](const value_type &a, const value_type &b) { return !(a.first < b.first); };
        if (std::adjacent_find(begin(), end(), unordered) == end())
            return; // the usual case: keys written in order
        std::stable_sort(begin(), end(),
                         [](const value_type &a, const value_type &b) { return a.first < b.first; });
        iterator kept = begin();
        for (iterator at = begin(); at != end(); ++kept) {
            iterator next = at + 1;
            while (next != end() && !(at->first < next->first))
                at = next++;
            if (kept != at)
                *kept = std::move(*at);
            at = next;
        }
        _entries.erase(kept, end());
    }

    iterator erase(iterator at) { return _entries.erase(at); }
    iterator erase(const_iterator at) { return _entries.erase(at); }
    template <typename K> size_type erase(const K &key) {
        const iterator at = find(key);
        if (at == end())
            return 0;
        _entries.erase(at);
        return 1;
    }

    bool operator==(const FlatMap &) const = default;

private:
    template <typename K> iterator lowerBound(const K &key) {
        return std::lower_bound(begin(), end(), key,
                                [](const value_type &e, const K &k) { return e.first < k; });
    }
    template <typename K> const_iterator lowerBound(const K &key) const {
        return std::lower_bound(begin(), end(), key,
                                [](const value_type &e, const K &k) { return e.first < k; });
    }
    template <typename It, typename K> static It found(It at, It end, const K &key) {
        return at != end && !(key < at->first) ? at : end;
    }
    template <typename It> static It checked(It at, It end) {
        if (at == end)
            throw std::out_of_range("FlatMap::at: no such key");
        return at;
    }

    // Moves the entry just added at the end to its place, or drops it when its key is already there.
    std::pair<iterator, bool> placeLast() {
        const iterator last = end() - 1;
        if (last == begin() || (last - 1)->first < last->first)
            return {last, true};
        const iterator at = std::lower_bound(begin(), last, last->first,
                                             [](const value_type &e, const Key &k) { return e.first < k; });
        if (!(last->first < at->first)) {
            _entries.pop_back();
            return {at, false};
        }
        std::rotate(at, last, end());
        return {at, true};
    }

    std::vector<value_type> _entries;
};

} // namespace vemora::backend
