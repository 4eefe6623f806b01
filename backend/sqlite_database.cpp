#include "backend/sqlite_database.h"

#include "backend/store_error.h"

#include <fcntl.h>
#include <unistd.h>

namespace vemora::backend {
namespace {

// A build of an index over a million members held the lock for 10 to 30 s, by the machine's load; a
// write waits for builds four times the longest before it gives up.
constexpr std::chrono::seconds buildPatience{120};

struct flock wholeFileLock() {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return lock;
}

std::string removedWhileInUse(const std::string &file) {
    return "the database file " + file +
           " was removed or replaced while in use (with its cloud folder, or alone); nothing more is written "
           "to it";
}

} // namespace

SqliteDatabase::SqliteDatabase(const std::filesystem::path &file, FolderOpening opening,
                               std::chrono::milliseconds patience)
    : _patience(patience) {
    const bool create = opening == FolderOpening::CreateWhenMissing;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.c_str(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        sqlite3_close(_db);
        _db = nullptr;
        if (!create && (rc & 0xFF) == SQLITE_CANTOPEN)
            throw UnusableStoreError(StoreError::Code::Unavailable, removedWhileInUse(file.string()));
        throw StoreError(StoreError::Code::Unavailable,
                         "cannot open the database file " + file.string() + ": " + message);
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, static_cast<int>(_patience.count()));
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close_v2(_db);
}

void SqliteDatabase::fail(int code) const {
    // Whatever failed, a file gone from its path is the reason to give.
    requireUnmoved();
    const std::string message =
        std::string(sqlite3_errmsg(_db)) + " (" + sqlite3_db_filename(_db, "main") + ")";
    switch (code & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        throw UnusableStoreError(StoreError::Code::DataLoss, "the database file is damaged: " + message);
    case SQLITE_FORMAT:
        throw StoreError(StoreError::Code::DataLoss, "the database file is damaged or not ours: " + message);
    case SQLITE_CONSTRAINT:
        throw StoreError(StoreError::Code::InvalidArgument, "rejected by the database: " + message);
    default:
        throw StoreError(StoreError::Code::Unavailable, "database failure: " + message);
    }
}

void SqliteDatabase::requireUnmoved() const {
    // SQLite compares the file it holds open with the one its path names now.
    int moved = 0;
    if (sqlite3_file_control(_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
        throw UnusableStoreError(StoreError::Code::Unavailable,
                                 removedWhileInUse(sqlite3_db_filename(_db, "main")));
}

void SqliteDatabase::execute(const std::string &sql) {
    const int rc = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

void SqliteDatabase::beginImmediate() {
    // Most writes find the lock free, and need not look for a build.
    if (beginImmediateWithin(std::chrono::milliseconds(0)))
        return;
    // Each attempt waits the usual patience. One that gives up waits again if a build was underway when
    // it began or is when it ends: a build that ends just after the attempt's last try has freed the
    // lock, but its mark is gone by the time the attempt looks.
    const auto deadline = std::chrono::steady_clock::now() + buildPatience;
    for (;;) {
        const bool buildBefore = buildUnderway();
        const int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        if ((rc & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline ||
            !(buildBefore || buildUnderway()))
            fail(rc);
    }
}

bool SqliteDatabase::beginImmediateWithin(std::chrono::milliseconds wait) {
    sqlite3_busy_timeout(_db, static_cast<int>(wait.count()));
    const int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(_db, static_cast<int>(_patience.count()));
    if ((rc & 0xFF) == SQLITE_BUSY)
        return false;
    if (rc != SQLITE_OK)
        fail(rc);
    return true;
}

std::string SqliteDatabase::buildMarkFile() const {
    // SQLite's name for the file, with links resolved, as its own -wal and -shm files are named.
    return std::string(sqlite3_db_filename(_db, "main")) + "-build";
}

bool SqliteDatabase::buildUnderway() const {
    const int file = ::open(buildMarkFile().c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct flock lock = wholeFileLock();
    const bool held = fcntl(file, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(file);
    return held;
}

SqliteDatabase::Building::Building(const SqliteDatabase &db)
    : _file(::open(db.buildMarkFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    // Only builders take this lock, and only under the write lock: it is always free.
    struct flock lock = wholeFileLock();
    if (_file >= 0)
        fcntl(_file, F_OFD_SETLK, &lock);
}

SqliteDatabase::Building::~Building() {
    if (_file >= 0)
        ::close(_file);
}

std::int64_t SqliteDatabase::pragmaInteger(const std::string &pragma) {
    SqliteStatement statement(*this, "PRAGMA " + pragma);
    return statement.step() ? statement.integer(0) : 0;
}

SqliteStatement::SqliteStatement(const SqliteDatabase &db, std::string_view sql)
    : _db(db) {
    const int rc = sqlite3_prepare_v3(db.handle(), sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &_statement, nullptr);
    if (rc != SQLITE_OK)
        db.fail(rc);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(_statement);
}

SqliteStatement &SqliteStatement::restart() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, std::string_view text) {
    sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, std::int64_t i) {
    sqlite3_bind_int64(_statement, index, i);
    return *this;
}

SqliteStatement &SqliteStatement::bindValue(int index, const SqlValue &value) {
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return bind(index, *i);
    if (const auto *d = std::get_if<double>(&value)) {
        sqlite3_bind_double(_statement, index, *d);
        return *this;
    }
    if (const auto *s = std::get_if<std::string>(&value))
        return bind(index, std::string_view(*s));
    sqlite3_bind_null(_statement, index);
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    _db.fail(rc);
}

std::string_view SqliteStatement::text(int column) const {
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(_statement, column));
    return {data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(_statement, column))};
}

SqlValue SqliteStatement::value(int column) const {
    switch (sqlite3_column_type(_statement, column)) {
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(_statement, column);
    case SQLITE_NULL:
        return nullptr;
    default:
        return std::string(text(column));
    }
}

} // namespace vemora::backend
