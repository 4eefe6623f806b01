/*
 * Gathers a deployment's values: cloud options compiled in from build-time macros, and run-time
 * values read once from the settings file and the environment.
 */
#include "app/platform/deployment_settings.h"

#include "common/deployment_settings_file.h"
#include "vemora/deployment_config.h"

CloudOptions DeploymentSettings::cloudOptions() {
    // cloudFolder is not set from any build macro and stays empty.
    return {.apiKey = QString::fromUtf8(VEMORA_CLOUD_API_KEY),
            .appId = QString::fromUtf8(VEMORA_CLOUD_APP_ID),
            .messagingSenderId = QString::fromUtf8(VEMORA_CLOUD_MESSAGING_SENDER_ID),
            .projectId = QString::fromUtf8(VEMORA_CLOUD_PROJECT_ID),
            .storageBucket = QString::fromUtf8(VEMORA_CLOUD_STORAGE_BUCKET),
            .signInClientId = QString::fromUtf8(VEMORA_SIGN_IN_CLIENT_ID),
            .bundleId = QString::fromUtf8(VEMORA_BUNDLE_ID),
            .cloudFolder = {}};
}

const DeploymentSettings &DeploymentSettings::current() {
    // If load() throws, the static stays uninitialised and the next call to current() runs load()
    // again.
    static const DeploymentSettings settings = load();
    return settings;
}

DeploymentSettings DeploymentSettings::load() {
    const QJsonObject file = vemora::readDeploymentSettingsFile();
    DeploymentSettings settings;
    settings.m_pushEndpointHost =
        vemora::deploymentSetting(file, "VEMORA_PUSH_ENDPOINT_HOST", "push_endpoint_host");
    // Only the two secrets use takeDeploymentSecret; the other three values use deploymentSetting,
    // each named by an environment variable and a file key.
    settings.m_pushCredential =
        vemora::takeDeploymentSecret(file, "VEMORA_PUSH_CREDENTIAL", "push_credential");
    settings.m_clickAction = vemora::deploymentSetting(file, "VEMORA_PUSH_CLICK_ACTION", "push_click_action");
    settings.m_mapsKey = vemora::takeDeploymentSecret(file, "VEMORA_MAPS_KEY", "maps_key");
    settings.m_keptPictureUrl =
        vemora::deploymentSetting(file, "VEMORA_KEPT_PICTURE_URL", "kept_picture_url");
    return settings;
}
