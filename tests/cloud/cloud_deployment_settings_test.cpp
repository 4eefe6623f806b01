#include "app/platform/deployment_settings.h"
#include "tests/support/environment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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

TEST(CloudDeploymentSettingsTest, AMissingOrBrokenFileLeavesTheValuesEmpty) {
    QTemporaryDir dir;
    QFile broken(dir.filePath("broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{not json");
    broken.close();

    for (const QString &path : {dir.filePath("missing.json"), broken.fileName()}) {
        Environment environment;
        for (const char *name : kVariables)
            environment.unset(name);
        environment.set("VEMORA_SETTINGS_FILE", path.toUtf8());
        const DeploymentSettings settings = DeploymentSettings::load();
        EXPECT_TRUE(settings.pushEndpointHost().isEmpty()) << path.toStdString();
        EXPECT_TRUE(settings.pushCredential().isEmpty()) << path.toStdString();
    }
}

TEST(CloudDeploymentSettingsTest, TheCloudOptionsAreTheBuildsOwn) {
    const CloudOptions options = DeploymentSettings::cloudOptions();
    for (const QString &value : {options.apiKey, options.appId, options.messagingSenderId, options.projectId,
                                 options.storageBucket, options.bundleId})
        EXPECT_FALSE(value.isEmpty());
    EXPECT_TRUE(options.cloudFolder.isEmpty()) << "the process's cloud folder unless a caller names one";
}

} // namespace
