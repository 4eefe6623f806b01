#pragma once

#include "bench/backend/bench_store.h"

#include <string>

namespace vemora::bench {

// Removes the index that the first query by equality on `field` alone made in the store at `location`
// (on the server every index over the field), so that the next such query is again the first: a kept
// set of members then shows the cost of a new field on every run.
void forgetFieldIndex(const StoreLocation &location, const std::string &field);

} // namespace vemora::bench
