#pragma once

// The method names and argument keys on the file selection service's channel, read by the service
// and the application's client alike.
namespace vemora::plugins::file_selector {

inline constexpr char kOpenFile[] = "openFile";

inline constexpr char kLabel[] = "label";
inline constexpr char kExtensions[] = "extensions";

} // namespace vemora::plugins::file_selector
