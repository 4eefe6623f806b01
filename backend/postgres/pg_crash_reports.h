#pragma once

#include "backend/crash_reports.h"
#include "backend/postgres/pg_connection.h"

namespace vemora::backend {

// The reports as rows of a table of the cloud server, in the order they arrived, each with the server's
// time of arrival.
class ServerCrashReports : public CrashReports {
public:
    // Opens the cloud's schema (see pg_schema::open()). Throws StoreError(Unavailable) when the server
    // cannot be reached.
    explicit ServerCrashReports(const ServerAddress &address);

    void append(const std::string &jsonObject) override;

private:
    PgConnection _connection;
};

} // namespace vemora::backend
