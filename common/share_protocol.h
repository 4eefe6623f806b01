#pragma once

// The method names and argument keys on the share service's channel, read by the service and the
// application's client alike.
namespace vemora::plugins::share {

inline constexpr char kShare[] = "share";

inline constexpr char kText[] = "text";
inline constexpr char kSubject[] = "subject";

} // namespace vemora::plugins::share
