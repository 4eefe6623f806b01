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

    const QUrl &url() const { return url_; }
    const QString &credential() const { return credential_; }
    const QString &clickAction() const { return clickAction_; }
    QNetworkAccessManager &network() { return network_; }

    // False without a credential; says why the first time only, so that every notice does not repeat it.
    bool canSend();

private:
    QUrl url_;
    QString credential_;
    QString clickAction_;
    QNetworkAccessManager network_;
    bool toldUnconfigured_ = false;
};
