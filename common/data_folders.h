#pragma once

#include <QDir>
#include <QStandardPaths>
#include <QString>

namespace vemora {

// Each process finds its folders from the environment: one cloud folder shared by everyone on the
// machine, one device folder per member's "device".
inline QString dataFolder(const char *overrideVariable, const QString &defaultName) {
    const QString overridden = qEnvironmentVariable(overrideVariable);
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/vemora/" + defaultName;
}

inline QString cloudFolder() {
    return dataFolder("VEMORA_CLOUD_DIR", "cloud");
}
// A relative VEMORA_DEVICE_DIR is taken from the folder the program was started in: the services that
// keep files there (the picture cache's index) accept absolute paths only.
inline QString deviceFolder() {
    return QDir::cleanPath(QDir::current().absoluteFilePath(dataFolder("VEMORA_DEVICE_DIR", "device")));
}

} // namespace vemora
