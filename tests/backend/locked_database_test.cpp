// The embedded store while another connection holds the database's write lock for long, as one that
// builds the index of a new query shape over every document does: reads of shapes new to the file still
// find what they would find through their indexes, which are made once the lock is free, and writes wait
// for a build past their usual patience.

#include "store_fixture.h"

#include "tests/support/table_cases.h"

#include "backend/sqlite_database.h"

#include <chrono>
#include <functional>
#include <thread>

using namespace vemora::backend;

namespace {

using vemora::testing::PrintTo;

class LockedDatabase : public StoreFixture, public ::testing::Test {
protected:
    LockedDatabase()
        : StoreFixture(StoreKind::Embedded) {
        put("a", {{"s", "x"}, {"v", 3}, {"m", Map{{"g", "M"}}}});
        put("b", {{"s", "x"}, {"v", 1}, {"m", Map{{"g", "F"}}}});
        put("c", {{"s", "y"}, {"v", 2}, {"m", Map{{"g", "M"}}}});
        put("d", {{"s", "x"}, {"v", 2.0}, {"m", Map{{"g", "M"}}}});
        put("e", {{"s", "x"}});
        put("f", {{"s", "x"}, {"v", "text"}});
        store->set(document("Other/a"), {{"s", "x"}, {"v", 0}});
        // The filter field has its columns already; the other fields and every shape below are new.
        store->query(Query{.collection = collection("Things"), .equalities = {{field("s"), "y"}}});
    }

    void put(const char *id, Map data) { store->set(collection("Things").document(id), std::move(data)); }
    std::vector<std::string> ids(const Query &query) {
        std::vector<std::string> out;
        for (const auto &snapshot : store->query(query))
            out.push_back(snapshot.id());
        return out;
    }
    // The indexes that the store has made for query shapes.
    std::int64_t shapeIndexes() {
        const SqliteDatabase db(store->file());
        SqliteStatement indexes(
            db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name GLOB 'ix_*'");
        indexes.step();
        return indexes.integer(0);
    }

    // Another connection holding the write lock, as a long transaction does, until released.
    struct WriteLock {
        explicit WriteLock(const std::filesystem::path &file)
            : db(std::make_unique<SqliteDatabase>(file)) {
            db->execute("BEGIN IMMEDIATE");
        }
        void release() {
            db->execute("ROLLBACK");
            db.reset();
        }
        std::unique_ptr<SqliteDatabase> db;
    };
};

struct LockedRead {
    const char *name;
    std::function<Query(DocumentStore &)> query;
    std::vector<std::string> expected;
    std::int64_t count;
};

class LockedReads : public LockedDatabase, public ::testing::WithParamInterface<LockedRead> {
protected:
    Query query() { return GetParam().query(*store); }
};

TEST_P(LockedReads, FindWhatTheirIndexFinds) {
    const std::int64_t indexesBefore = shapeIndexes();
    WriteLock lock(store->file());
    EXPECT_EQ(ids(query()), GetParam().expected);
    EXPECT_EQ(store->count(query()), GetParam().count);
    EXPECT_EQ(shapeIndexes(), indexesBefore);

    lock.release();
    EXPECT_EQ(ids(query()), GetParam().expected);
    EXPECT_EQ(store->count(query()), GetParam().count);
    EXPECT_GT(shapeIndexes(), indexesBefore);
}

Query things(std::vector<EqualityFilter> equalities, std::vector<Order> orderBy) {
    return Query{.collection = CollectionPath::parse("Things"),
                 .equalities = std::move(equalities),
                 .orderBy = std::move(orderBy)};
}

const LockedRead lockedReads[] = {
    // Numbers before texts; documents without the order field are left out.
    LockedRead{"FilterAndOrder",
               [](DocumentStore &) {
                   return things({{FieldPath::parse("s"), "x"}}, {{FieldPath::parse("v")}});
               },
               {"b", "d", "a", "f"},
               4},
    // 2 and 2.0 tie and fall to the id, descending as the order.
    LockedRead{"NestedFilterDescendingWithLimit",
               [](DocumentStore &) {
                   Query query = things({{FieldPath::parse("m.g"), "M"}},
                                        {{FieldPath::parse("v"), Direction::Descending}});
                   query.limit = 2;
                   return query;
               },
               {"a", "d"},
               2},
    LockedRead{"AfterACursor",
               [](DocumentStore &store) {
                   Query query = things({{FieldPath::parse("s"), "x"}}, {{FieldPath::parse("v")}});
                   query.startAfter = store.get(DocumentPath::parse("Things/d"));
                   return query;
               },
               {"a", "f"},
               2},
    LockedRead{
        "MixedDirections",
        [](DocumentStore &) {
            return things({}, {{FieldPath::parse("m.g")}, {FieldPath::parse("v"), Direction::Descending}});
        },
        {"b", "a", "d", "c"},
        4},
};
INSTANTIATE_TEST_SUITE_P(Table, LockedReads, ::testing::ValuesIn(lockedReads), vemora::testing::caseName);

// A live result read without its index reads through it once it is made, with the same keys.
TEST_F(LockedDatabase, LiveResultsReadAndLaterMakeTheirIndex) {
    Query query = things({{field("s"), "x"}}, {{field("v"), Direction::Descending}});
    query.limit = 2;
    const std::int64_t indexesBefore = shapeIndexes();
    WriteLock lock(store->file());
    std::vector<std::vector<std::string>> delivered;
    std::optional<StoreError> failed;
    const auto watch = store->watch(
        query,
        [&](const std::vector<DocumentSnapshot> &results) {
            std::vector<std::string> out;
            for (const auto &snapshot : results)
                out.push_back(snapshot.id());
            delivered.push_back(out);
        },
        [&](const StoreError &error) { failed = error; });
    store->pollChanges();
    ASSERT_FALSE(failed) << failed->what();
    EXPECT_EQ(delivered, (std::vector<std::vector<std::string>>{{"f", "a"}}));
    EXPECT_EQ(shapeIndexes(), indexesBefore);

    lock.release();
    // Leaving a full result makes it read whole again.
    store->remove(document("Things/f"));
    store->pollChanges();
    ASSERT_FALSE(failed) << failed->what();
    EXPECT_EQ(delivered, (std::vector<std::vector<std::string>>{{"f", "a"}, {"a", "d"}}));
    EXPECT_GT(shapeIndexes(), indexesBefore);
}

struct LockHolder {
    const char *name;
    bool building; // marked as the query planner marks the builds of its indexes and columns
    bool written;
};

class WritesBehindALock : public LockedDatabase, public ::testing::WithParamInterface<LockHolder> {};

// Another connection holds the write lock for several times the writer's patience, then ends its
// transaction.
TEST_P(WritesBehindALock, WaitOnlyForABuild) {
    SqliteDatabase holder(store->file());
    holder.execute("BEGIN IMMEDIATE");
    auto building = GetParam().building ? std::make_unique<SqliteDatabase::Building>(holder) : nullptr;
    std::thread end([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.execute("ROLLBACK");
        building.reset();
    });
    SqliteDatabase writer(store->file(), FolderOpening::CreateWhenMissing,
                          std::chrono::milliseconds(50)); // the usual patience, made short
    bool written = true;
    try {
        writer.beginImmediate();
        writer.execute("ROLLBACK");
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::Unavailable) << error.what();
        written = false;
    }
    end.join();
    EXPECT_EQ(written, GetParam().written);
}

const LockHolder lockHolders[] = {
    LockHolder{"Build", true, true},
    LockHolder{"LongTransaction", false, false},
};
INSTANTIATE_TEST_SUITE_P(Table, WritesBehindALock, ::testing::ValuesIn(lockHolders),
                         vemora::testing::caseName);

} // namespace
