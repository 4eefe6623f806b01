/*
 * Owns one libpq result and frees it once. A move leaves the source holding null, which PQclear
 * ignores, and move assignment clears the old result first.
 */
#include "backend/postgres/pg_result.h"

#include <charconv>
#include <utility>

namespace vemora::backend {

PgResult::PgResult(PgResult &&other) noexcept
    : _result(std::exchange(other._result, nullptr)) {}

PgResult &PgResult::operator=(PgResult &&other) noexcept {
    if (this != &other) {
        PQclear(_result);
        _result = std::exchange(other._result, nullptr);
    }
    return *this;
}

PgResult::~PgResult() {
    PQclear(_result);
}

std::string_view PgResult::text(int row, int column) const {
    return {PQgetvalue(_result, row, column), static_cast<std::size_t>(PQgetlength(_result, row, column))};
}

// The whole text must parse: "12x" or an empty value throws DataLoss rather than giving 12 or 0.
std::int64_t PgResult::integer(int row, int column) const {
    const std::string_view digits = text(row, column);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        throw StoreError(StoreError::Code::DataLoss,
                         "the server gave \"" + std::string(digits) + "\" where a number belongs");
    return value;
}

// PQcmdTuples gives an empty string for statements that report no row count, read here as 0.
std::int64_t PgResult::affected() const {
    const char *touched = PQcmdTuples(_result);
    return *touched ? std::stoll(touched) : 0;
}

} // namespace vemora::backend
