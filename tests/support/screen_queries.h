#pragma once

#include "app/main.h"
#include "app/toolkit/navigator.h"
#include "tests/support/spin_until.h"

#include <QWidget>

// Which screen the member has in front of them, asked of the application's navigator.
namespace vemora::testing {

// The content of the navigator's top route.
inline QWidget *top() {
    return navigatorKey.currentState()->top().route()->content();
}

// Whether `content` is a `Screen`.
template <typename Screen> bool is(QWidget *content) {
    return qobject_cast<Screen *>(content) != nullptr;
}

// Whether the top route shows a `Screen`.
template <typename Screen> bool topIsA() {
    return is<Screen>(top());
}

// Waits until the top route shows a `Screen`; gives it, or nullptr when it does not come.
template <typename Screen> Screen *waitForTop() {
    spinUntil(&topIsA<Screen>);
    return qobject_cast<Screen *>(top());
}

} // namespace vemora::testing
