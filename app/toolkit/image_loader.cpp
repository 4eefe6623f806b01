/*
 * Fetches picture bytes through the object-store client for its download addresses, and with a
 * plain network request for any other address.
 */
#include "app/toolkit/image_loader.h"

#include "app/platform/cloud_storage.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>

#include <memory>
#include <stdexcept>

namespace vemora::toolkit {

QCoro::Task<QByteArray> NetworkImageLoader::load(QString url) {
    if (CloudStorage::isDownloadUrl(url)) {
        auto reading = CloudStorage::instance().getData(url);
        co_return co_await std::move(reading);
    }
    // The reply is owned here and deleted when the coroutine ends, whether it returns or throws.
    std::unique_ptr<QNetworkReply> reply(m_network.get(QNetworkRequest(QUrl(url))));
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An HTTP status of 400 or more fails even when the transport reports no error; a reply with
    // no status reads as 0 and passes.
    if (reply->error() != QNetworkReply::NoError || status >= 400)
        throw std::runtime_error("Image request failed: " + reply->errorString().toStdString());
    co_return reply->readAll();
}

} // namespace vemora::toolkit
