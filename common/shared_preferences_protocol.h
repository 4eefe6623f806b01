#pragma once

// The method names and argument keys on the preferences service's channel, read by the service and
// the application's client alike.
namespace vemora::plugins::shared_preferences {

inline constexpr char kGetAll[] = "getAll";
inline constexpr char kSet[] = "set";
inline constexpr char kRemove[] = "remove";

inline constexpr char kKey[] = "key";
inline constexpr char kValue[] = "value";

} // namespace vemora::plugins::shared_preferences
