#include "app/toolkit/core/wakeup.h"

#include <QCoreApplication>

namespace vemora::toolkit {

void Wakeup::fire() {
    m_fired = true;
    // A suspended coroutine's frame stays until it has finished, so the handles are still good then.
    for (std::coroutine_handle<> waiter : std::exchange(m_waiting, {}))
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

} // namespace vemora::toolkit
