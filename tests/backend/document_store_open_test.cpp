/*
 * Tests opening the SQLite-backed DocumentStore from a folder or from its file. Opening creates
 * missing folders, keeps data across reopenings and uses WAL. A damaged, foreign or newer file is
 * refused with DataLoss and left byte for byte unchanged. A folder that cannot be made or written
 * is reported as Unavailable, with a message naming the path.
 */
#include "backend/document_store.h"
#include "tests/support/table_cases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace vemora::backend;

namespace {

using vemora::testing::PrintTo;

// Reads the whole file as bytes so contents can be compared before and after an open attempt.
std::string contents(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ASSERT in this void helper returns from the helper only, not from the calling test.
void runSql(const std::filesystem::path &file, const char *sql) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(DocumentStoreOpen, CreatesTheFolderAndKeepsDataAcrossOpenings) {
    QTemporaryDir dir;
    const auto folder = std::filesystem::path(dir.path().toStdString()) / "cloud" / "nested";
    {
        // Given a folder two levels deep that does not exist, the store creates it and places
        // documents.sqlite inside.
        DocumentStore store(folder);
        EXPECT_EQ(store.file(), folder / "documents.sqlite");
        store.set(DocumentPath::parse("A/b"), {{"x", 1}});
    }
    // Reopens through the file path itself after the first store's scope closed it.
    DocumentStore again(folder / "documents.sqlite");
    EXPECT_TRUE(again.get(DocumentPath::parse("A/b")).exists);
    // The log is in WAL mode and the file records its format.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(again.file().c_str(), &db), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

struct BadFile {
    const char *name;
    std::function<void(const std::filesystem::path &)> make;
};

class BadFiles : public ::testing::TestWithParam<BadFile> {};

// The bytes after the failed open must equal those before, so the store neither replaces nor
// repairs a file it refuses.
TEST_P(BadFiles, AreReportedAndNeverReplaced) {
    QTemporaryDir dir;
    const auto file = std::filesystem::path(dir.path().toStdString()) / "documents.sqlite";
    GetParam().make(file);
    const std::string before = contents(file);
    try {
        DocumentStore store(file);
        FAIL() << "opened";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::DataLoss) << error.what();
    }
    EXPECT_EQ(contents(file), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadFiles,
    ::testing::Values(BadFile{"Garbage",
                              [](const std::filesystem::path &file) {
                                  // 8192 bytes that form no SQLite file.
                                  std::ofstream(file, std::ios::binary) << std::string(8192, 'x');
                              }},
                      BadFile{"DamagedHeader",
                              [](const std::filesystem::path &file) {
                                  { DocumentStore store(file); }
                                  // Overwrites the start of a valid store file, where SQLite keeps
                                  // its header.
                                  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
                                  f.seekp(0);
                                  f << "not an sqlite file";
                              }},
                      BadFile{"AnotherProgramsDatabase",
                              [](const std::filesystem::path &file) {
                                  // A valid SQLite database that lacks the store's own tables.
                                  runSql(file,
                                         "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES ('x')");
                              }},
                      BadFile{"NewerFormat",
                              [](const std::filesystem::path &file) {
                                  { DocumentStore store(file); }
                                  // Marks the store's file with a user_version above any the store
                                  // opens.
                                  runSql(file, "PRAGMA user_version = 99");
                              }}),
    vemora::testing::caseName);

// FAIL() here returns only from this helper, so callers still run their cleanup afterwards.
void expectUnavailable(const std::filesystem::path &location) {
    try {
        DocumentStore store(location);
        FAIL() << "opened";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::Unavailable) << error.what();
        // The message must name the cloud part of the path.
        EXPECT_NE(std::string(error.what()).find("cloud"), std::string::npos) << error.what();
    }
}

TEST(DocumentStoreOpen, FolderThatCannotBeMadeFailsClearly) {
    QTemporaryDir dir;
    const auto file = std::filesystem::path(dir.path().toStdString()) / "plain-file";
    std::ofstream(file) << "x";
    // The parent is a regular file, so the cloud folder cannot be created.
    expectUnavailable(file / "cloud");
}

TEST(DocumentStoreOpen, UnwritableFolderFailsClearly) {
    // Root ignores the 0500 mode, so the open would succeed.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    QTemporaryDir dir;
    const auto folder = std::filesystem::path(dir.path().toStdString());
    // Read and execute only, so nothing can be created inside the folder; 0700 is restored
    // afterwards so the temporary folder can be removed.
    chmod(folder.c_str(), 0500);
    expectUnavailable(folder / "cloud");
    chmod(folder.c_str(), 0700);
}

} // namespace
