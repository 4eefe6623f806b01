#pragma once

#include "backend/document_path.h"
#include "backend/server_address.h"

#include <filesystem>

namespace vemora::bench {

// `count` members in a new store file `file` ("Users"), and the same members in `handFile`'s table
// hand_users(id, status, level, gender, geohash, data) with an index made for the discover page.
void generateEmbeddedMembers(const std::filesystem::path &file, const std::filesystem::path &handFile,
                             int count);

// Whether `collection` on `server` holds a whole generated set (a set cut short by a stopped run does
// not count).
bool serverHasMembers(const backend::ServerAddress &server, const backend::CollectionPath &collection);
// `count` members in `collection` on `server`, replacing what it held, in one transaction.
void generateServerMembers(const backend::ServerAddress &server, const backend::CollectionPath &collection,
                           int count);

} // namespace vemora::bench
