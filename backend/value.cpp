#include "backend/value.h"

#include <chrono>

namespace vemora::backend {

Timestamp Timestamp::now() {
    // Microseconds, as a cloud service stamps its commits; finer digits would only be noise.
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    return {seconds.count(), static_cast<std::int32_t>((sinceEpoch - seconds).count() * 1000)};
}

bool Value::isSentinel() const {
    return is<ServerTimestamp>() || is<Increment>() || is<FieldDelete>();
}

} // namespace vemora::backend
