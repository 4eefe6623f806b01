#pragma once

#include "engine/engine_export.h"

#include <QString>
#include <QVariant>

#include <exception>

namespace engine {

// The error a native service answers with, as the caller of a channel sees it.
class ENGINE_EXPORT PlatformException : public std::exception {
public:
    PlatformException(QString code, QString message, QVariant details = {})
        : m_code(std::move(code))
        , m_message(std::move(message))
        , m_details(std::move(details))
        , m_what((m_code + ": " + m_message).toUtf8()) {}

    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const QVariant &details() const { return m_details; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QVariant m_details;
    QByteArray m_what;
};

// Error codes the engine itself answers with.
inline constexpr char kNoHandlerCode[] = "no_handler";
inline constexpr char kNotImplementedCode[] = "not_implemented";

} // namespace engine
