#include "backend/postgres/pg_crash_reports.h"

#include "backend/postgres/pg_tables.h"

namespace vemora::backend {

ServerCrashReports::ServerCrashReports(const ServerAddress &address)
    : _connection(address) {
    ensureTable(_connection, "crash_reports",
                "CREATE TABLE crash_reports(seq bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
                "recorded_at timestamptz NOT NULL DEFAULT now(), report jsonb NOT NULL)");
}

void ServerCrashReports::append(const std::string &jsonObject) {
    runAgainWhenLost(_connection, "INSERT INTO crash_reports(report) VALUES ($1::jsonb)",
                     PgParams().text(jsonObject));
}

} // namespace vemora::backend
