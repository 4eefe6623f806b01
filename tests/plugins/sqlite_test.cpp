/*
 * Tests SqliteDatabase against a real SQLite file opened through the SQLite plugin. Each test gets
 * a fresh plugin registry, opens a database at a nested path in a new temporary folder and creates
 * an `entries` table before its body runs. `blockingWait` turns each asynchronous call into a
 * plain value, and a failed statement into a thrown `engine::PlatformException`. The tests cover
 * bound parameters, SQLite's error text, all-or-nothing transactions and use after close.
 */
#include "app/platform/sqlite_database.h"
#include "engine/platform_exception.h"
#include "engine/plugin_registry.h"
#include "plugins/sqlite/sqlite_plugin.h"
#include "tests/support/blocking_wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using vemora::testing::blockingWait;

namespace {

class SqliteServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SqlitePlugin::registerWithRegistrar(registry.registrarForPlugin("SqlitePlugin"));
        // The folders `nested/folder` do not exist in the fresh temporary directory, so SetUp only
        // gets past this line if opening creates them; otherwise the wait throws and every test
        // fails.
        db.emplace(blockingWait(SqliteDatabase::open(dir.filePath("nested/folder/cache.sqlite"))));
        blockingWait(
            db->execute("CREATE TABLE entries (id INTEGER PRIMARY KEY, name TEXT, size REAL, data BLOB)"));
    }

    QTemporaryDir dir;
    engine::PluginRegistry registry;
    // Held in an optional because the database exists only once the open above resolves; `emplace`
    // builds it in place.
    std::optional<SqliteDatabase> db;
};

TEST_F(SqliteServiceTest, ValuesTravelAsBoundParametersOnly) {
    // Quotes, a statement separator and a comment marker together: spliced into the SQL text, this
    // would break the statement, but bound as a parameter it must come back unchanged.
    const QString awkward = QStringLiteral("O'Brien\"; DROP TABLE entries; --");
    // The single-row insert is expected to report 1 as its result.
    EXPECT_EQ(blockingWait(db->execute("INSERT INTO entries (name, size, data) VALUES (?, ?, ?)",
                                       {awkward, 2.5, QByteArray("\x00\x01", 2)})),
              1);
    // An empty QVariant binds as NULL, and the integer 7 goes into the REAL `size` column.
    blockingWait(
        db->execute("INSERT INTO entries (name, size, data) VALUES (?, ?, ?)", {QVariant(), 7, QVariant()}));

    const auto rows =
        blockingWait(db->query("SELECT name, size, data FROM entries WHERE name = ?", {awkward}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("name").toString(), awkward);
    EXPECT_EQ(rows[0].value("size").toDouble(), 2.5);
    EXPECT_EQ(rows[0].value("data").toByteArray(), QByteArray("\x00\x01", 2));

    const auto all = blockingWait(db->query("SELECT name, size FROM entries ORDER BY id"));
    ASSERT_EQ(all.size(), 2);
    EXPECT_TRUE(all[1].value("name").isNull());
    // SQLite's REAL column affinity stores the bound integer 7 as 7.0, so it reads back as a
    // Double and not an Int.
    EXPECT_EQ(all[1].value("size").typeId(), QMetaType::Double) << "a REAL column keeps its type";
}

TEST_F(SqliteServiceTest, BadStatementsFailWithSqlitesMessage) {
    struct Case {
        const char *sql;
        QVariantList arguments;
        const char *expected;
    };
    // Each expected text only has to be contained in the exception message. The third case binds
    // no arguments for one placeholder.
    const Case cases[] = {
        {"SELEC nonsense", {}, "syntax error"},
        {"SELECT * FROM missing_table", {}, "no such table"},
        {"INSERT INTO entries (name) VALUES (?)", {}, "takes 1 parameters, 0 given"},
    };
    for (const Case &c : cases) {
        try {
            blockingWait(db->query(c.sql, c.arguments));
            // Reached only when the statement resolved without throwing.
            ADD_FAILURE() << c.sql << " did not fail";
        } catch (const engine::PlatformException &e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << e.message().toStdString();
        }
    }
}

TEST_F(SqliteServiceTest, ATransactionAppliesAllOrNothing) {
    // Both inserts succeed, which leaves rows "a" and "b".
    blockingWait(db->transaction({{"INSERT INTO entries (name) VALUES (?)", {"a"}},
                                  {"INSERT INTO entries (name) VALUES (?)", {"b"}}}));
    // The second statement names a table that does not exist, so the whole transaction throws and
    // the "c" from its first statement must not stay.
    EXPECT_THROW(blockingWait(db->transaction({{"INSERT INTO entries (name) VALUES (?)", {"c"}},
                                               {"INSERT INTO nowhere (name) VALUES (?)", {"d"}}})),
                 engine::PlatformException);
    const auto rows = blockingWait(db->query("SELECT name FROM entries ORDER BY name"));
    ASSERT_EQ(rows.size(), 2);
    // Sorted by name, only "a" and "b" remain; a leaked "c" would make the size 3.
    EXPECT_EQ(rows[1].value("name").toString(), "b");
}

TEST_F(SqliteServiceTest, AClosedDatabaseIsRefused) {
    blockingWait(db->close());
    // After close, even a trivial query must throw rather than resolve.
    EXPECT_THROW(blockingWait(db->query("SELECT 1")), engine::PlatformException);
}

} // namespace
