#pragma once

// The method names and argument keys on the SQLite service's channel. The service and the
// application's client both read them from here, so the two sides cannot drift apart.
namespace vemora::plugins::sqlite {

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

} // namespace vemora::plugins::sqlite
