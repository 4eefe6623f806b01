#pragma once

#include "common/cloud_protocol.h"
#include "tests/support/table_cases.h"

#include <QByteArray>
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <ostream>

// Readable failure messages for the values the tests compare. GoogleTest looks for a printer beside
// its type, so each stands in its type's namespace.

inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *out) {
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QUrl &url, std::ostream *out) {
    PrintTo(url.toString(), out);
}

inline void PrintTo(QMetaType type, std::ostream *out) {
    *out << (type.isValid() ? type.name() : "no type");
}

// Maps and lists print their entries.
inline void PrintTo(const QVariant &value, std::ostream *out) {
    QString text;
    QDebug(&text).nospace().noquote() << value;
    *out << text.toStdString();
}

namespace vemora::cloud {

inline void PrintTo(const Timestamp &time, std::ostream *out) {
    *out << "Timestamp{" << time.seconds << "s, " << time.nanoseconds << "ns}";
}

inline void PrintTo(const GeoPoint &point, std::ostream *out) {
    *out << "GeoPoint{" << point.latitude << ", " << point.longitude << '}';
}

} // namespace vemora::cloud
