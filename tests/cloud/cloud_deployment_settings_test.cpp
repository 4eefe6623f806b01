#include "app/platform/deployment_settings.h"
#include "backend/store_error.h"
#include "host/services/cloud_location.h"
#include "tests/support/environment.h"
#include "tests/support/table_cases.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vemora::testing::PrintTo;

using vemora::testing::Environment;

constexpr const char *kVariables[] = {"VEMORA_PUSH_ENDPOINT_HOST", "VEMORA_PUSH_CREDENTIAL",
                                      "VEMORA_PUSH_CLICK_ACTION", "VEMORA_MAPS_KEY",
                                      "VEMORA_KEPT_PICTURE_URL"};

TEST(CloudDeploymentSettingsTest, TheSettingsFileGivesValuesAndTheEnvironmentWins) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"push_endpoint_host": "push.example.org", "push_credential": "from-file",
                   "push_click_action": "OPEN_NOTICE", "maps_key": "maps-from-file",
                   "kept_picture_url": "https://example.org/kept.png"})");
    file.close();

    Environment environment;
    for (const char *name : kVariables)
        environment.unset(name);
    environment.set("VEMORA_SETTINGS_FILE", path.toUtf8());
    environment.set("VEMORA_PUSH_CREDENTIAL", "from-environment");

    const DeploymentSettings settings = DeploymentSettings::load();
    EXPECT_EQ(settings.pushEndpointHost(), "push.example.org");
    EXPECT_EQ(settings.pushCredential(), "from-environment");
    EXPECT_EQ(settings.clickAction(), "OPEN_NOTICE");
    EXPECT_EQ(settings.mapsKey(), "maps-from-file");
    EXPECT_EQ(settings.keptPictureUrl(), "https://example.org/kept.png");
}

TEST(CloudDeploymentSettingsTest, AMissingFileLeavesTheValuesEmpty) {
    QTemporaryDir dir;
    Environment environment;
    for (const char *name : kVariables)
        environment.unset(name);
    environment.set("VEMORA_SETTINGS_FILE", dir.filePath("missing.json").toUtf8());
    const DeploymentSettings settings = DeploymentSettings::load();
    EXPECT_TRUE(settings.pushEndpointHost().isEmpty());
    EXPECT_TRUE(settings.pushCredential().isEmpty());
}

TEST(CloudDeploymentSettingsTest, TheCloudOptionsAreTheBuildsOwn) {
    const CloudOptions options = DeploymentSettings::cloudOptions();
    for (const QString &value : {options.apiKey, options.appId, options.messagingSenderId, options.projectId,
                                 options.storageBucket, options.bundleId})
        EXPECT_FALSE(value.isEmpty());
    EXPECT_TRUE(options.cloudFolder.isEmpty()) << "the process's cloud folder unless a caller names one";
}

} // namespace

namespace {

struct LocationCase {
    const char *name;
    const char *inFile;        // cloud_url in the settings file, nullptr: none
    const char *inEnvironment; // VEMORA_CLOUD_URL, nullptr: unset
    const char *server;        // the server described, nullptr: the folder
};

class CloudLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(CloudLocationTest, TheServerComesFromTheEnvironmentOrTheFileElseTheFolder) {
    const LocationCase &c = GetParam();
    QTemporaryDir dir;
    QFile file(dir.filePath("settings.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.inFile ? QByteArray(R"({"cloud_url": ")") + c.inFile + R"("})" : QByteArray("{}"));
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Environment environment;
    environment.set("VEMORA_SETTINGS_FILE", file.fileName().toUtf8());
    if (c.inEnvironment)
        environment.set("VEMORA_CLOUD_URL", c.inEnvironment);
    else
        environment.unset("VEMORA_CLOUD_URL");

    const CloudLocation location = cloudLocation(dir.filePath("cloud"));
    if (!c.server) {
        EXPECT_EQ(location.folder, dir.filePath("cloud"));
        EXPECT_FALSE(location.server.has_value());
        return;
    }
    EXPECT_TRUE(location.folder.isEmpty());
    ASSERT_TRUE(location.server.has_value());
    EXPECT_EQ(location.server->describe(), c.server);
    EXPECT_FALSE(location.describe().contains("s3cret")) << location.describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, CloudLocationTest,
    ::testing::Values(LocationCase{"NoneSet", nullptr, nullptr, nullptr},
                      LocationCase{"FromTheFile", "postgresql://m:s3cret@file.example:5433/vemora", nullptr,
                                   "file.example:5433/vemora"},
                      LocationCase{"TheEnvironmentWins", "postgresql://m:s3cret@file.example/vemora",
                                   "postgres://m:s3cret@env.example/cloud?sslmode=verify-full",
                                   "env.example:5432/cloud"},
                      LocationCase{"AnEmptyVariableLeavesTheFolder", nullptr, "", nullptr}),
    vemora::testing::caseName);

TEST(CloudLocationRefusalTest, AnAddressOfAnotherKindIsRefusedWithoutRepeatingIt) {
    Environment environment;
    environment.set("VEMORA_CLOUD_URL", "mysql://m:s3cret@db.example/vemora");
    try {
        cloudLocation("/unused");
        FAIL() << "accepted";
    } catch (const vemora::backend::StoreError &error) {
        EXPECT_EQ(error.code(), vemora::backend::StoreError::Code::InvalidArgument);
        EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos) << error.what();
    }
}

} // namespace
