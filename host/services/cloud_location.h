#pragma once

#include "backend/server_address.h"

#include <QString>

#include <optional>

// Where this process's cloud lives: on the deployment's server when one is set, otherwise in a folder.
struct CloudLocation {
    // Empty when the cloud is on a server.
    QString folder;
    std::optional<vemora::backend::ServerAddress> server;

    // The folder, or the server's host, port and database: never its credential.
    QString describe() const;
    bool operator==(const CloudLocation &) const = default;
};

// The deployment's server (cloud_url in the settings file, or VEMORA_CLOUD_URL in the environment, which
// wins, and which this takes out of the environment) when one is set, otherwise `folder`. Throws
// StoreError(InvalidArgument) for a server address that is not a postgresql:// address, without
// repeating it, and vemora::DeploymentSettingsError for a settings file that cannot be used.
CloudLocation cloudLocation(const QString &folder);
