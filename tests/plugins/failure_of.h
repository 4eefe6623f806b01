#pragma once

#include "engine/platform_exception.h"
#include "tests/support/blocking_wait.h"

#include <stdexcept>

namespace vemora::testing {

// The error a call to a service fails with; throws when the call succeeds instead.
template <typename T> engine::PlatformException failureOf(QCoro::Task<T> task) {
    try {
        blockingWait(std::move(task));
    } catch (const engine::PlatformException &e) {
        return e;
    }
    throw std::runtime_error("the call did not fail");
}

} // namespace vemora::testing
