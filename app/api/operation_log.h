#pragma once

#include <QDebug>
#include <QString>

#include <exception>

// The data-access classes report each operation's outcome as one debug line headed by its name.
namespace OperationLog {

inline void line(const QString &text) {
    qDebug().noquote() << text;
}

inline void error(const char *operation, const std::exception &failure) {
    line(QString::fromLatin1(operation) + QStringLiteral("() -> error: ") +
         QString::fromUtf8(failure.what()));
}

} // namespace OperationLog
