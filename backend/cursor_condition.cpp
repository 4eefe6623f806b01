/*
 * Builds the SQL condition for rows that sort after a cursor. It splits the sort columns into runs
 * of one direction, compares each run as a row value, and nests the next run under equality of the
 * runs before it.
 */
#include "backend/cursor_condition.h"

namespace vemora::backend {
namespace {

std::string conditionFrom(const std::vector<std::pair<std::string, bool>> &columns,
                          const std::vector<std::string> &values, std::size_t from) {
    std::size_t to = from;
    while (to < columns.size() && columns[to].second == columns[from].second)
        ++to;
    std::string names, wanted;
    for (std::size_t i = from; i < to; ++i) {
        names += (i > from ? ", " : "") + columns[i].first;
        wanted += (i > from ? ", " : "") + values[i];
    }
    // Example: columns a and b ascending and c descending, with values x, y and z, give ((a, b) >
    // (x, y) OR ((a, b) = (x, y) AND (c) < (z))).
    const std::string after = "(" + names + ") " + (columns[from].second ? "<" : ">") + " (" + wanted + ")";
    if (to == columns.size())
        return after;
    return "(" + after + " OR ((" + names + ") = (" + wanted + ") AND " + conditionFrom(columns, values, to) +
           "))";
}

} // namespace

std::string cursorCondition(const std::vector<std::pair<std::string, bool>> &columns,
                            const std::vector<std::string> &values) {
    return conditionFrom(columns, values, 0);
}

} // namespace vemora::backend
