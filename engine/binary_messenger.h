#pragma once

#include "engine/engine_export.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace engine {

struct MethodCall;
class MethodResult;
class EventSink;

using MethodCallHandler = std::function<void(const MethodCall &call, MethodResult result)>;

// What a native service installs on an event channel. Several listeners may be active at once; each
// has its own sink, and the handler is told of each cancel with the same sink.
struct StreamHandler {
    std::function<void(const QVariant &arguments, EventSink sink)> onListen;
    std::function<void(EventSink sink)> onCancel;
};

// The one switchboard between the application library and the native services of this process.
// Every message crosses it on a later turn of the event loop, never inside the sender's call.
class ENGINE_EXPORT BinaryMessenger : public QObject {
    Q_OBJECT
public:
    static BinaryMessenger &instance();

    void setMethodCallHandler(const QString &channel, MethodCallHandler handler);
    void setStreamHandler(const QString &channel, StreamHandler handler);

    const MethodCallHandler *methodCallHandler(const QString &channel) const;
    const StreamHandler *streamHandler(const QString &channel) const;

    // Runs `work` on a later turn of this thread's event loop.
    void post(std::function<void()> work);

private:
    BinaryMessenger() = default;

    QHash<QString, MethodCallHandler> m_methodHandlers;
    QHash<QString, StreamHandler> m_streamHandlers;
};

} // namespace engine
