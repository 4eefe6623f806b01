#pragma once

#include "app/platform/cloud_app.h"

#include <QString>

// What a deployment decides: the cloud options, fixed when the program is built, and the values read at
// run time from the settings file ($XDG_CONFIG_HOME/vemora/settings.json, or the file named by
// VEMORA_SETTINGS_FILE) or from the environment, which wins. None of them is ever read from a document.
class DeploymentSettings {
public:
    static CloudOptions cloudOptions();

    // Read once per process.
    static const DeploymentSettings &current();
    // Reads the settings file and the environment now.
    static DeploymentSettings load();

    // Host of the push service's send endpoint.
    const QString &pushEndpointHost() const { return pushEndpointHost_; }
    // Secret: never log it.
    const QString &pushCredential() const { return pushCredential_; }
    // The action name the receiving application's notification handling expects.
    const QString &clickAction() const { return clickAction_; }
    const QString &mapsKey() const { return mapsKey_; }
    // The one picture address that account deletion leaves in place.
    const QString &keptPictureUrl() const { return keptPictureUrl_; }

private:
    QString pushEndpointHost_;
    QString pushCredential_;
    QString clickAction_;
    QString mapsKey_;
    QString keptPictureUrl_;
};
