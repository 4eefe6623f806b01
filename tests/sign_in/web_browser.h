#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QUrl>

namespace vemora::testing {

// Stands in for the member's web browser: Qt hands it the links the program opens. Links to this machine
// it follows as a browser would (the authorization server's redirect back to the program included);
// others it only records, so that no test reaches out.
class WebBrowser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    int pagesLoaded = 0;

public slots:
    void open(const QUrl &url) {
        opened.append(url);
        if (url.host() != QLatin1String("127.0.0.1"))
            return;
        QNetworkReply *reply = network_.get(QNetworkRequest(url));
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            ++pagesLoaded;
            reply->deleteLater();
        });
    }

private:
    QNetworkAccessManager network_;
};

} // namespace vemora::testing
