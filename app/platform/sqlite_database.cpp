/*
 * Sends every database operation as a method call over the SQLite channel, keyed by the integer
 * handle that the open call's reply carries. open turns that reply into a SqliteDatabase holding
 * the handle. execute and query both go through run, which sends the handle, the statement and its
 * bound arguments, and then take the changed-row count or the row list out of the reply map.
 * transaction packs all its statements into one call, and close sends only the handle.
 */
#include "app/platform/sqlite_database.h"

#include "app/platform/channel_reply.h"
#include "common/channel_names.h"
#include "common/sqlite_protocol.h"
#include "engine/method_channel.h"

using namespace vemora::plugins::sqlite;

namespace {

// A new MethodChannel value is built on each call from the same SQLite channel name, so no channel
// object is kept between calls.
engine::MethodChannel channel() {
    return engine::MethodChannel(QString::fromLatin1(vemora::channels::kSqlite));
}

} // namespace

QCoro::Task<SqliteDatabase> SqliteDatabase::open(const QString &path) {
    return convertReply(channel().invokeMethod(kOpen, QVariantMap{{kPath, path}}),
                        [](const QVariant &handle) { return SqliteDatabase(handle.toInt()); });
}

QCoro::Task<QVariant> SqliteDatabase::run(const QString &sql, const QVariantList &arguments) const {
    return channel().invokeMethod(kRun,
                                  QVariantMap{{kDatabase, m_handle}, {kSql, sql}, {kArguments, arguments}});
}

QCoro::Task<qint64> SqliteDatabase::execute(const QString &sql, const QVariantList &arguments) const {
    return convertReply(run(sql, arguments), [](const QVariant &answer) {
        // A reply that is not a map, or that has no row count, gives 0 through the QVariant
        // conversions.
        return answer.toMap().value(kRowsAffected).toLongLong();
    });
}

QCoro::Task<QList<QVariantMap>> SqliteDatabase::query(const QString &sql,
                                                      const QVariantList &arguments) const {
    return convertReply(run(sql, arguments), [](const QVariant &answer) {
        QList<QVariantMap> rows;
        // Each row stays a map from column name to value. A reply without a rows entry gives an
        // empty list.
        for (const QVariant &row : answer.toMap().value(kRows).toList())
            rows.append(row.toMap());
        return rows;
    });
}

QCoro::Task<> SqliteDatabase::transaction(const QList<Statement> &statements) const {
    QVariantList encoded;
    // Each statement becomes a map of its SQL and its arguments, appended in list order, so the
    // service receives them in the caller's order.
    for (const Statement &s : statements)
        encoded.append(QVariantMap{{kSql, s.sql}, {kArguments, s.arguments}});
    return ignoreReply(
        channel().invokeMethod(kTransaction, QVariantMap{{kDatabase, m_handle}, {kStatements, encoded}}));
}

QCoro::Task<> SqliteDatabase::close() const {
    return ignoreReply(channel().invokeMethod(kClose, QVariantMap{{kDatabase, m_handle}}));
}
