/*
 * Decides where the cloud lives from the deployment's cloud address and describes that place for
 * messages.
 */
#include "host/services/cloud_location.h"

#include "common/deployment_settings_file.h"

QString CloudLocation::describe() const {
    return server ? QStringLiteral("the cloud server %1").arg(QString::fromStdString(server->describe()))
                  : QStringLiteral("the cloud folder %1").arg(folder);
}

CloudLocation cloudLocation(const QString &folder) {
    const QString address =
        vemora::takeDeploymentSecret(vemora::readDeploymentSettingsFile(), "VEMORA_CLOUD_URL", "cloud_url");
    // With no address the cloud stays in the given folder; with one, the folder is left empty and
    // the address is parsed into the server.
    if (address.isEmpty())
        return {.folder = folder, .server = std::nullopt};
    return {.folder = {}, .server = vemora::backend::ServerAddress(address.toStdString())};
}
