#pragma once

#include <functional>

namespace vemora::testing {

// Runs the event loop until `done` holds or `timeoutMs` has passed; gives `done()`. The default is there
// for what does happen, so it only bounds a failure: long enough for a round trip through a server on a
// machine of two cores that runs another sanitized test beside it.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 15000);

} // namespace vemora::testing
