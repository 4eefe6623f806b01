#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QRandomGenerator>
#include <QString>
#include <QVariant>

#include <compare>

// What the application's cloud clients and the host's cloud services agree on: the typed values that
// travel inside QVariants, the method names and the message keys. Plain QVariant types carry the rest:
// null (std::nullptr_t), bool, qlonglong (integers), double, QString, QVariantList, QVariantMap.
namespace vemora::cloud {

// A point in time with nanoseconds, as the database stores it.
struct Timestamp {
    qint64 seconds = 0;
    qint32 nanoseconds = 0;

    qint64 millisecondsSinceEpoch() const { return seconds * 1000 + nanoseconds / 1000000; }
    // In UTC: the same instant as in local time, made without reading the time zone (which costs a look at
    // the zone file each time, felt over thousands of rows). toLocalTime() gives the wall clock.
    QDateTime toDateTime() const { return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(), Qt::UTC); }

    auto operator<=>(const Timestamp &) const = default;
};

// A geographic point in degrees.
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;

    bool operator==(const GeoPoint &) const = default;
};

// Write-only values that the database replaces when the write commits.
struct ServerTimestampValue {
    bool operator==(const ServerTimestampValue &) const = default;
};
struct IncrementValue {
    // A qlonglong keeps an integer field an integer; a double makes it a double.
    QVariant by;

    bool operator==(const IncrementValue &) const = default;
};
struct DeleteFieldValue {
    bool operator==(const DeleteFieldValue &) const = default;
};

// An id in the shape the database gives added documents: A-Z, a-z and 0-9.
inline QString generatedId(int length = 20) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id(length, Qt::Uninitialized);
    for (QChar &c : id)
        c = QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    return id;
}

// Error code of every cloud service that is called before the cloud app has been started.
inline constexpr char kNotInitialisedCode[] = "not-initialised";
// Error code of cloud messaging, which receives nothing on the desktop.
inline constexpr char kNotAvailableCode[] = "not_available";

namespace method {
inline constexpr char kInitializeApp[] = "initializeApp";

inline constexpr char kGet[] = "get";
inline constexpr char kSet[] = "set";
inline constexpr char kUpdate[] = "update";
inline constexpr char kDelete[] = "delete";
inline constexpr char kAdd[] = "add";
inline constexpr char kQuery[] = "query";
inline constexpr char kCount[] = "count";

inline constexpr char kPutData[] = "putData";
inline constexpr char kGetDownloadUrl[] = "getDownloadURL";
inline constexpr char kGetData[] = "getData";

inline constexpr char kCurrentUser[] = "currentUser";
inline constexpr char kSignInAnonymously[] = "signInAnonymously";
inline constexpr char kSignOut[] = "signOut";

inline constexpr char kRecordError[] = "recordError";
inline constexpr char kRecordFrameworkError[] = "recordFrameworkError";
} // namespace method

namespace key {
// Cloud app start.
inline constexpr char kOptions[] = "options";
inline constexpr char kCloudFolder[] = "cloudFolder";
// What every download address of the started cloud's object store begins with.
inline constexpr char kStorageAddress[] = "storageAddress";
// Reachability events.
inline constexpr char kReachable[] = "reachable";
inline constexpr char kUnansweredMs[] = "unansweredMs";
inline constexpr char kApiKey[] = "apiKey";
inline constexpr char kAppId[] = "appId";
inline constexpr char kMessagingSenderId[] = "messagingSenderId";
inline constexpr char kProjectId[] = "projectId";
inline constexpr char kStorageBucket[] = "storageBucket";
inline constexpr char kSignInClientId[] = "signInClientId";
inline constexpr char kBundleId[] = "bundleId";
// Documents: a document is {path, exists, data}; a live watch names its kind.
inline constexpr char kPath[] = "path";
inline constexpr char kExists[] = "exists";
inline constexpr char kData[] = "data";
inline constexpr char kCollection[] = "collection";
inline constexpr char kQuery[] = "query";
inline constexpr char kKind[] = "kind";
inline constexpr char kKindDocument[] = "document";
inline constexpr char kKindQuery[] = "query";
// A live query's first event is the list of its documents; each later one is {changes}, a list of
// {type, oldIndex, newIndex, document} steps to apply in order: "removed" (by oldIndex alone), "added"
// and "modified" (with the document's new version).
inline constexpr char kChanges[] = "changes";
inline constexpr char kChangeType[] = "type";
inline constexpr char kChangeAdded[] = "added";
inline constexpr char kChangeModified[] = "modified";
inline constexpr char kChangeRemoved[] = "removed";
inline constexpr char kOldIndex[] = "oldIndex";
inline constexpr char kNewIndex[] = "newIndex";
inline constexpr char kDocument[] = "document";
// Queries: where is a list of {field, value}, orderBy a list of {field, descending}, startAfter a
// document.
inline constexpr char kWhere[] = "where";
inline constexpr char kField[] = "field";
inline constexpr char kValue[] = "value";
inline constexpr char kOrderBy[] = "orderBy";
inline constexpr char kDescending[] = "descending";
inline constexpr char kStartAfter[] = "startAfter";
inline constexpr char kLimit[] = "limit";
// Storage: an object is named by its path in the store or by its download address.
inline constexpr char kUrl[] = "url";
// Authentication.
inline constexpr char kUid[] = "uid";
inline constexpr char kIsAnonymous[] = "isAnonymous";
// Crash reports.
inline constexpr char kError[] = "error";
inline constexpr char kStack[] = "stack";
inline constexpr char kReason[] = "reason";
inline constexpr char kInformation[] = "information";
inline constexpr char kFatal[] = "fatal";
} // namespace key

// A message key spelled once for the whole process: the documents of a result then share it, where
// spelling it for each would cost each of them an allocation. It is never destroyed, since the reader
// threads may still be spelling results while the process's statics go at its exit.
template <const char *Key> const QString &keyText() {
    static const QString *const text = new QString(QString::fromLatin1(Key));
    return *text;
}

} // namespace vemora::cloud

Q_DECLARE_METATYPE(vemora::cloud::Timestamp)
Q_DECLARE_METATYPE(vemora::cloud::GeoPoint)
Q_DECLARE_METATYPE(vemora::cloud::ServerTimestampValue)
Q_DECLARE_METATYPE(vemora::cloud::IncrementValue)
Q_DECLARE_METATYPE(vemora::cloud::DeleteFieldValue)
