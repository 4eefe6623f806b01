#pragma once

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

// Where push requests go and the credential they carry. The credential is a deployment secret held only
// here: it is never logged and never read from a document that members can read.
class PushEndpoint {
public:
    PushEndpoint(QUrl url, QString credential, QString clickAction);

    // The deployment's send endpoint over HTTPS, shared by every NotificationsApi of the process.
    static PushEndpoint &deployment();

    const QUrl &url() const { return m_url; }
    const QString &credential() const { return m_credential; }
    const QString &clickAction() const { return m_clickAction; }
    QNetworkAccessManager &network() { return m_network; }

    // False without a credential; says why the first time only, so that every notice does not repeat it.
    bool canSend();

private:
    QUrl m_url;
    QString m_credential;
    QString m_clickAction;
    QNetworkAccessManager m_network;
    bool m_toldUnconfigured = false;
};
