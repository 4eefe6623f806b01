#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <stdexcept>

class DocumentReference;

// A strict field read named a key that the document does not hold.
class MissingFieldError : public std::runtime_error {
public:
    MissingFieldError(const QString &field, const QString &documentPath)
        : std::runtime_error(QStringLiteral("Field \"%1\" does not exist in document %2")
                                 .arg(field, documentPath)
                                 .toStdString()) {}
};

// A document as read: its path, whether it exists and its fields. Integers arrive as qlonglong, doubles
// as double, timestamps and geo points as their cloud types, maps as QVariantMap and lists as
// QVariantList; a stored null is a null QVariant that data() still contains.
class DocumentSnapshot {
public:
    static DocumentSnapshot fromMessage(const QVariant &message);
    static QList<DocumentSnapshot> listFromMessage(const QVariant &message);
    QVariantMap toMessage() const;

    const QString &path() const { return m_path; }
    QString id() const { return m_path.section(QLatin1Char('/'), -1); }
    DocumentReference reference() const;
    bool exists() const { return m_exists; }

    // Lenient: a missing key gives an invalid QVariant through QVariantMap::value.
    const QVariantMap &data() const { return m_data; }
    // Strict: the value at a dotted field path; throws MissingFieldError when any step is missing.
    QVariant get(const QString &field) const;

private:
    QString m_path;
    bool m_exists = false;
    QVariantMap m_data;
};
