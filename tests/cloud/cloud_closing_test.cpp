// The program closing with writes under way: they are finished before it ends, within the closing's
// bound, and one that fails then is recorded in the crash reports.

#include "backend/postgres/pg_connection.h"
#include "host/services/cloud_backend.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/postgres_server.h"
#include "tests/support/spin_until.h"
#include "tests/support/table_cases.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using vemora::testing::PostgresServer;
using vemora::testing::PrintTo;
namespace be = vemora::backend;

// Long enough for the closing's own bound (15 s) and a loaded machine's start.
constexpr int kProgramWaitMs = 60000;

// Runs closing_writer on `location`, which writes `count` documents of `collection` and closes at once.
class ClosingWriter {
public:
    ClosingWriter(const CloudLocation &location, const QString &collection, int count) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (location.server)
            environment.insert("VEMORA_CLOUD_URL", QString::fromStdString(location.server->uri()));
        else
            environment.remove("VEMORA_CLOUD_URL");
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(CLOSING_WRITER), {location.folder, collection, QString::number(count)});
    }

    // Once it has asked for its writes and begun closing.
    bool closing() {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(kProgramWaitMs))
                return false;
        return process_.readLine().trimmed() == "closing";
    }
    // It ended on its own, without a failure.
    bool endedWell() {
        return process_.waitForFinished(kProgramWaitMs) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }
    QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }

private:
    QProcess process_;
};

std::int64_t stored(const CloudLocation &location, const char *collection) {
    return openDocuments(location)->count({.collection = be::CollectionPath::parse(collection)});
}

struct ClosingCase {
    const char *name;
    bool onServer;
};

class CloudClosingTest : public ::testing::TestWithParam<ClosingCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        location_.folder = folder_.path();
        if (GetParam().onServer)
            location_.server = PostgresServer::shared().freshDatabase();
    }

    QTemporaryDir folder_;
    CloudLocation location_;
};

TEST_P(CloudClosingTest, TheWritesAskedForAreAllStoredBeforeTheProgramEnds) {
    ClosingWriter writer(location_, "Closing", 40);
    ASSERT_TRUE(writer.closing());
    ASSERT_TRUE(writer.endedWell()) << writer.errors().toStdString();
    EXPECT_EQ(stored(location_, "Closing"), 40);
}

INSTANTIATE_TEST_SUITE_P(Stores, CloudClosingTest,
                         ::testing::Values(ClosingCase{"Folder", false}, ClosingCase{"Server", true}),
                         vemora::testing::caseName);

// A connection of the test's own that holds the documents' table, whose schema it makes first.
std::unique_ptr<be::PgConnection> holdingDocuments(const be::ServerAddress &server) {
    be::DocumentStore made(server);
    auto holder = std::make_unique<be::PgConnection>(server);
    holder->execute("BEGIN; LOCK TABLE documents IN ACCESS EXCLUSIVE MODE");
    return holder;
}

// The server's crash reports' reasons, oldest first.
std::vector<std::string> reportedReasons(be::PgConnection &connection) {
    const be::PgResult rows = connection.exec("SELECT report->>'reason' FROM crash_reports ORDER BY seq");
    std::vector<std::string> reasons;
    for (int row = 0; row < rows.rows(); ++row)
        reasons.emplace_back(rows.text(row, 0));
    return reasons;
}

TEST(CloudClosingOnServerTest, AWriteHeldByALockAsTheProgramClosesIsStoredOnceTheLockIsFree) {
    const CloudLocation location{.folder = {}, .server = PostgresServer::shared().freshDatabase()};
    const std::unique_ptr<be::PgConnection> holder = holdingDocuments(*location.server);
    ClosingWriter writer(location, "Held", 1);
    ASSERT_TRUE(writer.closing());
    ASSERT_TRUE(vemora::testing::spinUntil([&] { return vemora::testing::someoneWaitsForALock(*holder); },
                                           kProgramWaitMs));
    holder->execute("COMMIT");
    ASSERT_TRUE(writer.endedWell()) << writer.errors().toStdString();
    EXPECT_EQ(stored(location, "Held"), 1);
    EXPECT_TRUE(reportedReasons(*holder).empty());
}

TEST(CloudClosingOnServerTest, AWriteRefusedAsTheProgramClosesIsRecordedInTheCrashReports) {
    const be::ServerAddress server(PostgresServer::shared().freshDatabase().uri() +
                                   "&options=-clock_timeout%3D1s");
    const CloudLocation location{.folder = {}, .server = server};
    const std::unique_ptr<be::PgConnection> holder = holdingDocuments(server);
    ClosingWriter writer(location, "Held", 1);
    ASSERT_TRUE(writer.closing());
    ASSERT_TRUE(writer.endedWell()) << writer.errors().toStdString();
    holder->execute("ROLLBACK");
    EXPECT_EQ(stored(location, "Held"), 0);
    EXPECT_EQ(reportedReasons(*holder), std::vector<std::string>{"write_failed_at_closing"});
}

} // namespace
