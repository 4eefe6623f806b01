#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QString>

#include <chrono>

namespace vemora::toolkit {

// Fetches the bytes of a picture from where its address points.
class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    // Throws when the picture cannot be had.
    virtual QCoro::Task<QByteArray> load(QString url) = 0;
};

// What one picture may cost: a picture is far smaller than the limit, and a server answers well within
// the time.
struct DownloadLimits {
    qint64 maxBytes = 20 * 1024 * 1024;
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
};

// Object-store addresses through the object-store client, http(s) addresses over the network, each
// within the limits: a download that grows past the size or outlasts the time is stopped and fails.
class NetworkImageLoader final : public ImageLoader {
public:
    explicit NetworkImageLoader(DownloadLimits limits = {});

    QCoro::Task<QByteArray> load(QString url) override;

private:
    QCoro::Task<QByteArray> download(QString url);

    DownloadLimits m_limits;
    QNetworkAccessManager m_network;
};

} // namespace vemora::toolkit
