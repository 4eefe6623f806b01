/*
 * Carries each listen call's events through one shared StreamState, held by the listener's
 * EventSubscription and by every EventSink the service gets. listen posts onListen, and every sink
 * call is posted too, so events arrive on later turns. Closing is one-way: a cancel or an end of
 * stream sets closed, which drops pending and later events, and onCancel reaches the service only
 * if onListen had run.
 */
#include "engine/event_channel.h"

namespace engine {

namespace detail {

struct StreamState {
    quint64 id = 0;
    QString channel;
    BinaryMessenger *messenger = nullptr;
    StreamCallbacks callbacks;
    bool listening = false; // the handler's onListen ran
    bool closed = false;    // cancelled by the listener or ended by the service

    // Events reach the listener on a later turn, and only while the stream is open then.
    void deliver(std::function<void(const StreamCallbacks &)> call, bool ends,
                 std::shared_ptr<StreamState> self) {
        // closed is read when the posted call runs, not when the sink is used, so a cancel in
        // between drops the event.
        messenger->post([self = std::move(self), call = std::move(call), ends] {
            if (self->closed)
                return;
            // An end closes the stream before onDone runs, so a later cancel by the listener does
            // not reach the service's onCancel.
            if (ends)
                self->closed = true;
            call(self->callbacks);
        });
    }
};

} // namespace detail

quint64 EventSink::id() const {
    return m_state->id;
}

bool EventSink::isCancelled() const {
    return m_state->closed;
}

void EventSink::success(QVariant event) const {
    m_state->deliver(
        [event = std::move(event)](const StreamCallbacks &c) {
            if (c.onEvent)
                c.onEvent(event);
        },
        false, m_state);
}

void EventSink::error(QString code, QString message, QVariant details) const {
    m_state->deliver(
        [error = PlatformException(std::move(code), std::move(message), std::move(details))](
            const StreamCallbacks &c) {
            if (c.onError)
                c.onError(error);
        },
        false, m_state);
}

void EventSink::endOfStream() const {
    m_state->deliver(
        [](const StreamCallbacks &c) {
            if (c.onDone)
                c.onDone();
        },
        true, m_state);
}

EventSubscription &EventSubscription::operator=(EventSubscription &&other) noexcept {
    if (this != &other) {
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

bool EventSubscription::isActive() const {
    return m_state && !m_state->closed;
}

void EventSubscription::cancel() {
    if (!m_state)
        return;
    // Taking the state empties the handle, so a second cancel, or the destructor after a move,
    // does nothing; a stream already closed is not reported again.
    auto state = std::move(m_state);
    const bool wasOpen = !state->closed;
    state->closed = true;
    if (!wasOpen)
        return;
    state->messenger->post([state] {
        // listening stays false when the stream was cancelled before its listen ran or found no
        // handler, so onCancel never gets a sink it was not given.
        if (!state->listening)
            return;
        if (const StreamHandler *handler = state->messenger->streamHandler(state->channel);
            handler && handler->onCancel)
            handler->onCancel(EventSink(state));
    });
}

EventSubscription EventChannel::listen(QVariant arguments, StreamCallbacks callbacks) const {
    static quint64 nextId = 0;
    auto state = std::make_shared<detail::StreamState>();
    state->id = ++nextId;
    state->channel = m_name;
    state->messenger = m_messenger;
    state->callbacks = std::move(callbacks);
    m_messenger->post([state, arguments = std::move(arguments)] {
        if (state->closed)
            return; // cancelled before the service heard of it
        const StreamHandler *handler = state->messenger->streamHandler(state->channel);
        if (!handler) {
            EventSink(state).error(kNoHandlerCode,
                                   QStringLiteral("No handler answers event channel %1").arg(state->channel));
            return;
        }
        // Set before the call, so a handler that throws still gets onCancel later.
        state->listening = true;
        const auto onListen = handler->onListen;
        try {
            onListen(arguments, EventSink(state));
        } catch (const PlatformException &e) {
            EventSink(state).error(e.code(), e.message(), e.details());
        } catch (const std::exception &e) {
            EventSink(state).error(QStringLiteral("error"), QString::fromUtf8(e.what()));
        }
    });
    return EventSubscription(state);
}

} // namespace engine
