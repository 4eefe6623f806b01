/*
 * Implements typed reads over one document map. `present` treats a missing key and a null the same
 * way. `presentAs` adds a type test, used by the reads with a fallback and the optional reads.
 * `required` followed by `checked` throws `FieldTypeError` for the required reads. The type words
 * below go into the error message.
 */
#include "app/datas/document_fields.h"

namespace {

// Example message: `Field "user_id" is not a text`.
constexpr char kText[] = "text";
constexpr char kInteger[] = "integer";
constexpr char kNumber[] = "number";
constexpr char kMap[] = "map";
constexpr char kGeoPoint[] = "geo point";

bool isText(const QVariant &value) {
    return value.metaType().id() == QMetaType::QString;
}

bool isInteger(const QVariant &value) {
    const int type = value.metaType().id();
    // Accepts both integer widths a map may hold. A double is refused even when it is whole, such
    // as 3.0.
    return type == QMetaType::LongLong || type == QMetaType::Int;
}

bool isNumber(const QVariant &value) {
    // An integer 50 passes here and is read as 50.0.
    return isInteger(value) || value.metaType().id() == QMetaType::Double;
}

bool isMap(const QVariant &value) {
    return value.metaType().id() == QMetaType::QVariantMap;
}

template <typename T> bool holds(const QVariant &value) {
    // Needs the exact type: for `bool`, an integer 1 or the text "true" is refused.
    return value.metaType() == QMetaType::fromType<T>();
}

// Fails unless `check` accepts the value.
const QVariant &checked(const QVariant &value, bool (*check)(const QVariant &), const QString &key,
                        const char *expected) {
    // Returns the same reference it received, so the caller can convert it directly.
    if (!check(value))
        throw FieldTypeError(key, QString::fromLatin1(expected));
    return value;
}

} // namespace

FieldTypeError::FieldTypeError(const QString &key, const QString &expected)
    : std::runtime_error(QStringLiteral("Field \"%1\" is not a %2").arg(key, expected).toStdString()) {}

std::optional<QVariant> DocumentFields::present(const QString &key) const {
    const QVariant value = m_data.value(key);
    // `value` gives an invalid variant for an absent key, and a stored null has the `Nullptr`
    // type; both count as missing.
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
        return std::nullopt;
    return value;
}

std::optional<QVariant> DocumentFields::presentAs(const QString &key, bool (*check)(const QVariant &)) const {
    std::optional<QVariant> value = present(key);
    // A present value of the wrong type becomes nothing. Fallback reads then use their fallback
    // and optional reads give nothing, never throwing.
    if (value && !check(*value))
        return std::nullopt;
    return value;
}

QVariant DocumentFields::required(const QString &key, const QString &expected) const {
    const std::optional<QVariant> value = present(key);
    // A missing key raises the same error as a wrong type, naming the expected type.
    if (!value)
        throw FieldTypeError(key, expected);
    return *value;
}

QString DocumentFields::text(const QString &key) const {
    // `required` runs first, so a missing key and a mistyped key both throw before the conversion.
    return checked(required(key, kText), isText, key, kText).toString();
}

QString DocumentFields::textOr(const QString &key, const QString &fallback) const {
    const std::optional<QVariant> value = presentAs(key, isText);
    return value ? value->toString() : fallback;
}

std::optional<QString> DocumentFields::optionalText(const QString &key) const {
    const std::optional<QVariant> value = presentAs(key, isText);
    if (!value)
        return std::nullopt;
    return value->toString();
}

qint64 DocumentFields::integer(const QString &key) const {
    return checked(required(key, kInteger), isInteger, key, kInteger).toLongLong();
}

qint64 DocumentFields::integerOr(const QString &key, qint64 fallback) const {
    const std::optional<QVariant> value = presentAs(key, isInteger);
    return value ? value->toLongLong() : fallback;
}

double DocumentFields::number(const QString &key) const {
    return checked(required(key, kNumber), isNumber, key, kNumber).toDouble();
}

double DocumentFields::numberOr(const QString &key, double fallback) const {
    const std::optional<QVariant> value = presentAs(key, isNumber);
    return value ? value->toDouble() : fallback;
}

bool DocumentFields::booleanOr(const QString &key, bool fallback) const {
    const std::optional<QVariant> value = presentAs(key, holds<bool>);
    return value ? value->toBool() : fallback;
}

QVariantMap DocumentFields::map(const QString &key) const {
    return checked(required(key, kMap), isMap, key, kMap).toMap();
}

QVariantMap DocumentFields::mapOr(const QString &key) const {
    // A missing, null or non-map value gives an empty map. `optionalMap` keeps that case apart
    // from a stored empty map.
    return optionalMap(key).value_or(QVariantMap());
}

std::optional<QVariantMap> DocumentFields::optionalMap(const QString &key) const {
    const std::optional<QVariant> value = presentAs(key, isMap);
    if (!value)
        return std::nullopt;
    return value->toMap();
}

GeoPoint DocumentFields::geoPoint(const QString &key) const {
    // Only a stored `GeoPoint` value passes; a map of coordinates is refused.
    return checked(required(key, kGeoPoint), holds<GeoPoint>, key, kGeoPoint).value<GeoPoint>();
}

std::optional<Timestamp> DocumentFields::optionalTimestamp(const QString &key) const {
    const std::optional<QVariant> value = presentAs(key, holds<Timestamp>);
    if (!value)
        return std::nullopt;
    return value->value<Timestamp>();
}
