/*
 * Runs posted work on the thread that built the receiver QObject, through Qt's queued invocation;
 * the mutex orders posts against close, which deletes the receiver.
 */
#include "host/services/post_back.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

PostBack::PostBack()
    : m_receiver(new QObject) {}

PostBack::~PostBack() {
    close();
}

void PostBack::post(std::function<void()> work) {
    const std::lock_guard lock(m_mutex);
    if (m_receiver)
        QMetaObject::invokeMethod(m_receiver, std::move(work), Qt::QueuedConnection);
}

void PostBack::close() {
    const std::lock_guard lock(m_mutex);
    // The work queued for it goes with it.
    delete std::exchange(m_receiver, nullptr);
}
