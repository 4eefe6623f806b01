#pragma once

// Keys that documents of several collections share.
namespace DocumentKeys {

// The server's time of writing: relations, matches, notices, messages and conversation rows carry it,
// and their lists are ordered by it.
inline constexpr char kTimestamp[] = "timestamp";

} // namespace DocumentKeys
