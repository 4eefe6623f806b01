/*
 * Tests query ordering, equality filters, cursors, limits and counts on every store kind through
 * the parameterized StoreTest fixture and its case-table variant StoreCaseTest. QueryHelpers
 * layers three helpers over either fixture, all working on the collection Things: ids runs a query
 * and keeps the result ids in order, ordered builds a single-order query, and put writes a whole
 * document. Several tests also write rows straight into the documents table, through PgConnection
 * when a server is set and through the SQLite file otherwise. These check that the store reads
 * foreign writes, that counts stay right over many rows, and that an unreadable row drops out
 * alone. Watches are driven by explicit pollChanges calls, which loop with short sleeps where
 * changes arrive through the server's socket.
 */
#include "store_fixture.h"

#include "tests/support/table_cases.h"

#include "backend/document_json.h"
#include "backend/postgres/pg_connection.h"
#include "backend/postgres/pg_query_planner.h"
#include "backend/sqlite_database.h"

#include <sqlite3.h>

#include <chrono>
#include <regex>
#include <thread>

using namespace vemora::backend;

namespace {

using vemora::testing::PrintTo;

// Mixin over any store fixture, so the plain StoreTest suites and the case-table suites share the
// same helpers; members of the dependent base are reached through this-> and Fixture::.
template <typename Fixture> class QueryHelpers : public Fixture {
protected:
    // Keeps the ids in the order the store returned them, so every EXPECT_EQ on this result checks
    // order as well as membership.
    std::vector<std::string> ids(const Query &query) {
        std::vector<std::string> out;
        for (const auto &snapshot : this->store->query(query))
            out.push_back(snapshot.id());
        return out;
    }
    // Query on Things with one order and no filters, cursor or limit, so documents lacking the
    // field are the only ones dropped.
    Query ordered(const char *path, Direction direction = Direction::Ascending) {
        return Query{.collection = Fixture::collection("Things"),
                     .orderBy = {{Fixture::field(path), direction}}};
    }
    // Writes Things/<id> with set, which replaces the whole document rather than merging into it.
    void put(const char *id, Map data) {
        this->store->set(Fixture::collection("Things").document(id), std::move(data));
    }
};

class DocumentQueries : public QueryHelpers<StoreTest> {};
INSTANTIATE_ON_EVERY_STORE(DocumentQueries);

// One document per value, given in the order the store sorts them.
TEST_P(DocumentQueries, OrderAcrossTypesIsFixed) {
    // Rank across types as listed: null, booleans, numbers (integers and doubles interleaved by
    // value), timestamps (seconds, then nanos), strings by their encoded characters ("B" before
    // "a", "é" after both), geopoints, lists, maps.
    const std::vector<std::pair<const char *, Value>> sorted{
        {"a00", nullptr},
        {"a01", false},
        {"a02", true},
        {"a03", -5},
        {"a04", -1.5},
        {"a05", 0},
        {"a06", 1.25},
        {"a07", 2},
        {"a08", std::int64_t{1} << 60},
        {"a09", Timestamp{-10, 0}},
        {"a10", Timestamp{1700000000, 5}},
        {"a11", Timestamp{1700000000, 6}},
        {"a12", ""},
        {"a13", "B"},
        {"a14", "a"},
        {"a15", "ab"},
        {"a16", "é"},
        {"a17", GeoPoint{-10, 0}},
        {"a18", GeoPoint{10, 0}},
        {"a19", List{1, 2}},
        {"a20", Map{{"k", 1}}},
    };
    // Stored in reverse id order, so only the value can put them right.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        put(it->first, {{"v", it->second}});
    // Has no field v, so neither ordered query may return it, and expected leaves it out.
    put("missing", {{"other", 1}});

    std::vector<std::string> expected;
    for (const auto &[id, value] : sorted)
        expected.push_back(id);
    EXPECT_EQ(ids(ordered("v")), expected);
    // A plain reverse is right here only because no two values tie, so the id tie-break never
    // decides.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(ids(ordered("v", Direction::Descending)), expected);
}

// The equal values 1, 1.0 and 1 tie and fall back to the id. Ascending gives z(0) and then a, b,
// c. Descending reverses the ids as well: c, b, a, z.
TEST_P(DocumentQueries, TiesFallToTheDocumentIdInTheDirectionOfTheLastOrder) {
    put("c", {{"v", 1}});
    put("a", {{"v", 1.0}}); // an integer and a double that are equal tie
    put("b", {{"v", 1}});
    put("z", {{"v", 0}});
    EXPECT_EQ(ids(ordered("v")), (std::vector<std::string>{"z", "a", "b", "c"}));
    EXPECT_EQ(ids(ordered("v", Direction::Descending)), (std::vector<std::string>{"c", "b", "a", "z"}));
}

TEST_P(DocumentQueries, SeveralOrdersInMixedDirections) {
    put("a", {{"x", 1}, {"y", 1}});
    put("b", {{"x", 1}, {"y", 2}});
    put("c", {{"x", 2}, {"y", 1}});
    // Within x=1, a(y=1) and b(y=2) sort by y descending to b, a; c(x=2) follows.
    Query query{.collection = collection("Things"),
                .orderBy = {{field("x"), Direction::Ascending}, {field("y"), Direction::Descending}}};
    EXPECT_EQ(ids(query), (std::vector<std::string>{"b", "a", "c"}));
    // The cursor is b's snapshot, so results resume at b's (x=1, y=2) position and yield a then c.
    query.startAfter = store->get(collection("Things").document("b"));
    EXPECT_EQ(ids(query), (std::vector<std::string>{"a", "c"}));
}

TEST_P(DocumentQueries, EqualityFiltersOnDottedPaths) {
    put("a", {{"s", "active"}, {"m", Map{{"g", "Male"}}}, {"n", 1}});
    put("b", {{"s", "active"}, {"m", Map{{"g", "Female"}}}, {"n", 1.0}});
    put("c", {{"s", "hidden"}, {"m", Map{{"g", "Male"}}}, {"n", 1}});
    // d has no m or n, so only filters on those fields exclude it.
    put("d", {{"s", "active"}});
    const auto where = [&](std::vector<EqualityFilter> filters) {
        return ids(Query{.collection = collection("Things"), .equalities = std::move(filters)});
    };
    EXPECT_EQ(where({{field("s"), "active"}}), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(where({{field("s"), "active"}, {field("m.g"), "Male"}}), (std::vector<std::string>{"a"}));
    // Numeric equality crosses integer and double: 1.0 matches the integer 1 in a and c as well as
    // b's 1.0.
    EXPECT_EQ(where({{field("n"), 1.0}}), (std::vector<std::string>{"a", "b", "c"}));
    // Two equalities on one field with different values cannot both hold, so the result is empty
    // rather than an error.
    EXPECT_EQ(where({{field("s"), "active"}, {field("s"), "hidden"}}), (std::vector<std::string>{}));
    EXPECT_EQ(where({{field("m"), Map{{"g", "Male"}}}}), (std::vector<std::string>{"a", "c"}));
    // A value of another type simply matches nothing; it does not raise an error.
    EXPECT_EQ(where({{field("s"), 1}}), (std::vector<std::string>{}));
}

TEST_P(DocumentQueries, QueriesStayInTheirCollection) {
    put("a", {{"v", 1}});
    // A sibling collection and a subcollection under Things/a, both holding matching data that
    // must stay out of the Things results.
    store->set(document("Other/a"), {{"v", 1}});
    store->set(document("Things/a/Things/b"), {{"v", 1}});
    EXPECT_EQ(ids(ordered("v")), (std::vector<std::string>{"a"}));
    EXPECT_EQ(ids(Query{.collection = collection("Things/a/Things"), .orderBy = {{field("v")}}}),
              (std::vector<std::string>{"b"}));
}

// One row of the cursor table: name becomes the test name, after is the cursor document's id, and
// an empty limit means unlimited.
struct CursorCase {
    const char *name;
    const char *after; // id of the start-after document
    Direction direction;
    std::optional<std::int64_t> limit;
    std::vector<std::string> expected;
};

class Cursors : public QueryHelpers<StoreCaseTest<CursorCase>> {};

TEST_P(Cursors, StartAfterTheDocumentsPosition) {
    put("a", {{"v", 10}});
    put("b", {{"v", 20}});
    put("c", {{"v", 20}});
    put("d", {{"v", 30}});
    // Excluded by the hidden == false filter, yet still usable as a cursor at v=25 between c(20)
    // and d(30).
    put("outside", {{"v", 25}, {"hidden", true}});
    Query query{.collection = collection("Things"),
                .equalities = {{field("hidden"), false}},
                .orderBy = {{field("v"), testCase().direction}},
                .limit = testCase().limit};
    // Documents without a hidden field would not match hidden == false, so a to d gain it through
    // update after they exist.
    for (const char *id : {"a", "b", "c", "d"})
        store->update(collection("Things").document(id), {{field("hidden"), false}});
    query.startAfter = store->get(collection("Things").document(testCase().after));
    EXPECT_EQ(ids(query), testCase().expected);
    // Without its limit, the count must equal the query's result size with the cursor applied, so
    // count honours startAfter too.
    query.limit.reset();
    EXPECT_EQ(store->count(query), static_cast<std::int64_t>(ids(query).size()));
}

// WithinATie: b and c share v=20, and the id breaks the tie, so after b come c and d.
// DescendingAfterANonMatchingDocument: below outside's 25 come c, b, a, and limit 1 keeps c.
const CursorCase cursors[] = {
    CursorCase{"AfterFirst", "a", Direction::Ascending, {}, {"b", "c", "d"}},
    CursorCase{"AfterLast", "d", Direction::Ascending, {}, {}},
    CursorCase{"WithinATie", "b", Direction::Ascending, {}, {"c", "d"}},
    CursorCase{"WithLimit", "a", Direction::Ascending, 2, {"b", "c"}},
    CursorCase{"DescendingAfterFirst", "d", Direction::Descending, {}, {"c", "b", "a"}},
    CursorCase{"DescendingAfterLast", "a", Direction::Descending, {}, {}},
    // The cursor need not match the filters: its position counts.
    CursorCase{"AfterANonMatchingDocument", "outside", Direction::Ascending, {}, {"d"}},
    CursorCase{"DescendingAfterANonMatchingDocument", "outside", Direction::Descending, 1, {"c"}}};
INSTANTIATE_CASES_ON_EVERY_STORE(Cursors, ::testing::ValuesIn(cursors));

TEST_P(DocumentQueries, LimitsAndCounts) {
    // Each i divisible by 3 (0, 3, …, 27) gets "x", which makes 10 of the 30 documents.
    for (int i = 0; i < 30; ++i)
        store->add(collection("Things"), {{"s", i % 3 == 0 ? "x" : "y"}, {"v", i}});
    Query query{
        .collection = collection("Things"), .equalities = {{field("s"), "x"}}, .orderBy = {{field("v")}}};
    EXPECT_EQ(store->count(query), 10);
    query.limit = 4;
    EXPECT_EQ(store->query(query).size(), 4u);
    // A limit caps count as well as the query: 4, not 10.
    EXPECT_EQ(store->count(query), 4);
    query.limit = 0;
    EXPECT_TRUE(store->query(query).empty());
    EXPECT_EQ(store->count(Query{.collection = collection("Things")}), 30);
    // A collection with no documents counts 0 rather than failing.
    EXPECT_EQ(store->count(Query{.collection = collection("Nothing")}), 0);
}

// A count reads an index of its own, one per rank of the values asked for: it finds what the query finds,
// type by type, and leaves out the documents without the order field.
TEST_P(DocumentQueries, CountsAgreeWithTheirQueries) {
    // Thirteen values, each stored twice as d0…d25 with v = n, so every value has exactly two
    // ordered documents.
    const std::vector<Value> values{
        nullptr,        false,   true,         0, 1, 1.0, 1.5, "1", "", Timestamp{1, 0},
        GeoPoint{1, 0}, List{1}, Map{{"k", 1}}};
    int n = 0;
    for (const Value &value : values)
        for (int copy = 0; copy < 2; ++copy, ++n)
            put(("d" + std::to_string(n)).c_str(), {{"s", value}, {"v", n}});
    // Matches s == 1 but has no v, so it counts only in the unordered query.
    put("unordered", {{"s", 1}});
    const auto where = [&](const Value &value, bool ordered) {
        Query query{.collection = collection("Things"), .equalities = {{field("s"), value}}};
        if (ordered)
            query.orderBy = {{field("v")}};
        return query;
    };
    // s == 1 matches the integer 1 (d8, d9), the double 1.0 (d10, d11) and unordered, giving 5.
    // Ordering by v drops unordered, giving 4, while the string "1" finds only its own two.
    EXPECT_EQ(store->count(where(1, false)), 5);
    EXPECT_EQ(store->count(where(1, true)), 4);
    EXPECT_EQ(store->count(where("1", true)), 2);
    for (const Value &value : values)
        for (const bool ordered : {false, true})
            EXPECT_EQ(store->count(where(value, ordered)),
                      static_cast<std::int64_t>(ids(where(value, ordered)).size()));
}

// Many documents of each value, stored in one statement at the database's own prompt. On the server a
// count that finds so many makes an index of its own values, written into the index's condition (for a
// bounded number of value sets per query shape): counts stay right for values with and without one,
// whatever characters they hold, as writes move documents in and out.
TEST_P(DocumentQueries, LargeCountsStayRightAsDocumentsMove) {
    // Document count at which the server planner gives a value an index of its own; the test
    // writes this many rows per value.
    const std::int64_t many = PgQueryPlanner::ownIndexFrom;
    // The first stays below the count that earns an index; the last two come after the bound.
    const std::vector<Value> values{"few",
                                    "plain",
                                    "it's",
                                    "back\\slash",
                                    "'); DROP TABLE documents; --",
                                    "E'\\x27' $$ \"",
                                    1.5,
                                    Timestamp{5, 6},
                                    true,
                                    "naïve",
                                    "late"};
    // Builds the equality-plus-order query shape used for every value, so all the counts share one
    // shape.
    const auto of = [&](const Value &value) {
        return Query{.collection = collection("Things"),
                     .equalities = {{field("s"), value}},
                     .orderBy = {{field("v")}}};
    };
    // The shape's columns and indexes come first, as in a store in use, so that no column is added to
    // the many documents.
    EXPECT_EQ(store->count(of(values[0])), 0);
    std::vector<std::int64_t> expected;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Value 0 gets one fewer than the threshold, so it stays below it; every other value
        // reaches it.
        expected.push_back(i == 0 ? many - 1 : many);
        const std::string prefix = std::to_string(i) + "-";
        // Each value becomes one JSON text that the bulk insert below copies into every row for
        // that value.
        const std::string data =
            DocumentJson::encode(Map{{"s", values[i]}, {"v", 1}}, DocumentJson::Doubles::Plain);
        if (server) {
            // Inserts all rows in one statement; ids are the prefix followed by 1…count, as in
            // "3-1".
            PgConnection(*server).exec(
                "INSERT INTO documents(collection, id, data) SELECT 'Things', $1::text "
                "|| n, $2::jsonb FROM generate_series(1, $3::integer) n",
                PgParams().text(prefix).text(data).integer(expected.back()));
        } else {
            const SqliteDatabase db(store->file());
            // The recursive CTE yields i = 1…?3, which mirrors generate_series on the server.
            SqliteStatement insert(
                db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?3) "
                    "INSERT INTO documents(collection, id, data) SELECT 'Things', ?1 || i, ?2 FROM n");
            SqliteStatement::Use use(insert);
            use->bind(1, prefix).bind(2, data).bind(3, expected.back()).step();
        }
    }
    const auto counts = [&] {
        std::vector<std::int64_t> found;
        for (const Value &value : values)
            found.push_back(store->count(of(value)));
        return found;
    };
    EXPECT_EQ(counts(), expected);
    // The second pass reads through any indexes that the first pass created and must give the same
    // numbers.
    EXPECT_EQ(counts(), expected); // over the indexes that the first counts made
    Query limited = of(values[2]);
    limited.limit = 5;
    // The limit still caps the count when a value has reached the threshold.
    EXPECT_EQ(store->count(limited), 5);

    // Each value loses one document to the next value and one removed, gains one from the value before,
    // and gains one without the order field, which is not counted.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string prefix = std::to_string(i) + "-";
        store->update(collection("Things").document(prefix + "1"),
                      {{field("s"), values[(i + 1) % values.size()]}});
        store->remove(collection("Things").document(prefix + "2"));
        store->set(collection("Things").document(prefix + "unordered"), {{"s", values[i]}});
        --expected[i];
    }
    EXPECT_EQ(counts(), expected);

    // A member role may make no index: its counts above read without.
    if (kind == StoreKind::Server) {
        PgConnection db(*server);
        const std::regex ownIndex("vemora_ix_[0-9a-f]{16}_[0-9a-f]{16}");
        std::int64_t own = 0;
        // std::regex_match returns a bool that adds as 0 or 1, so own counts the index names
        // matching the pattern.
        const PgResult indexes = db.exec("SELECT indexname FROM pg_indexes WHERE tablename = 'documents'");
        for (int row = 0; row < indexes.rows(); ++row)
            own += std::regex_match(std::string(indexes.text(row, 0)), ownIndex);
        // Even with eleven values past the threshold, the number of these indexes equals the
        // per-shape bound.
        EXPECT_EQ(own, PgQueryPlanner::ownIndexesPerShape);
        // Another program's count of those values learns of their index and reads it, even in the plan that
        // the server keeps for a statement run many times, made without the parameters' values.
        PgQueryPlanner planner(db);
        // A fresh planner is told that this value counted many, and then plans the query in its
        // count form.
        planner.counted(of(values[3]), many);
        const PgPlannedQuery planned = planner.plan(of(values[3]), true);
        // force_generic_plan makes the server plan the prepared statement without seeing the
        // parameter values.
        db.execute("SET plan_cache_mode = force_generic_plan; PREPARE counted AS " + planned.sql);
        std::string arguments; // EXECUTE takes its arguments as literals only
        // A null parameter pointer becomes NULL. Every other value is quoted by the server's
        // quote_literal, so quotes and backslashes survive.
        for (const char *value : planned.params.pointers())
            arguments +=
                (arguments.empty() ? "" : ", ") +
                (value ? std::string(
                             db.exec("SELECT quote_literal($1::text)", PgParams().text(value)).text(0, 0))
                       : "NULL");
        const PgResult plan = db.exec("EXPLAIN EXECUTE counted(" + arguments + ")");
        std::string explained;
        for (int row = 0; row < plan.rows(); ++row)
            explained += std::string(plan.text(row, 0)) + "\n";
        // The plan text must name one of the own indexes; on failure the whole plan is printed.
        EXPECT_TRUE(std::regex_search(explained, ownIndex)) << explained;
    }
}

// One row of the rejected-query table; make receives the store so that cursor cases can read their
// snapshot.
struct BadQuery {
    const char *name;
    std::function<Query(DocumentStore &)> make;
};

class BadQueries : public QueryHelpers<StoreCaseTest<BadQuery>> {};

TEST_P(BadQueries, FailClearly) {
    store->set(document("Things/a"), {{"v", 1}});
    store->set(document("Other/a"), {{"v", 1}});
    const Query query = testCase().make(*store);
    // Query and count must both reject the query, each with InvalidArgument.
    for (const bool counting : {false, true}) {
        try {
            // The void casts discard the result of whichever branch runs, so the conditional
            // compiles with differing return types.
            counting ? (void)store->count(query) : (void)store->query(query);
            FAIL() << "no error";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.code(), StoreError::Code::InvalidArgument) << error.what();
        }
    }
}

const BadQuery badQueries[] = {
    BadQuery{"CursorFromAnotherCollection",
             [](DocumentStore &s) {
                 return Query{.collection = CollectionPath::parse("Things"),
                              .orderBy = {{FieldPath::parse("v")}},
                              .startAfter = s.get(DocumentPath::parse("Other/a"))};
             }},
    BadQuery{"CursorOfAMissingDocument",
             [](DocumentStore &s) {
                 // Things/none does not exist, so the cursor snapshot has no position.
                 return Query{.collection = CollectionPath::parse("Things"),
                              .orderBy = {{FieldPath::parse("v")}},
                              .startAfter = s.get(DocumentPath::parse("Things/none"))};
             }},
    BadQuery{"CursorWithoutTheOrderField",
             [](DocumentStore &s) {
                 // Things/a has v but no w, so it has no value to resume from under this order.
                 return Query{.collection = CollectionPath::parse("Things"),
                              .orderBy = {{FieldPath::parse("w")}},
                              .startAfter = s.get(DocumentPath::parse("Things/a"))};
             }},
    BadQuery{"SentinelInAFilter",
             [](DocumentStore &) {
                 return Query{.collection = CollectionPath::parse("Things"),
                              .equalities = {{FieldPath::parse("v"), ServerTimestamp{}}}};
             }},
    BadQuery{"QuoteInAFieldPath",
             [](DocumentStore &) {
                 // A quote is rejected inside a field path used for ordering.
                 return Query{.collection = CollectionPath::parse("Things"),
                              .orderBy = {{FieldPath::parse("it's")}}};
             }},
    BadQuery{"NegativeLimit", [](DocumentStore &) {
                 return Query{.collection = CollectionPath::parse("Things"), .limit = -1};
             }}};
INSTANTIATE_CASES_ON_EVERY_STORE(BadQueries, ::testing::ValuesIn(badQueries));

// Documents written at the database's own prompt (as a deployment does for its settings) are found by
// queries and reach watchers.
TEST_P(DocumentQueries, WritesFromOutsideTheStoreAreQueried) {
    // Starts as a non-admin, so the first delivery to the watch is an empty set.
    put("a", {{"isAdmin", false}, {"v", 1}});
    const Query admins{.collection = collection("Things"), .equalities = {{field("isAdmin"), true}}};
    std::vector<std::size_t> watched;
    // Each delivery records the size of its result set, which gives the sequence compared below.
    auto watch = store->watch(admins, [&](const auto &results) { watched.push_back(results.size()); });
    store->pollChanges();
    if (server) {
        // Flips a to admin and inserts b with a timestamp in the stored $timestamp JSON form,
        // bypassing the store.
        PgConnection(*server).execute(
            "UPDATE documents SET data = jsonb_set(data, '{isAdmin}', 'true') "
            "WHERE collection = 'Things' AND id = 'a';"
            "INSERT INTO documents(collection, id, data) VALUES ('Things', 'b', "
            "'{\"isAdmin\": true, \"when\": {\"$timestamp\": {\"seconds\": 5, \"nanos\": 0}}}')");
    } else {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(store->file().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(db,
                         "UPDATE documents SET data = json_set(data, '$.isAdmin', json('true')) "
                         "WHERE collection = 'Things' AND id = 'a';"
                         "INSERT INTO documents(collection, id, data) VALUES ('Things', 'b', "
                         "'{\"isAdmin\": true, \"when\": {\"$timestamp\": {\"seconds\": 5, \"nanos\": 0}}}')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        // The handle is closed before the store reads, so its writes are already committed.
        sqlite3_close(db);
    }
    // A fresh query sees both foreign writes at once.
    EXPECT_EQ(ids(admins), (std::vector<std::string>{"a", "b"}));
    // The server's announcements travel through its socket: poll until they are in.
    for (int i = 0; i < 1000 && watched.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        store->pollChanges();
    }
    // One initial empty set, then a single set holding a and b; both foreign changes land in the
    // same delivery.
    EXPECT_EQ(watched, (std::vector<std::size_t>{0, 2}));
    // The $timestamp object written by hand reads back as a Timestamp value.
    EXPECT_EQ(store->get(document("Things/b")).data.at("when"), Value(Timestamp{5, 0}));
}

// Another program may store any JSON: a row nested deeper than the store reads is left out of results and
// watches, the rows beside it still read, and a number no double holds reads as a null.
TEST_P(DocumentQueries, ARowThatCannotBeReadLeavesOnlyItselfOut) {
    // Starts with one document, so the first delivery has size 1.
    put("a", {{"v", 1}});
    const Query all{.collection = collection("Things")};
    std::vector<std::size_t> watched;
    auto watch = store->watch(all, [&](const auto &results) { watched.push_back(results.size()); });
    store->pollChanges();
    // Seventy nested empty arrays form the value that is too deep to read.
    const std::string nested = std::string(70, '[') + std::string(70, ']');
    const std::string rows =
        "INSERT INTO documents(collection, id, data) VALUES ('Things', 'deep', '{\"v\": " + nested +
        "}'), ('Things', 'huge', '{\"v\": 1e400, \"w\": 2}')";
    if (server) {
        PgConnection(*server).execute(rows);
    } else {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(store->file().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // deep is skipped without failing the query; huge still appears.
    EXPECT_EQ(ids(all), (std::vector<std::string>{"a", "huge"}));
    for (int i = 0; i < 1000 && watched.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        store->pollChanges();
    }
    // The size goes from 1 to 2: only huge joins the watch results.
    EXPECT_EQ(watched, (std::vector<std::size_t>{1, 2}));
    const Map huge = store->get(document("Things/huge")).data;
    // The overflowing number reads as null while its sibling w keeps its value.
    EXPECT_EQ(huge.at("v"), Value(nullptr));
    EXPECT_EQ(huge.at("w"), Value(2));
}

} // namespace
