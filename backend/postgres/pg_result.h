#pragma once

#include "backend/store_error.h"

#include <libpq-fe.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vemora::backend {

// A failure reported by the server, with its SQLSTATE (e.g. "23505" for a unique key already taken).
class PgError : public StoreError {
public:
    PgError(Code code, const std::string &message, std::string sqlState)
        : StoreError(code, message)
        , _sqlState(std::move(sqlState)) {}

    const std::string &sqlState() const { return _sqlState; }

private:
    std::string _sqlState;
};

// The rows of one statement; owns libpq's result. Values are read as text, or as raw bytes when the
// statement asked for binary results.
class PgResult {
public:
    explicit PgResult(PGresult *result)
        : _result(result) {}
    PgResult(PgResult &&other) noexcept;
    PgResult &operator=(PgResult &&other) noexcept;
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;
    ~PgResult();

    int rows() const { return PQntuples(_result); }
    int columns() const { return PQnfields(_result); }
    bool isNull(int row, int column) const { return PQgetisnull(_result, row, column) == 1; }
    std::string_view text(int row, int column) const;
    // A text column holding an integer (count(*), a version); throws StoreError(DataLoss) for anything else.
    std::int64_t integer(int row, int column) const;
    // The number of rows an INSERT, UPDATE or DELETE touched.
    std::int64_t affected() const;

private:
    PGresult *_result = nullptr;
};

} // namespace vemora::backend
