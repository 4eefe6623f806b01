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
        : code_(std::move(code))
        , message_(std::move(message))
        , details_(std::move(details))
        , what_((code_ + ": " + message_).toUtf8()) {}

    const QString &code() const { return code_; }
    const QString &message() const { return message_; }
    const QVariant &details() const { return details_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    QString code_;
    QString message_;
    QVariant details_;
    QByteArray what_;
};

// Error codes the engine itself answers with.
inline constexpr char kNoHandlerCode[] = "no_handler";
inline constexpr char kNotImplementedCode[] = "not_implemented";

} // namespace engine
