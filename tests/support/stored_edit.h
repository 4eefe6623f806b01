#pragma once

#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace vemora::testing {

// Sets the stored data of one document in the cloud folder `cloudDir` to the SQL expression `data`
// (over the column of that name), as another program or an operator at the sqlite3 prompt writes it,
// in any shape the program itself would never store.
inline void editStoredDocument(const QString &cloudDir, const QString &collection, const QString &id,
                               const QString &data) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open((cloudDir + "/documents.sqlite").toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    const QString sql = QStringLiteral("UPDATE documents SET data = %1 WHERE collection = '%2' AND id = '%3'")
                            .arg(data, collection, id);
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_changes(db), 1) << sql.toStdString();
    sqlite3_close(db);
}

// The SQL that stores the JSON text `json` at the top-level key `key` of a document's data.
inline QString storedJson(const QString &key, const QString &json) {
    return QStringLiteral("json_set(data, '$.%1', json('%2'))").arg(key, json);
}

// The SQL that stores at `key` a text of `bytes` bytes, words of one letter.
inline QString storedLongText(const QString &key, int bytes) {
    return QStringLiteral("json_set(data, '$.%1', replace(hex(zeroblob(%2)), '0', 'a '))")
        .arg(key)
        .arg(bytes / 4);
}

// Five megabytes: more text than any screen lays out.
inline constexpr int kHugeText = 5'000'000;

// How a screen shows the long text above, cut to `bound` characters.
inline QString longTextCutTo(int bound) {
    return QStringLiteral("a ").repeated(bound / 2) + QChar(0x2026);
}

// Lists inside lists, `levels` deep, as JSON text.
inline QString nestedLists(int levels) {
    return QString(levels, QLatin1Char('[')) + QString(levels, QLatin1Char(']'));
}

// A stored time `seconds` after the epoch, as JSON text.
inline QString storedTime(const QString &seconds) {
    return QStringLiteral(R"({"$timestamp":{"seconds":%1,"nanos":0}})").arg(seconds);
}

} // namespace vemora::testing
