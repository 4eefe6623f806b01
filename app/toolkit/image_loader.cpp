#include "app/toolkit/image_loader.h"

#include "app/platform/cloud_storage.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace vemora::toolkit {

namespace {

// The reply goes once its signals are done, since the download ends inside one of them, and tells
// nothing more to the handlers that refer to the download's frame.
struct DeletedLater {
    void operator()(QObject *object) const {
        object->disconnect();
        object->deleteLater();
    }
};

[[noreturn]] void tooLarge(qint64 maxBytes) {
    throw std::runtime_error("The picture is larger than " + std::to_string(maxBytes) + " bytes");
}

} // namespace

NetworkImageLoader::NetworkImageLoader(DownloadLimits limits)
    : m_limits(limits) {}

QCoro::Task<QByteArray> NetworkImageLoader::load(QString url) {
    if (CloudStorage::isDownloadUrl(url)) {
        auto reading = CloudStorage::instance().getData(url);
        QByteArray bytes = co_await std::move(reading);
        if (bytes.size() > m_limits.maxBytes)
            tooLarge(m_limits.maxBytes);
        co_return bytes;
    }
    auto downloading = download(url);
    co_return co_await std::move(downloading);
}

QCoro::Task<QByteArray> NetworkImageLoader::download(QString url) {
    const qint64 maxBytes = m_limits.maxBytes;
    std::unique_ptr<QNetworkReply, DeletedLater> reply(m_network.get(QNetworkRequest(QUrl(url))));
    // Stopped from the event loop, never inside the signal that found it too costly.
    const auto stop = [replying = reply.get()] {
        QMetaObject::invokeMethod(replying, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // The body is taken as it comes, so that no more than the limit is ever held.
    QByteArray body;
    bool overLimit = false;
    const auto stopPastLimit = [&] {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (overLimit || announced > maxBytes || body.size() + reply->bytesAvailable() > maxBytes) {
            overLimit = true;
            stop();
            return;
        }
        body += reply->readAll();
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), stopPastLimit);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), stopPastLimit);
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] {
        timedOut = true;
        stop();
    });
    deadline.start(m_limits.timeout);
    co_await reply.get();
    deadline.stop();
    if (overLimit)
        tooLarge(maxBytes);
    if (timedOut)
        throw std::runtime_error("The picture did not come within " +
                                 std::to_string(m_limits.timeout.count()) + " ms");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 400)
        throw std::runtime_error("Image request failed: " + reply->errorString().toStdString());
    stopPastLimit();
    if (overLimit)
        tooLarge(maxBytes);
    co_return body;
}

} // namespace vemora::toolkit
