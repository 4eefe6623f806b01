/*
 * Checks FlatMap against std::map as the reference. A table of entry sequences is run through
 * emplace, and separately through append followed by order(), and the entries and their order must
 * match what std::map ends up holding. The remaining tests cover lookups, assignment through
 * indexing, try_emplace and insert_or_assign, and erasing by key and by position.
 */
#include "backend/flat_map.h"
#include "tests/support/table_cases.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vemora::backend;

namespace {

using vemora::testing::PrintTo;

using Entries = std::vector<std::pair<std::string, int>>;

// One table case: the name that caseName turns into the test name, and the entries in the order
// they arrive.
struct Inserts {
    const char *name;
    Entries added;
};

class FlatMapInserts : public ::testing::TestWithParam<Inserts> {};

// Whatever order entries arrive in, the map holds what a std::map would, in the same order: the first
// entry for a key stays, later ones are dropped.
TEST_P(FlatMapInserts, HoldWhatAStdMapHolds) {
    FlatMap<std::string, int> flat;
    std::map<std::string, int> expected;
    for (const auto &[key, value] : GetParam().added) {
        // On a key already present, std::map's emplace keeps the old value, so both must report
        // false and point at the first value.
        const auto [at, added] = flat.emplace(key, value);
        const bool expectedAdded = expected.emplace(key, value).second;
        EXPECT_EQ(added, expectedAdded) << key;
        EXPECT_EQ(at->first, key);
        EXPECT_EQ(at->second, expected.at(key));
    }
    // Comparing as vectors checks the order of the entries as well as their contents.
    EXPECT_EQ(Entries(flat.begin(), flat.end()), Entries(expected.begin(), expected.end()));
    EXPECT_EQ(flat.size(), expected.size());
}

// Appended in any order and ordered once, as another program's document is read: the last entry for a
// key stays.
TEST_P(FlatMapInserts, AppendedThenOrderedHoldTheLastEntryOfEachKey) {
    FlatMap<std::string, int> flat;
    std::map<std::string, int> expected;
    for (const auto &[key, value] : GetParam().added) {
        // append does no duplicate check, so repeated keys sit side by side until order() runs.
        flat.append(key, value);
        expected.insert_or_assign(key, value);
    }
    // For RepeatedFirst, {a1, b2, a3} must come out as {a3, b2}, the same as insert_or_assign on a
    // std::map.
    flat.order();
    EXPECT_EQ(Entries(flat.begin(), flat.end()), Entries(expected.begin(), expected.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlatMapInserts,
    ::testing::Values(Inserts{"None", {}}, Inserts{"InKeyOrder", {{"a", 1}, {"b", 2}, {"c", 3}}},
                      Inserts{"Reversed", {{"c", 3}, {"b", 2}, {"a", 1}}},
                      Inserts{"Interleaved", {{"m", 1}, {"a", 2}, {"z", 3}, {"k", 4}}},
                      Inserts{"RepeatedLast", {{"a", 1}, {"b", 2}, {"b", 3}}},
                      Inserts{"RepeatedFirst", {{"a", 1}, {"b", 2}, {"a", 3}}},
                      Inserts{"RepeatedThrice", {{"b", 1}, {"a", 2}, {"b", 3}, {"b", 4}, {"a", 5}}},
                      Inserts{"LongKeys", {{"a key longer than fifteen", 1}, {"another long key here", 2}}}),
    vemora::testing::caseName);

TEST(FlatMap, FindsCountsAndAtsOnlyWhatIsThere) {
    // The second "a" entry is dropped because the first entry for a key stays, so find("a") gives
    // 1, not 9.
    const FlatMap<std::string, int> map{{"b", 2}, {"a", 1}, {"a", 9}};
    EXPECT_EQ(map.find("a")->second, 1);
    EXPECT_EQ(map.find("c"), map.end());
    EXPECT_EQ(map.find(""), map.end());
    EXPECT_TRUE(map.contains("b"));
    EXPECT_EQ(map.count("b"), 1u);
    EXPECT_EQ(map.count("ab"), 0u);
    EXPECT_EQ(map.at("b"), 2);
    EXPECT_THROW(map.at("c"), std::out_of_range);
}

TEST(FlatMap, AssignsThroughIndexingAndInsertOrAssign) {
    FlatMap<std::string, int> map{{"b", 2}};
    map["a"] = 1;
    // Indexing an existing key yields its value, so b becomes 12.
    map["b"] += 10;
    EXPECT_TRUE(map.try_emplace("c", 3).second);
    EXPECT_FALSE(map.try_emplace("c", 30).second);
    // The false return means "a" already existed, yet its value is still overwritten to 4, as the
    // final comparison shows.
    EXPECT_FALSE(map.insert_or_assign("a", 4).second);
    EXPECT_TRUE(map.insert_or_assign("d", 5).second);
    EXPECT_EQ(map, (FlatMap<std::string, int>{{"a", 4}, {"b", 12}, {"c", 3}, {"d", 5}}));
}

TEST(FlatMap, ErasesByKeyAndPosition) {
    FlatMap<std::string, int> map{{"a", 1}, {"b", 2}, {"c", 3}};
    EXPECT_EQ(map.erase("b"), 1u);
    EXPECT_EQ(map.erase("b"), 0u);
    // Erasing by position returns the entry after the erased one. With "b" already gone, begin is
    // "a" and the next entry is "c".
    EXPECT_EQ(map.erase(map.begin())->first, "c");
    EXPECT_EQ(map, (FlatMap<std::string, int>{{"c", 3}}));
    // Equality compares values as well as keys.
    EXPECT_NE(map, (FlatMap<std::string, int>{{"c", 4}}));
}

} // namespace
