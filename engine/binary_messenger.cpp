/*
 * Holds the process's per-channel tables of method and stream handlers and defers work to the
 * event loop; lookups return pointers into the tables, not copies.
 */
#include "engine/binary_messenger.h"

#include <QMetaObject>

namespace engine {

BinaryMessenger &BinaryMessenger::instance() {
    static auto *messenger = new BinaryMessenger; // lives as long as the process, like the engine
    return *messenger;
}

void BinaryMessenger::setMethodCallHandler(const QString &channel, MethodCallHandler handler) {
    if (handler)
        m_methodHandlers.insert(channel, std::move(handler));
    else
        m_methodHandlers.remove(channel);
}

void BinaryMessenger::setStreamHandler(const QString &channel, StreamHandler handler) {
    // Only onListen decides: a handler with just onCancel removes the channel's entry.
    if (handler.onListen)
        m_streamHandlers.insert(channel, std::move(handler));
    else
        m_streamHandlers.remove(channel);
}

const MethodCallHandler *BinaryMessenger::methodCallHandler(const QString &channel) const {
    const auto it = m_methodHandlers.constFind(channel);
    return it == m_methodHandlers.constEnd() ? nullptr : &it.value();
}

const StreamHandler *BinaryMessenger::streamHandler(const QString &channel) const {
    const auto it = m_streamHandlers.constFind(channel);
    return it == m_streamHandlers.constEnd() ? nullptr : &it.value();
}

void BinaryMessenger::post(std::function<void()> work) {
    // Queued on this object, the work runs from the event loop of the thread the messenger lives
    // in, after the poster has returned.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

} // namespace engine
