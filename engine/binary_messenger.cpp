#include "engine/binary_messenger.h"

#include <QMetaObject>

namespace engine {

BinaryMessenger &BinaryMessenger::instance() {
    static auto *messenger = new BinaryMessenger; // lives as long as the process, like the engine
    return *messenger;
}

void BinaryMessenger::setMethodCallHandler(const QString &channel, MethodCallHandler handler) {
    if (handler)
        methodHandlers_.insert(channel, std::move(handler));
    else
        methodHandlers_.remove(channel);
}

void BinaryMessenger::setStreamHandler(const QString &channel, StreamHandler handler) {
    if (handler.onListen)
        streamHandlers_.insert(channel, std::move(handler));
    else
        streamHandlers_.remove(channel);
}

const MethodCallHandler *BinaryMessenger::methodCallHandler(const QString &channel) const {
    const auto it = methodHandlers_.constFind(channel);
    return it == methodHandlers_.constEnd() ? nullptr : &it.value();
}

const StreamHandler *BinaryMessenger::streamHandler(const QString &channel) const {
    const auto it = streamHandlers_.constFind(channel);
    return it == streamHandlers_.constEnd() ? nullptr : &it.value();
}

void BinaryMessenger::post(std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

} // namespace engine
