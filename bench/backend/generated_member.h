#pragma once

#include "backend/document_snapshot.h"
#include "backend/query.h"
#include "backend/value.h"

#include <functional>
#include <optional>
#include <string>

namespace vemora::bench {

// Calls `each` with `count` member documents as sign-up and the settings write them, with their
// 20-character ids: the same members in the same order on every run and in every store.
void forEachGeneratedMember(int count,
                            const std::function<void(const std::string &id, const backend::Map &data)> &each);

// A member document of the same shape, for the writes of the add benchmark.
backend::Map generatedMember(const std::string &id);

// The discover tab's page of 50 members of `gender` in `members`, after `after` when given.
backend::Query discoverPage(const backend::CollectionPath &members, const char *gender,
                            std::optional<backend::DocumentSnapshot> after, backend::Direction direction);

} // namespace vemora::bench
