#pragma once

#include "app/platform/field_value.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

// A key that a record needs was missing, or a key held a value of another type than the record reads.
class FieldTypeError : public std::runtime_error {
public:
    FieldTypeError(const QString &key, const QString &expected);
};

// Reads the keys of one document's data map with the types the records expect. A required read fails
// on a missing or null key and on a value of another type. A read with a fallback gives the fallback for
// a missing or null key and for a value of another type: another program may have written any shape,
// and a key with a default is then read as if it were absent.
class DocumentFields {
public:
    explicit DocumentFields(QVariantMap data)
        : m_data(std::move(data)) {}

    QString text(const QString &key) const;
    QString textOr(const QString &key, const QString &fallback = {}) const;
    // Nothing for a missing or null key and for a value of another type.
    std::optional<QString> optionalText(const QString &key) const;
    qint64 integer(const QString &key) const;
    qint64 integerOr(const QString &key, qint64 fallback) const;
    // An integer or a double, taken as a double.
    double number(const QString &key) const;
    double numberOr(const QString &key, double fallback) const;
    bool booleanOr(const QString &key, bool fallback) const;
    QVariantMap map(const QString &key) const;
    QVariantMap mapOr(const QString &key) const;
    std::optional<QVariantMap> optionalMap(const QString &key) const;
    GeoPoint geoPoint(const QString &key) const;
    std::optional<Timestamp> optionalTimestamp(const QString &key) const;

private:
    // The value under key, or nothing for a missing or null key.
    std::optional<QVariant> present(const QString &key) const;
    // The same, and nothing for a value that `check` refuses.
    std::optional<QVariant> presentAs(const QString &key, bool (*check)(const QVariant &)) const;
    QVariant required(const QString &key, const QString &expected) const;

    QVariantMap m_data;
};
