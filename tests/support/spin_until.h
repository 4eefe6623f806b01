#pragma once

#include <functional>

namespace vemora::testing {

// Runs the event loop until `done` holds or `timeoutMs` has passed; gives `done()`.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 5000);

} // namespace vemora::testing
