/*
 * Builds the one process-wide push endpoint from the deployment settings and decides whether a
 * push may be sent, logging a single notice when no credential is set.
 */
#include "app/api/push_endpoint.h"

#include "app/api/operation_log.h"
#include "app/platform/deployment_settings.h"

PushEndpoint::PushEndpoint(QUrl url, QString credential, QString clickAction)
    : m_url(std::move(url))
    , m_credential(std::move(credential))
    , m_clickAction(std::move(clickAction)) {}

PushEndpoint &PushEndpoint::deployment() {
    // Never freed: its network manager must not outlive the application object at exit.
    static PushEndpoint *endpoint = [] {
        const DeploymentSettings &settings = DeploymentSettings::current();
        QUrl url;
        url.setScheme(QStringLiteral("https"));
        url.setHost(settings.pushEndpointHost());
        url.setPath(QStringLiteral("/fcm/send"));
        return new PushEndpoint(url, settings.pushCredential(), settings.clickAction());
    }();
    return *endpoint;
}

bool PushEndpoint::canSend() {
    if (!m_credential.isEmpty())
        return true;
    // The flag lets the notice appear on the first refusal only; later calls return false without
    // logging.
    if (!m_toldUnconfigured) {
        m_toldUnconfigured = true;
        OperationLog::line(QStringLiteral(
            "sendPushNotification() -> not sent: no push credential is configured "
            "(set VEMORA_PUSH_CREDENTIAL or \"push_credential\" in the deployment settings file)"));
    }
    return false;
}
