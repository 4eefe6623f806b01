#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QUrl>

namespace vemora::testing {

// Stands in for the member's web browser: Qt hands it the links the program opens. When the member goes
// through with it, it follows links to this machine as a browser would (the authorization server's
// redirect back to the program included); others it only records, so that no test reaches out.
class WebBrowser : public QObject {
    Q_OBJECT
public:
    bool memberReturns = true;
    QList<QUrl> opened;
    // The last page loaded, and how many have been.
    QByteArray page;
    int pagesLoaded = 0;

signals:
    void loaded();

public slots:
    void open(const QUrl &url) {
        opened.append(url);
        if (!memberReturns || url.host() != QLatin1String("127.0.0.1"))
            return;
        QNetworkReply *reply = network_.get(QNetworkRequest(url));
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            page = reply->readAll();
            ++pagesLoaded;
            reply->deleteLater();
            emit loaded();
        });
    }

private:
    QNetworkAccessManager network_;
};

} // namespace vemora::testing
