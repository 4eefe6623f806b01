#pragma once

// The named message channels between the application library and the native services. Both sides
// read the names from here; nothing else crosses between them.
namespace vemora::channels {

inline constexpr char kDocumentDatabase[] = "vemora/document_database";
inline constexpr char kDocumentDatabaseEvents[] = "vemora/document_database/events";
inline constexpr char kDeviceInfo[] = "vemora/device_info";
inline constexpr char kFileSelector[] = "vemora/file_selector";
inline constexpr char kAuth[] = "vemora/auth";
inline constexpr char kCloudCore[] = "vemora/cloud_core";
// Whether the cloud can be reached, at once and after every change: a map of key::kReachable and, while it
// cannot, key::kUnansweredMs (how long it has not answered).
inline constexpr char kCloudReachability[] = "vemora/cloud_core/reachability";
inline constexpr char kCrashReporting[] = "vemora/crash_reporting";
inline constexpr char kCloudMessaging[] = "vemora/cloud_messaging";
inline constexpr char kStorage[] = "vemora/storage";
inline constexpr char kGeolocation[] = "vemora/geolocation";
inline constexpr char kGoogleSignIn[] = "vemora/google_sign_in";
inline constexpr char kShare[] = "vemora/share";
inline constexpr char kSharedPreferences[] = "vemora/shared_preferences";
inline constexpr char kAppleSignIn[] = "vemora/apple_sign_in";
inline constexpr char kSqlite[] = "vemora/sqlite";
inline constexpr char kUrlLauncher[] = "vemora/url_launcher";

} // namespace vemora::channels
