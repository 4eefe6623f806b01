#include "app/platform/deployment_settings.h"

#include "vemora/deployment_config.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

QString settingsFile() {
    const QString named = qEnvironmentVariable("VEMORA_SETTINGS_FILE");
    if (!named.isEmpty())
        return named;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vemora/settings.json");
}

QJsonObject readSettingsFile() {
    QFile file(settingsFile());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Deployment settings file" << file.fileName()
                           << "cannot be read:" << file.errorString();
        return {};
    }
    // The file may hold the push credential: it must be the owner's alone.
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

QString setting(const QJsonObject &file, const char *environmentVariable, const char *fileKey) {
    if (qEnvironmentVariableIsSet(environmentVariable))
        return qEnvironmentVariable(environmentVariable);
    return file.value(QLatin1StringView(fileKey)).toString();
}

} // namespace

CloudOptions DeploymentSettings::cloudOptions() {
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
    static const DeploymentSettings settings = load();
    return settings;
}

DeploymentSettings DeploymentSettings::load() {
    const QJsonObject file = readSettingsFile();
    DeploymentSettings settings;
    settings.m_pushEndpointHost = setting(file, "VEMORA_PUSH_ENDPOINT_HOST", "push_endpoint_host");
    settings.m_pushCredential = setting(file, "VEMORA_PUSH_CREDENTIAL", "push_credential");
    settings.m_clickAction = setting(file, "VEMORA_PUSH_CLICK_ACTION", "push_click_action");
    settings.m_mapsKey = setting(file, "VEMORA_MAPS_KEY", "maps_key");
    settings.m_keptPictureUrl = setting(file, "VEMORA_KEPT_PICTURE_URL", "kept_picture_url");
    return settings;
}
