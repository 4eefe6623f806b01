/*
 * Tests SqliteDatabase through its plugin. Each test opens a database at a nested path in a
 * temporary folder and creates table t with five columns. Failures are captured with failureOf,
 * which returns the PlatformException and checks its code and message. The cases cover bound
 * parameters and the types they come back as, bad statements, an all-or-nothing transaction,
 * reopening a closed file and refusing a relative path.
 */
#include "app/platform/sqlite_database.h"
#include "engine/plugin_registry.h"
#include "plugins/sqlite/sqlite_plugin.h"
#include "tests/plugins/failure_of.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using engine::PlatformException;
using vemora::testing::blockingWait;
using vemora::testing::failureOf;

namespace {

class SqliteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        SqlitePlugin::registerWithRegistrar(registry.registrarForPlugin(QStringLiteral("SqlitePlugin")));
        // The cache/index folders do not exist beforehand. The reopen test finds the file at this
        // path, so opening creates it.
        db = blockingWait(SqliteDatabase::open(folder.filePath(QStringLiteral("cache/index/images.sqlite"))));
        blockingWait(
            db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, score REAL, "
                                       "data BLOB, note TEXT)")));
    }

    // Counts the rows through the same query path under test; the column is aliased so it can be
    // read as "n".
    qlonglong rowCount() const {
        return blockingWait(db->query(QStringLiteral("SELECT COUNT(*) AS n FROM t")))
            .first()
            .value("n")
            .toLongLong();
    }

    QTemporaryDir folder;
    engine::PluginRegistry registry;
    // Held in an optional so the reopen test can assign a freshly opened database after closing
    // this one.
    std::optional<SqliteDatabase> db;
};

TEST_F(SqliteDatabaseTest, ValuesTravelAsBoundParametersWithTheirTypes) {
    // Quotes, a semicolon and a DROP. Bound as a parameter, the text is stored as it is and never
    // runs.
    const QString quoted = QStringLiteral("O'Brien said \"hi\"; DROP TABLE t; --");
    // The length is given because the data starts with a NUL byte that a plain C string would stop
    // at.
    const QByteArray bytes("\0\1\2", 3);
    EXPECT_EQ(blockingWait(db->execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"),
                                       {7, quoted, 2.5, bytes, QVariant()})),
              1);

    const auto rows = blockingWait(db->query(QStringLiteral("SELECT * FROM t WHERE name = ?"), {quoted}));
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap row = rows.first();
    // An INTEGER column comes back as LongLong, and a NULL as a Nullptr variant rather than an
    // empty string.
    EXPECT_EQ(row.value("id").typeId(), QMetaType::LongLong);
    EXPECT_EQ(row.value("id").toLongLong(), 7);
    EXPECT_EQ(row.value("name").toString(), quoted);
    EXPECT_EQ(row.value("score").toDouble(), 2.5);
    EXPECT_EQ(row.value("data").toByteArray(), bytes);
    EXPECT_EQ(row.value("note").typeId(), QMetaType::Nullptr);
    EXPECT_EQ(rowCount(), 1) << "the quoted text must not have run as SQL";
}

TEST_F(SqliteDatabaseTest, BadStatementsFailWithSqlitesMessage) {
    struct Case {
        const char *sql;
        QVariantList arguments;
        const char *code;
        const char *message;
    };
    const Case cases[] = {
        {"SELEC 1", {}, "sqlite_error", "syntax error"},
        {"SELECT * FROM missing", {}, "sqlite_error", "no such table: missing"},
        {"INSERT INTO t (id) VALUES (?)", {}, "invalid_argument", "takes 1 parameters, 0 given"},
        {"DELETE FROM t; DROP TABLE t", {}, "invalid_argument", "more than one statement"},
        {"INSERT INTO t (id) VALUES (?)", {QVariant(QPointF(1, 2))}, "invalid_argument", "cannot store"},
    };
    for (const Case &c : cases) {
        const PlatformException e = failureOf(db->execute(QString::fromLatin1(c.sql), c.arguments));
        EXPECT_EQ(e.code(), c.code) << c.sql;
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.message)))
            << c.sql << ": " << e.message().toStdString();
    }
    // No case inserted a row. The count query still running shows the multi-statement DROP did not
    // happen either.
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(SqliteDatabaseTest, ATransactionAppliesAllOrNothing) {
    const QString insert = QStringLiteral("INSERT INTO t (id, name) VALUES (?, ?)");
    // Both inserts commit, giving rows 1 "a" and 2 "b".
    blockingWait(db->transaction({{insert, {1, "a"}}, {insert, {2, "b"}}}));
    EXPECT_EQ(rowCount(), 2);

    const QString rename = QStringLiteral("UPDATE t SET name = ? WHERE id = ?");
    const PlatformException e =
        failureOf(db->transaction({{insert, {3, "c"}}, {rename, {"z", 1}}, {insert, {2, "dup"}}}));
    EXPECT_TRUE(e.message().contains("UNIQUE constraint failed")) << e.message().toStdString();
    const auto rows = blockingWait(db->query(QStringLiteral("SELECT id, name FROM t ORDER BY id")));
    ASSERT_EQ(rows.size(), 2);
    // Row 1 still reads "a" and row 3 is gone: every statement of the failed transaction was
    // undone.
    EXPECT_EQ(rows[0].value("name").toString(), "a");
    EXPECT_EQ(rows[1].value("name").toString(), "b");

    // The connection is usable again after the rollback.
    EXPECT_EQ(blockingWait(db->execute(insert, {3, "c"})), 1);
}

TEST_F(SqliteDatabaseTest, DataOutlivesClosingAndReopeningTheFile) {
    const QString path = folder.filePath(QStringLiteral("cache/index/images.sqlite"));
    EXPECT_TRUE(QFileInfo::exists(path));
    blockingWait(db->execute(QStringLiteral("INSERT INTO t (id, name) VALUES (?, ?)"), {1, "kept"}));
    blockingWait(db->close());
    // A closed database refuses calls with invalid_argument.
    EXPECT_EQ(failureOf(db->execute(QStringLiteral("SELECT 1"))).code(), "invalid_argument");

    db = blockingWait(SqliteDatabase::open(path));
    EXPECT_EQ(blockingWait(db->query(QStringLiteral("SELECT name FROM t"))).first().value("name").toString(),
              "kept");
}

TEST_F(SqliteDatabaseTest, ARelativePathIsRefused) {
    EXPECT_EQ(failureOf(SqliteDatabase::open(QStringLiteral("images.sqlite"))).code(), "invalid_argument");
    // The relative path is refused before any file is created in the working directory.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("images.sqlite")));
}

} // namespace
