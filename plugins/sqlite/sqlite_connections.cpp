/*
 * Wraps the SQLite C library: open() makes a connection, stores it under a fresh integer handle
 * and turns on write-ahead logging. run() prepares one statement, binds its parameters, steps
 * through every row and converts each column to a QVariant, and runAll() wraps several run() calls
 * in one transaction. Failures become engine::PlatformException, with SQLite's error text where
 * there is one.
 */
#include "plugins/sqlite/sqlite_connections.h"

#include "common/sqlite_protocol.h"
#include "engine/platform_exception.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>

using namespace vemora::plugins::sqlite;

namespace {

const QString kSqliteError = QStringLiteral("sqlite_error");
const QString kInvalidArgument = QStringLiteral("invalid_argument");

// Reads the connection's most recent error message, so it must be called before anything else runs
// on db.
[[noreturn]] void fail(sqlite3 *db, const QString &what) {
    throw engine::PlatformException(kSqliteError,
                                    what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

// Maps one QVariant onto SQLite's storage classes at the 1-based index; a bool binds as the
// integer 0 or 1.
void bind(sqlite3 *db, sqlite3_stmt *statement, int index, const QVariant &value) {
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    // An invalid or null QVariant binds SQL NULL.
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(statement, index);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(statement, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(statement, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local QByteArray ends with this
        // case.
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    default:
        throw engine::PlatformException(kInvalidArgument,
                                        QStringLiteral("Parameter %1 has type %2, which SQLite cannot store")
                                            .arg(index)
                                            .arg(QString::fromLatin1(value.typeName())));
    }
    if (rc != SQLITE_OK)
        fail(db, QStringLiteral("Cannot bind parameter %1").arg(index));
}

// Converts by the storage class of the value in this row, not the column's declared type; integers
// come back as qlonglong.
QVariant column(sqlite3_stmt *statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, index);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, index)),
                                 sqlite3_column_bytes(statement, index));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, index)),
                          sqlite3_column_bytes(statement, index));
    default:
        // SQLITE_NULL, the remaining class, becomes a QVariant holding nullptr rather than an
        // invalid one.
        return QVariant::fromValue(nullptr);
    }
}

} // namespace

SqliteConnections::~SqliteConnections() {
    for (const auto &[handle, db] : m_connections)
        sqlite3_close_v2(db);
}

int SqliteConnections::open(const QString &path) {
    // A relative path would land wherever the program happened to be started from.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        throw engine::PlatformException(
            kInvalidArgument, QStringLiteral("A database path must be absolute, not \"%1\"").arg(path));
    // cleanPath folds "." and ".." parts, so "/data/./app/../db.sqlite" opens "/data/db.sqlite",
    // and that form appears in errors.
    const QString cleanPath = QDir::cleanPath(path);
    // Parent folders are created here because SQLITE_OPEN_CREATE makes the file but not its
    // folders.
    QDir().mkpath(QFileInfo(cleanPath).absolutePath());
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(cleanPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a connection even on failure, so its message is read
        // before it is closed.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        throw engine::PlatformException(kSqliteError,
                                        QStringLiteral("Cannot open %1: %2").arg(cleanPath, message));
    }
    sqlite3_busy_timeout(db, 2000); // another process may hold the write lock for a moment
    // Handles count up from 1 and are never reused, so a closed handle stays unknown rather than
    // reaching a newer database.
    const int handle = m_nextHandle++;
    m_connections[handle] = db;
    // Write-ahead logging lets readers in other processes go on while one writes. With it, NORMAL
    // commits without a disk flush each: a commit survives the program's crash, only a power cut can take
    // back the last ones, and the thread that runs these statements (the program's own) never waits on
    // the disk for a write, as it did on each picture the image cache served.
    run(handle, QStringLiteral("PRAGMA journal_mode=WAL"), {});
    run(handle, QStringLiteral("PRAGMA synchronous=NORMAL"), {});
    return handle;
}

void SqliteConnections::close(int handle) {
    sqlite3_close_v2(connection(handle));
    m_connections.erase(handle);
}

sqlite3 *SqliteConnections::connection(int handle) const {
    const auto it = m_connections.find(handle);
    if (it == m_connections.end())
        throw engine::PlatformException(kInvalidArgument,
                                        QStringLiteral("No open database with handle %1").arg(handle));
    return it->second;
}

SqliteConnections::Result SqliteConnections::run(int handle, const QString &sql,
                                                 const QVariantList &arguments) {
    sqlite3 *db = connection(handle);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *rest = nullptr;
    // The byte length is passed so SQLite need not scan for a terminator; rest is set to the first
    // byte after the statement it compiled.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, &rest) != SQLITE_OK)
        fail(db, QStringLiteral("Cannot prepare \"%1\"").arg(sql));
    // From here the statement is finalized on every exit, including each throw below.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(statement, sqlite3_finalize);
    // SQLite would silently skip whatever follows the first statement.
    if (!QByteArray(rest).trimmed().isEmpty())
        throw engine::PlatformException(kInvalidArgument,
                                        QStringLiteral("\"%1\" holds more than one statement").arg(sql));
    if (!statement)
        throw engine::PlatformException(kInvalidArgument,
                                        QStringLiteral("\"%1\" holds no statement").arg(sql));
    // A mismatch is refused rather than leaving parameters unbound as NULL: "SELECT ? + ?" with
    // one argument fails here.
    if (sqlite3_bind_parameter_count(statement) != arguments.size())
        throw engine::PlatformException(kInvalidArgument,
                                        QStringLiteral("\"%1\" takes %2 parameters, %3 given")
                                            .arg(sql)
                                            .arg(sqlite3_bind_parameter_count(statement))
                                            .arg(arguments.size()));
    for (int i = 0; i < arguments.size(); ++i)
        bind(db, statement, i + 1, arguments[i]);

    Result result;
    const int columns = sqlite3_column_count(statement);
    int rc;
    // Each row becomes a map keyed by column name, so two columns with the same name keep only the
    // later value.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QVariantMap row;
        for (int c = 0; c < columns; ++c)
            row.insert(QString::fromUtf8(sqlite3_column_name(statement, c)), column(statement, c));
        result.rows.append(row);
    }
    if (rc != SQLITE_DONE)
        fail(db, QStringLiteral("\"%1\" failed").arg(sql));
    // Rows changed by the latest INSERT, UPDATE or DELETE on this connection, as SQLite counts
    // them.
    result.rowsAffected = sqlite3_changes64(db);
    return result;
}

void SqliteConnections::runAll(int handle, const QVariantList &statements) {
    sqlite3 *db = connection(handle);
    // BEGIN IMMEDIATE takes the write lock at the start, so a busy database fails here, after the
    // busy timeout, rather than partway through.
    run(handle, QStringLiteral("BEGIN IMMEDIATE"), {});
    try {
        // Each entry is a map of kSql and kArguments; a missing kSql gives empty text, which run()
        // refuses as holding no statement.
        for (const QVariant &s : statements) {
            const QVariantMap statement = s.toMap();
            run(handle, statement.value(kSql).toString(), statement.value(kArguments).toList());
        }
        run(handle, QStringLiteral("COMMIT"), {});
    } catch (...) {
        // SQLite may already have rolled back by itself (a full disk, say); the first failure is the one
        // to report either way.
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
