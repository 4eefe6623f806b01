/*
 * Gives a shared handle on the picture store that talks over the storage channel. It also checks
 * whether an address belongs to the store by comparing it with the storage address of the started
 * app.
 */
#include "app/platform/cloud_storage.h"

#include "app/platform/channel_reply.h"
#include "app/platform/cloud_app.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"

#include <QUrl>

#include <algorithm>

using namespace vemora::cloud;

CloudStorage::CloudStorage()
    : m_channel(QString::fromLatin1(vemora::channels::kStorage)) {}

CloudStorage &CloudStorage::instance() {
    static CloudStorage storage;
    return storage;
}

bool CloudStorage::isDownloadUrl(const QString &url) {
    return !objectPath(url).isEmpty();
}

QString CloudStorage::objectPath(const QString &url) {
    // Strict parsing makes a malformed address invalid, so it is rejected below.
    const QUrl parsed(url, QUrl::StrictMode);
    const QUrl store(CloudApp::storageAddress());
    const QString path = parsed.path();
    if (!parsed.isValid() || parsed.scheme() != store.scheme() || parsed.host() != store.host() ||
        !path.startsWith(store.path()))
        return {};
    // An object path of whole segments: one that climbs out of the store ("..") is no address of it.
    const QString inStore = path.mid(store.path().size());
    // With a store path of "/s/", "/s/a/b.jpg" gives "a/b.jpg", while "/s/a//b", "/s/a/" and "/s/"
    // itself each produce an empty segment and are rejected.
    const QStringList segments = inStore.split(QLatin1Char('/'));
    const bool whole = std::ranges::none_of(segments, [](const QString &segment) {
        return segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..");
    });
    return whole ? inStore : QString();
}

QCoro::Task<QByteArray> CloudStorage::getData(const QString &downloadUrl) const {
    // Each call is sent on this singleton's channel, and the reply is converted to bytes.
    return convertReply(call(method::kGetData, {{key::kUrl, downloadUrl}}),
                        [](const QVariant &bytes) { return bytes.toByteArray(); });
}
