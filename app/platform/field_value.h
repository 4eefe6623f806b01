#pragma once

#include "common/cloud_protocol.h"

#include <QVariant>

using Timestamp = vemora::cloud::Timestamp;
using GeoPoint = vemora::cloud::GeoPoint;

// The special values a write may carry; the database resolves them when the write commits.
class FieldValue {
public:
    static QVariant serverTimestamp() { return QVariant::fromValue(vemora::cloud::ServerTimestampValue{}); }
    // A missing field counts from 0; an integer step keeps an integer field an integer.
    static QVariant increment(qint64 by) {
        return QVariant::fromValue(vemora::cloud::IncrementValue{QVariant(by)});
    }
    static QVariant increment(double by) {
        return QVariant::fromValue(vemora::cloud::IncrementValue{QVariant(by)});
    }
    // Removes the field (in an update).
    static QVariant deleteField() { return QVariant::fromValue(vemora::cloud::DeleteFieldValue{}); }
};
