#include "app/platform/cloud_storage.h"

#include "app/platform/channel_reply.h"
#include "app/platform/cloud_app.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"

#include <QDir>
#include <QUrl>

using namespace vemora::cloud;

CloudStorage::CloudStorage()
    : m_channel(QString::fromLatin1(vemora::channels::kStorage)) {}

CloudStorage &CloudStorage::instance() {
    static CloudStorage storage;
    return storage;
}

bool CloudStorage::isDownloadUrl(const QString &url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || !parsed.isLocalFile())
        return false;
    const QString file = QDir::cleanPath(parsed.toLocalFile());
    return file.startsWith(QDir::cleanPath(CloudApp::storageFolder()) + QLatin1Char('/'));
}

QCoro::Task<QByteArray> CloudStorage::getData(const QString &downloadUrl) const {
    return convertReply(call(method::kGetData, {{key::kUrl, downloadUrl}}),
                        [](const QVariant &bytes) { return bytes.toByteArray(); });
}
