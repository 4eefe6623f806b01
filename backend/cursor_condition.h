#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vemora::backend {

// The SQL condition "after the cursor" over a query's sort key columns (name, descending), given the
// SQL of the cursor's value for each column: "(a, b) > (x, y)" for one run of columns in one direction,
// nested for mixed directions: A > x OR (A = x AND (B < y OR ...)). Each value may appear twice.
std::string cursorCondition(const std::vector<std::pair<std::string, bool>> &columns,
                            const std::vector<std::string> &values);

} // namespace vemora::backend
