#pragma once

#include <QEvent>

#include <exception>
#include <functional>

class QObject;

namespace vemora::toolkit {

// Told of every exception that escapes an event handler (input, paint, layout, timers, slots run from
// events); the event counts as handled and the program runs on.
using FrameworkErrorHook =
    std::function<void(std::exception_ptr error, QObject *receiver, QEvent::Type event)>;

// Catches exceptions at the point where the application delivers each event, whatever program hosts
// the library. Installing a new hook replaces the previous one.
void setFrameworkErrorHook(FrameworkErrorHook hook);

} // namespace vemora::toolkit
