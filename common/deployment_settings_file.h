#pragma once

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QString>

#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vemora {

// A settings file that exists but cannot be used. The program does not start on a guess then (a cloud
// folder of its own instead of the deployment's server, say); the message names the file and the key,
// never a value, since the file holds secrets.
class DeploymentSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The deployment's settings file: $XDG_CONFIG_HOME/vemora/settings.json, or the file named by
// VEMORA_SETTINGS_FILE. It may hold secrets (the push credential, the cloud server's address), so it
// must be its owner's alone.
inline QString deploymentSettingsFile() {
    const QString named = qEnvironmentVariable("VEMORA_SETTINGS_FILE");
    if (!named.isEmpty())
        return named;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vemora/settings.json");
}

[[noreturn]] inline void failDeploymentSettings(const QString &why) {
    throw DeploymentSettingsError(QStringLiteral("the deployment settings file %1 %2")
                                      .arg(deploymentSettingsFile(), why)
                                      .toStdString());
}

// A settings file holds a few addresses and keys; anything larger is not one.
inline constexpr qint64 kDeploymentSettingsLimit = 1024 * 1024;

// The file's object; empty when there is no file. Throws DeploymentSettingsError when it exists but
// cannot be read, is not a regular file of at most kDeploymentSettingsLimit bytes or is not a JSON object.
inline QJsonObject readDeploymentSettingsFile() {
    // Opened without waiting for a writer, so that a FIFO named here cannot hang the start, and looked
    // at once open, so that what is read is what was looked at: a device such as /dev/zero would fill
    // the memory.
    const int handle =
        ::open(QFile::encodeName(deploymentSettingsFile()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0 && errno == ENOENT)
        return {};
    if (handle < 0)
        failDeploymentSettings(
            QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    QFile file;
    file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat status {};
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode))
        failDeploymentSettings(QStringLiteral("is not a regular file"));
    if (status.st_size > kDeploymentSettingsLimit)
        failDeploymentSettings(QStringLiteral("is larger than %1 bytes").arg(kDeploymentSettingsLimit));
    if (status.st_mode & (S_IRGRP | S_IROTH))
        qDebug().noquote() << "Deployment settings file" << deploymentSettingsFile()
                           << "is readable by other users; make it readable by its owner only (chmod 600)";
    // One byte more than the limit tells a file that grew after the look.
    const QByteArray bytes = file.read(kDeploymentSettingsLimit + 1);
    if (bytes.size() > kDeploymentSettingsLimit)
        failDeploymentSettings(QStringLiteral("is larger than %1 bytes").arg(kDeploymentSettingsLimit));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        failDeploymentSettings(
            QStringLiteral("is not valid JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        failDeploymentSettings(QStringLiteral("does not hold a JSON object"));
    return document.object();
}

// One setting: the environment variable when it is set, otherwise the file's key. Throws
// DeploymentSettingsError when the file gives the key a value that is not a text.
inline QString deploymentSetting(const QJsonObject &file, const char *environmentVariable,
                                 const char *fileKey) {
    const QJsonValue inFile = file.value(QLatin1StringView(fileKey));
    if (!inFile.isUndefined() && !inFile.isString())
        failDeploymentSettings(
            QStringLiteral("gives %1 a value that is not a text").arg(QLatin1StringView(fileKey)));
    if (qEnvironmentVariableIsSet(environmentVariable))
        return qEnvironmentVariable(environmentVariable);
    return inFile.toString();
}

// A secret setting, read like deploymentSetting(). Its variable then leaves this process's environment,
// so that no program started from here (the browser for a link, a file chooser's helper) inherits it;
// read it once and keep the value.
inline QString takeDeploymentSecret(const QJsonObject &file, const char *environmentVariable,
                                    const char *fileKey) {
    QString value = deploymentSetting(file, environmentVariable, fileKey);
    qunsetenv(environmentVariable);
    return value;
}

} // namespace vemora
