#pragma once

#include "app/platform/cloud_app.h"

#include <QString>

// What a deployment decides: the cloud options, fixed when the program is built, and the values read at
// run time from the settings file ($XDG_CONFIG_HOME/vemora/settings.json, or the file named by
// VEMORA_SETTINGS_FILE) or from the environment, which wins. None of them is ever read from a document.
class DeploymentSettings {
public:
    static CloudOptions cloudOptions();

    // Read once per process, at the start (before anything can start another program).
    static const DeploymentSettings &current();
    // Reads the settings file and the environment now, and takes the secrets' variables out of the
    // environment. Throws vemora::DeploymentSettingsError for a settings file that exists but cannot be
    // used.
    static DeploymentSettings load();

    // Host of the push service's send endpoint.
    const QString &pushEndpointHost() const { return m_pushEndpointHost; }
    // Secret: never log it.
    const QString &pushCredential() const { return m_pushCredential; }
    // The action name the receiving application's notification handling expects.
    const QString &clickAction() const { return m_clickAction; }
    const QString &mapsKey() const { return m_mapsKey; }
    // The one picture address that account deletion leaves in place.
    const QString &keptPictureUrl() const { return m_keptPictureUrl; }

private:
    QString m_pushEndpointHost;
    QString m_pushCredential;
    QString m_clickAction;
    QString m_mapsKey;
    QString m_keptPictureUrl;
};
