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
        messenger->post([self = std::move(self), call = std::move(call), ends] {
            if (self->closed)
                return;
            if (ends)
                self->closed = true;
            call(self->callbacks);
        });
    }
};

} // namespace detail

quint64 EventSink::id() const {
    return state_->id;
}

bool EventSink::isCancelled() const {
    return state_->closed;
}

void EventSink::success(QVariant event) const {
    state_->deliver(
        [event = std::move(event)](const StreamCallbacks &c) {
            if (c.onEvent)
                c.onEvent(event);
        },
        false, state_);
}

void EventSink::error(QString code, QString message, QVariant details) const {
    state_->deliver(
        [error = PlatformException(std::move(code), std::move(message), std::move(details))](
            const StreamCallbacks &c) {
            if (c.onError)
                c.onError(error);
        },
        false, state_);
}

void EventSink::endOfStream() const {
    state_->deliver(
        [](const StreamCallbacks &c) {
            if (c.onDone)
                c.onDone();
        },
        true, state_);
}

EventSubscription &EventSubscription::operator=(EventSubscription &&other) noexcept {
    if (this != &other) {
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

bool EventSubscription::isActive() const {
    return state_ && !state_->closed;
}

void EventSubscription::cancel() {
    if (!state_)
        return;
    auto state = std::move(state_);
    const bool wasOpen = !state->closed;
    state->closed = true;
    if (!wasOpen)
        return;
    state->messenger->post([state] {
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
    state->channel = name_;
    state->messenger = messenger_;
    state->callbacks = std::move(callbacks);
    messenger_->post([state, arguments = std::move(arguments)] {
        if (state->closed)
            return; // cancelled before the service heard of it
        const StreamHandler *handler = state->messenger->streamHandler(state->channel);
        if (!handler) {
            EventSink(state).error(kNoHandlerCode,
                                   QStringLiteral("No handler answers event channel %1").arg(state->channel));
            return;
        }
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
