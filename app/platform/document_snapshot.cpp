/*
 * Converts between snapshot messages and DocumentSnapshot values, and reads fields by dotted path
 * from the stored map.
 */
#include "app/platform/document_snapshot.h"

#include "app/platform/document_reference.h"
#include "common/cloud_protocol.h"

using namespace vemora::cloud;

DocumentSnapshot DocumentSnapshot::fromMessage(const QVariant &message) {
    // A missing key leaves its default: an empty path, exists false or an empty data map.
    const QVariantMap map = message.toMap();
    DocumentSnapshot snapshot;
    snapshot.m_path = map.value(keyText<key::kPath>()).toString();
    snapshot.m_exists = map.value(keyText<key::kExists>()).toBool();
    snapshot.m_data = map.value(keyText<key::kData>()).toMap();
    return snapshot;
}

QList<DocumentSnapshot> DocumentSnapshot::listFromMessage(const QVariant &message) {
    QList<DocumentSnapshot> snapshots;
    const QVariantList list = message.toList();
    snapshots.reserve(list.size());
    for (const QVariant &item : list)
        snapshots.append(fromMessage(item));
    return snapshots;
}

QVariantMap DocumentSnapshot::toMessage() const {
    return {{key::kPath, m_path}, {key::kExists, m_exists}, {key::kData, m_data}};
}

DocumentReference DocumentSnapshot::reference() const {
    return DocumentReference(m_path);
}

QVariant DocumentSnapshot::get(const QString &field) const {
    // Example: "a.b" on {a: {b: 1}} steps into a, then finds b and gives 1; on {a: 5} the second
    // step finds no map and throws.
    const QStringList segments = field.split(QLatin1Char('.'));
    QVariant value = QVariant::fromValue(m_data);
    for (const QString &segment : segments) {
        // Maps are shared, not copied, on each step down.
        if (value.typeId() != QMetaType::QVariantMap)
            throw MissingFieldError(field, m_path);
        const QVariantMap map = value.toMap();
        const auto found = map.constFind(segment);
        if (found == map.constEnd())
            throw MissingFieldError(field, m_path);
        // A stored null at the last segment is returned as it is; at an inner segment the next
        // step finds no map and throws.
        value = *found;
    }
    return value;
}
