#pragma once

#include "engine/binary_messenger.h"
#include "engine/engine_export.h"
#include "engine/platform_exception.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <memory>

namespace engine {

struct MethodCall {
    QString method;
    QVariant arguments;
};

namespace detail {
struct ReplyState;
}

// The handler's side of one call: answer exactly once, now or later. Later answers are ignored.
class ENGINE_EXPORT MethodResult {
public:
    explicit MethodResult(std::shared_ptr<detail::ReplyState> state)
        : m_state(std::move(state)) {}

    void success(QVariant value = {}) const;
    void error(QString code, QString message, QVariant details = {}) const;
    void notImplemented() const;

private:
    std::shared_ptr<detail::ReplyState> m_state;
};

// A named channel to a native service. The caller's side awaits the answer; the service's side
// installs a handler.
class ENGINE_EXPORT MethodChannel {
public:
    explicit MethodChannel(QString name, BinaryMessenger *messenger = &BinaryMessenger::instance())
        : m_name(std::move(name))
        , m_messenger(messenger) {}

    const QString &name() const { return m_name; }

    void setMethodCallHandler(MethodCallHandler handler) const {
        m_messenger->setMethodCallHandler(m_name, std::move(handler));
    }

    // Answers with the handler's value; throws PlatformException with the handler's error, or with
    // kNoHandlerCode when nothing listens on this channel.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) const;

private:
    QString m_name;
    BinaryMessenger *m_messenger;
};

} // namespace engine
