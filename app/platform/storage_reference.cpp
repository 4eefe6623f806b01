/*
 * Names one object of the cloud store as a one-entry map, holding either its path or its download
 * address, and passes that map as the arguments of each cloud storage call. putData adds the bytes
 * to a copy of the name map. putFile first reads the whole local file in a coroutine and then goes
 * through putData. getDownloadURL turns the reply into a string, and remove ignores the reply.
 */
#include "app/platform/storage_reference.h"

#include "app/platform/channel_reply.h"
#include "app/platform/cloud_storage.h"
#include "common/cloud_protocol.h"
#include "engine/platform_exception.h"

#include <QFile>

using namespace vemora::cloud;

namespace {

// Reads the whole file at once. An unreadable file is raised as a PlatformException with the code
// "unavailable" and Qt's error text.
QCoro::Task<QByteArray> fileBytes(QString localFile) {
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw engine::PlatformException(
            QStringLiteral("unavailable"),
            QStringLiteral("Cannot read %1: %2").arg(localFile, file.errorString()));
    co_return file.readAll();
}

} // namespace

StorageReference StorageReference::atPath(const QString &path) {
    return StorageReference({{key::kPath, path}});
}

StorageReference StorageReference::atUrl(const QString &downloadUrl) {
    return StorageReference({{key::kUrl, downloadUrl}});
}

QCoro::Task<> StorageReference::putData(const QByteArray &bytes) const {
    // A copy, so that the reference itself keeps only its path or address and never the uploaded
    // bytes.
    QVariantMap arguments = m_name;
    arguments.insert(key::kData, bytes);
    return ignoreReply(CloudStorage::instance().call(method::kPutData, arguments));
}

QCoro::Task<> StorageReference::putFile(const QString &localFile) const {
    // The reference is copied: the upload may outlive it.
    return [](StorageReference self, QString file) -> QCoro::Task<> {
        // The file is read before the upload starts, so a read failure throws out of the task and
        // nothing is sent.
        QCoro::Task<QByteArray> reading = fileBytes(file);
        const QByteArray bytes = co_await std::move(reading);
        QCoro::Task<> putting = self.putData(bytes);
        co_await std::move(putting);
    }(*this, localFile);
}

QCoro::Task<QString> StorageReference::getDownloadURL() const {
    return convertReply(CloudStorage::instance().call(method::kGetDownloadUrl, m_name),
                        [](const QVariant &url) { return url.toString(); });
}

QCoro::Task<> StorageReference::remove() const {
    return ignoreReply(CloudStorage::instance().call(method::kDelete, m_name));
}
