/*
 * Keeps crash reports as rows of the cloud server's crash_reports table, opening its schema on
 * construction and inserting each report as jsonb.
 */
#include "backend/postgres/pg_crash_reports.h"

#include "backend/postgres/pg_schema.h"
#include "backend/postgres/pg_tables.h"

namespace vemora::backend {

ServerCrashReports::ServerCrashReports(const ServerAddress &address)
    : _connection(address) {
    pg_schema::open(_connection);
}

void ServerCrashReports::append(const std::string &jsonObject) {
    // The $1::jsonb cast makes the server parse the text, so a report that is not valid JSON is
    // refused.
    runAgainWhenLost(_connection, "INSERT INTO crash_reports(report) VALUES ($1::jsonb)",
                     PgParams().text(jsonObject));
}

} // namespace vemora::backend
