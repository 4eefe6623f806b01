#include "tests/cloud/cloud_fixture.h"

#include "app/platform/deployment_settings.h"
#include "app/platform/document_database.h"
#include "backend/postgres/pg_connection.h"
#include "host/services/auth_plugin.h"
#include "host/services/cloud_backend.h"
#include "host/services/cloud_core_plugin.h"
#include "host/services/cloud_messaging_plugin.h"
#include "host/services/crash_reporting_plugin.h"
#include "host/services/document_database_plugin.h"
#include "host/services/storage_plugin.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/postgres_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vector>

namespace vemora::testing {

std::unique_ptr<engine::PluginRegistry> registerCloudServices() {
    auto registry = std::make_unique<engine::PluginRegistry>();
    DocumentDatabasePlugin::registerWithRegistrar(registry->registrarForPlugin("DocumentDatabasePlugin"));
    AuthPlugin::registerWithRegistrar(registry->registrarForPlugin("AuthPlugin"));
    CloudCorePlugin::registerWithRegistrar(registry->registrarForPlugin("CloudCorePlugin"));
    CrashReportingPlugin::registerWithRegistrar(registry->registrarForPlugin("CrashReportingPlugin"));
    CloudMessagingPlugin::registerWithRegistrar(registry->registrarForPlugin("CloudMessagingPlugin"));
    StoragePlugin::registerWithRegistrar(registry->registrarForPlugin("StoragePlugin"));
    return registry;
}

CloudOptions optionsFor(const QString &folder) {
    CloudOptions options = DeploymentSettings::cloudOptions();
    options.cloudFolder = folder;
    return options;
}

void readOnEveryThread() {
    DocumentDatabase &db = DocumentDatabase::instance();
    for (int round = 0; round < 3; ++round) {
        std::vector<QCoro::Task<DocumentSnapshot>> gets;
        for (int i = 0; i < 6; ++i)
            gets.push_back(db.doc("Rooms/r").get());
        QCoro::Task<qint64> counting = db.collection("Messages").count();
        for (auto &get : gets)
            blockingWait(std::move(get));
        blockingWait(std::move(counting));
    }
}

bool someoneWaitsForALock(backend::PgConnection &connection) {
    return connection.exec("SELECT count(*) FROM pg_locks WHERE NOT granted").integer(0, 0) > 0;
}

// Closed before its folder goes, as the program closes it before it ends: a backend that found its folder
// gone would stop the program, and with it the process's next test.
CloudTest::~CloudTest() {
    CloudBackend::instance().close();
}

void CloudTest::SetUp() {
    ASSERT_TRUE(cloudDir_.isValid());
    registry_ = registerCloudServices();
    blockingWait(CloudApp::initializeApp(optionsFor(cloudDir_.path())));
}

namespace {

backend::ServerAddress deployedTestServer(Environment &environment) {
    backend::ServerAddress server = PostgresServer::shared().freshDatabase();
    environment.set("VEMORA_CLOUD_URL", QByteArray::fromStdString(server.uri()));
    return server;
}

} // namespace

void CloudOnServerTest::SetUp() {
    server_ = deployedTestServer(environment_);
    CloudTest::SetUp();
}

void CloudOnEitherTest::SetUp() {
    if (GetParam().onServer)
        server_ = deployedTestServer(environment_);
    CloudTest::SetUp();
}

} // namespace vemora::testing
