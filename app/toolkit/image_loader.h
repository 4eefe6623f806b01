#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QString>

namespace vemora::toolkit {

// Fetches the bytes of a picture from where its address points.
class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    // Throws when the picture cannot be had.
    virtual QCoro::Task<QByteArray> load(QString url) = 0;
};

// Object-store addresses through the object-store client, http(s) addresses over the network.
class NetworkImageLoader final : public ImageLoader {
public:
    QCoro::Task<QByteArray> load(QString url) override;

private:
    QNetworkAccessManager m_network;
};

} // namespace vemora::toolkit
