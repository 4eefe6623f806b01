#pragma once

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QString>

namespace vemora {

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

// The file's object; empty when it is missing, unreadable or not a JSON object (each logged, without
// any of its values).
inline QJsonObject readDeploymentSettingsFile() {
    QFile file(deploymentSettingsFile());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Deployment settings file" << file.fileName()
                           << "cannot be read:" << file.errorString();
        return {};
    }
    if (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        qDebug().noquote() << "Deployment settings file" << file.fileName()
                           << "is readable by other users; make it readable by its owner only (chmod 600)";
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        qDebug().noquote() << "Deployment settings file" << file.fileName()
                           << "is not a JSON object:" << error.errorString();
        return {};
    }
    return document.object();
}

// One setting: the environment variable when it is set, otherwise the file's key.
inline QString deploymentSetting(const QJsonObject &file, const char *environmentVariable,
                                 const char *fileKey) {
    if (qEnvironmentVariableIsSet(environmentVariable))
        return qEnvironmentVariable(environmentVariable);
    return file.value(QLatin1StringView(fileKey)).toString();
}

} // namespace vemora
