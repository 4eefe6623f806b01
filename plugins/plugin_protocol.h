#pragma once

// The method names and argument keys on the plug-in services' channels. The services and the
// application's clients both read them from here, so the two sides cannot drift apart.
namespace vemora::plugins {

namespace sqlite {
inline constexpr char kOpen[] = "open";
inline constexpr char kRun[] = "run";
inline constexpr char kTransaction[] = "transaction";
inline constexpr char kClose[] = "close";

inline constexpr char kPath[] = "path";
inline constexpr char kDatabase[] = "db";
inline constexpr char kSql[] = "sql";
inline constexpr char kArguments[] = "arguments";
inline constexpr char kStatements[] = "statements";
inline constexpr char kRows[] = "rows";
inline constexpr char kRowsAffected[] = "rowsAffected";
} // namespace sqlite

namespace preferences {
inline constexpr char kGet[] = "get";
inline constexpr char kSet[] = "set";
inline constexpr char kRemove[] = "remove";

inline constexpr char kKey[] = "key";
inline constexpr char kValue[] = "value";
} // namespace preferences

namespace url_launcher {
inline constexpr char kCanLaunch[] = "canLaunch";
inline constexpr char kLaunch[] = "launch";

inline constexpr char kUrl[] = "url";
} // namespace url_launcher

namespace file_selector {
inline constexpr char kOpenFile[] = "openFile";

inline constexpr char kAcceptedTypeGroups[] = "acceptedTypeGroups";
inline constexpr char kLabel[] = "label";
inline constexpr char kExtensions[] = "extensions";
} // namespace file_selector

namespace share {
inline constexpr char kShare[] = "share";

inline constexpr char kText[] = "text";
} // namespace share

namespace apple_sign_in {
inline constexpr char kGetAppleIdCredential[] = "getAppleIDCredential";

inline constexpr char kUserIdentifier[] = "userIdentifier";
inline constexpr char kEmail[] = "email";
inline constexpr char kGivenName[] = "givenName";
inline constexpr char kFamilyName[] = "familyName";
} // namespace apple_sign_in

namespace device_info {
inline constexpr char kGetInfo[] = "getInfo";
} // namespace device_info

namespace geolocation {
inline constexpr char kIsLocationServiceEnabled[] = "isLocationServiceEnabled";
} // namespace geolocation

} // namespace vemora::plugins
