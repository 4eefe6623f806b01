#pragma once

#include "backend/folder_opening.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace vemora::backend {

// A value as SQLite gives it back, to bind it again later.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

class SqliteStatement;

// One connection. Failures become StoreError: DataLoss for a corrupt or foreign file (UnusableStoreError
// when SQLite finds it damaged), Unavailable for files that cannot be opened or written, InvalidArgument
// for a rejected row.
class SqliteDatabase {
public:
    // Other processes hold the write lock for one short transaction at a time: wait that long for them.
    static constexpr std::chrono::milliseconds usualPatience{10000};

    explicit SqliteDatabase(const std::filesystem::path &file,
                            FolderOpening opening = FolderOpening::CreateWhenMissing,
                            std::chrono::milliseconds patience = usualPatience);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    sqlite3 *handle() const { return _db; }
    // Runs statements without parameters or results (trusted, constant SQL only).
    void execute(const std::string &sql);
    // BEGIN IMMEDIATE, waiting for another connection's write lock with the usual patience, or for as
    // long as that connection marks a build (see Building), up to a limit that fits the longest build.
    void beginImmediate();
    // BEGIN IMMEDIATE, waiting at most `wait` rather than the usual patience for another connection's
    // write lock: false, with no transaction begun, when that connection still holds it.
    bool beginImmediateWithin(std::chrono::milliseconds wait);
    std::int64_t pragmaInteger(const std::string &pragma);
    // Throws UnusableStoreError when the file opened is no longer the one at its path (deleted, or
    // replaced by another, with its folder or alone).
    void requireUnmoved() const;
    [[noreturn]] void fail(int code) const;

    // Tells the other connections, while it lives, that this one holds the write lock for a build that
    // takes long (an index over every document), so that their writes wait for it. Made once the
    // transaction has begun, ended once it has.
    class Building {
    public:
        explicit Building(const SqliteDatabase &db);
        ~Building();
        Building(const Building &) = delete;
        Building &operator=(const Building &) = delete;

    private:
        int _file;
    };

private:
    // Beside the database file; a build holds an open file description's lock on it, which the system
    // drops with the process.
    std::string buildMarkFile() const;
    bool buildUnderway() const;

    sqlite3 *_db = nullptr;
    std::chrono::milliseconds _patience;
};

// A prepared statement; reset on destruction and before each new round of binding.
class SqliteStatement {
public:
    SqliteStatement(const SqliteDatabase &db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Clears the bindings on the way in and resets on the way out, so that no read transaction outlives
    // one use of a kept statement.
    class Use {
    public:
        explicit Use(SqliteStatement &statement)
            : _statement(statement) {
            _statement.restart();
        }
        ~Use() { sqlite3_reset(_statement._statement); }
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;
        SqliteStatement *operator->() const { return &_statement; }

    private:
        SqliteStatement &_statement;
    };

    // Resets the statement and clears its bindings.
    SqliteStatement &restart();
    SqliteStatement &bind(int index, std::string_view text);
    SqliteStatement &bind(int index, std::int64_t i);
    SqliteStatement &bindValue(int index, const SqlValue &value);
    // True while there is a row.
    bool step();

    std::int64_t integer(int column) const { return sqlite3_column_int64(_statement, column); }
    std::string_view text(int column) const;
    SqlValue value(int column) const;

private:
    const SqliteDatabase &_db;
    sqlite3_stmt *_statement = nullptr;
};

} // namespace vemora::backend
