#pragma once

// The method names and argument keys on the URL opener's channel, read by the service and the
// application's client alike.
namespace vemora::plugins::url_launcher {

inline constexpr char kCanLaunch[] = "canLaunch";
inline constexpr char kLaunch[] = "launch";

inline constexpr char kUrl[] = "url";

} // namespace vemora::plugins::url_launcher
