#pragma once

#include "engine/binary_messenger.h"
#include "engine/engine_export.h"
#include "engine/platform_exception.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace engine {

namespace detail {
struct StreamState;
}

// The service's side of one listener: send events until the listener cancels or the stream ends.
class ENGINE_EXPORT EventSink {
public:
    explicit EventSink(std::shared_ptr<detail::StreamState> state)
        : m_state(std::move(state)) {}

    quint64 id() const;
    bool isCancelled() const;

    void success(QVariant event) const;
    void error(QString code, QString message, QVariant details = {}) const;
    void endOfStream() const;

private:
    std::shared_ptr<detail::StreamState> m_state;
};

struct StreamCallbacks {
    std::function<void(const QVariant &event)> onEvent;
    std::function<void(const PlatformException &error)> onError;
    std::function<void()> onDone;
};

// The listener's handle. Cancelling (or destroying the handle) stops delivery at once and tells the
// service on a later turn.
class ENGINE_EXPORT EventSubscription {
public:
    EventSubscription() = default;
    explicit EventSubscription(std::shared_ptr<detail::StreamState> state)
        : m_state(std::move(state)) {}
    EventSubscription(EventSubscription &&other) noexcept = default;
    EventSubscription &operator=(EventSubscription &&other) noexcept;
    EventSubscription(const EventSubscription &) = delete;
    EventSubscription &operator=(const EventSubscription &) = delete;
    ~EventSubscription() { cancel(); }

    bool isActive() const;
    void cancel();

private:
    std::shared_ptr<detail::StreamState> m_state;
};

class ENGINE_EXPORT EventChannel {
public:
    explicit EventChannel(QString name, BinaryMessenger *messenger = &BinaryMessenger::instance())
        : m_name(std::move(name))
        , m_messenger(messenger) {}

    const QString &name() const { return m_name; }

    void setStreamHandler(StreamHandler handler) const {
        m_messenger->setStreamHandler(m_name, std::move(handler));
    }

    // Starts a stream with `arguments`; with no handler on the channel the listener gets one
    // kNoHandlerCode error.
    [[nodiscard]] EventSubscription listen(QVariant arguments, StreamCallbacks callbacks) const;

private:
    QString m_name;
    BinaryMessenger *m_messenger;
};

} // namespace engine
