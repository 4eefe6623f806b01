#pragma once

#include "backend/document_snapshot.h"
#include "backend/value.h"

#include <QVariant>
#include <QVariantMap>

// Field values between the channels' QVariants (see common/cloud_protocol.h) and the backend's values.
// Integers stay integers and doubles stay doubles in both directions.
class ValueCodec {
public:
    // Throws StoreError(InvalidArgument) for a type the database cannot store.
    static vemora::backend::Value toBackend(const QVariant &value);
    static vemora::backend::Map toBackendMap(const QVariantMap &map);

    static QVariant toVariant(const vemora::backend::Value &value);
    static QVariantMap toVariantMap(const vemora::backend::Map &map);

    // {path, exists, data}.
    static QVariantMap snapshotMessage(const vemora::backend::DocumentSnapshot &snapshot);
};
