#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace vemora::testing {

// Overwrites the first page of the documents table of a closed document store's file, as a failing disk
// may: the file still opens, and every read of a document finds the damage.
inline void damageDocumentsTable(const std::filesystem::path &file) {
    std::int64_t page = 0;
    std::int64_t pageSize = 0;
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                       "WHERE name = 'documents'",
                       -1, &statement, nullptr);
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    if (found) {
        page = sqlite3_column_int64(statement, 0);
        pageSize = sqlite3_column_int64(statement, 1);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    ASSERT_TRUE(found) << file;
    std::fstream damaged(file, std::ios::in | std::ios::out | std::ios::binary);
    damaged.seekp((page - 1) * pageSize);
    damaged << std::string(static_cast<std::size_t>(pageSize), '\x5a');
}

} // namespace vemora::testing
