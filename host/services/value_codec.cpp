#include "host/services/value_codec.h"

#include "backend/store_error.h"
#include "common/cloud_protocol.h"

#include <limits>
#include <map>
#include <stdexcept>
#include <unordered_map>

using namespace vemora;
using backend::StoreError;

namespace {

template <typename Range> backend::List listOf(const Range &items) {
    backend::List list;
    list.reserve(items.size());
    for (const auto &item : items)
        list.push_back(ValueCodec::toBackend(QVariant(item)));
    return list;
}

template <typename QtMap> backend::Map mapOf(const QtMap &map) {
    backend::Map result;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        result.emplace(it.key().toStdString(), ValueCodec::toBackend(it.value()));
    return result;
}

// The names of a document's fields repeat from one document to the next, so each thread keeps those it has
// spelled as QStrings: a page of documents then spells each name once, and its maps share them. Bounded,
// since the keys of a map in a document may be data (ids) rather than names.
QString fieldName(const std::string &name) {
    constexpr std::size_t kKeptNames = 1024;
    thread_local std::unordered_map<std::string, QString> names;
    const auto found = names.find(name);
    if (found != names.end())
        return found->second;
    if (names.size() >= kKeptNames)
        names.clear();
    return names.emplace(name, QString::fromStdString(name)).first->second;
}

// A stored time names an instant from the first second of the year 1 to the last of 9999. Another
// program may store any pair of numbers: outside these, the time reads as a null, a time that holds no
// value, and nothing computes with it.
QVariant timeOf(const cloud::Timestamp &time) {
    constexpr qint64 kEarliestSeconds = -62'135'596'800;
    constexpr qint64 kLatestSeconds = 253'402'300'799;
    if (time.seconds < kEarliestSeconds || time.seconds > kLatestSeconds || time.nanoseconds < 0 ||
        time.nanoseconds > 999'999'999)
        return QVariant::fromValue(nullptr);
    return QVariant::fromValue(time);
}

backend::Value incrementOf(const cloud::IncrementValue &increment) {
    switch (increment.by.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return backend::Increment{increment.by.toLongLong()};
    case QMetaType::Double:
        return backend::Increment{increment.by.toDouble()};
    default:
        throw StoreError(StoreError::Code::InvalidArgument, "An increment must be by an integer or a double");
    }
}

backend::Value customValue(const QVariant &value) {
    const int type = value.typeId();
    if (type == qMetaTypeId<cloud::Timestamp>()) {
        const auto t = value.value<cloud::Timestamp>();
        return backend::Timestamp{t.seconds, t.nanoseconds};
    }
    if (type == qMetaTypeId<cloud::GeoPoint>()) {
        const auto g = value.value<cloud::GeoPoint>();
        return backend::GeoPoint{g.latitude, g.longitude};
    }
    if (type == qMetaTypeId<cloud::ServerTimestampValue>())
        return backend::ServerTimestamp{};
    if (type == qMetaTypeId<cloud::IncrementValue>())
        return incrementOf(value.value<cloud::IncrementValue>());
    if (type == qMetaTypeId<cloud::DeleteFieldValue>())
        return backend::FieldDelete{};
    throw StoreError(StoreError::Code::InvalidArgument,
                     std::string("Values of type ") + value.metaType().name() + " cannot be stored");
}

} // namespace

backend::Value ValueCodec::toBackend(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            throw StoreError(StoreError::Code::InvalidArgument, "Integers above 2^63-1 cannot be stored");
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString().toStdString();
    case QMetaType::QStringList:
        return listOf(value.toStringList());
    case QMetaType::QVariantList:
        return listOf(value.toList());
    case QMetaType::QVariantMap:
        return mapOf(value.toMap());
    case QMetaType::QVariantHash:
        return mapOf(value.toHash());
    default:
        return customValue(value);
    }
}

backend::Map ValueCodec::toBackendMap(const QVariantMap &map) {
    return mapOf(map);
}

QVariant ValueCodec::toVariant(const backend::Value &value) {
    return std::visit(
        [](const auto &v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                return QVariant::fromValue(nullptr);
            else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double>)
                return QVariant(v);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QVariant(static_cast<qlonglong>(v));
            else if constexpr (std::is_same_v<T, std::string>)
                return QString::fromStdString(v);
            else if constexpr (std::is_same_v<T, backend::Timestamp>)
                return timeOf(cloud::Timestamp{v.seconds, v.nanos});
            else if constexpr (std::is_same_v<T, backend::GeoPoint>)
                return QVariant::fromValue(cloud::GeoPoint{v.latitude, v.longitude});
            else if constexpr (std::is_same_v<T, backend::List>) {
                QVariantList list;
                list.reserve(static_cast<qsizetype>(v.size()));
                for (const backend::Value &item : v)
                    list.append(toVariant(item));
                return list;
            } else if constexpr (std::is_same_v<T, backend::Map>)
                return toVariantMap(v);
            else // the store resolves the write-only values before anything is read back
                throw std::logic_error("A write-only value was read back from the store");
        },
        value.storage());
}

QVariantMap ValueCodec::toVariantMap(const backend::Map &map) {
    // The backend's map is sorted by name as this one is, so each field goes at the end with one comparison,
    // and its value moves in: QMap's insert would compare it again and copy the value.
    std::map<QString, QVariant> result;
    for (const auto &[name, value] : map)
        result.emplace_hint(result.cend(), fieldName(name), toVariant(value));
    return QVariantMap(std::move(result));
}

QVariantMap ValueCodec::snapshotMessage(const backend::DocumentSnapshot &snapshot) {
    return {{cloud::keyText<cloud::key::kPath>(), QString::fromStdString(snapshot.path.str())},
            {cloud::keyText<cloud::key::kExists>(), snapshot.exists},
            {cloud::keyText<cloud::key::kData>(), toVariantMap(snapshot.data)}};
}
