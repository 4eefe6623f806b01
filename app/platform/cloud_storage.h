#pragma once

#include "app/platform/storage_reference.h"
#include "engine/method_channel.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QVariantMap>

// The process's handle on the object store that keeps the pictures.
class CloudStorage {
public:
    static CloudStorage &instance();

    StorageReference ref(const QString &path) const { return StorageReference::atPath(path); }
    StorageReference refFromURL(const QString &downloadUrl) const {
        return StorageReference::atUrl(downloadUrl);
    }

    // True for a download address of this object store (whether or not something is stored there).
    static bool isDownloadUrl(const QString &url);
    // The object path that a download address of this store names; empty for any other address.
    static QString objectPath(const QString &url);
    // The bytes stored at a download address.
    QCoro::Task<QByteArray> getData(const QString &downloadUrl) const;

    // Throws engine::PlatformException with the service's error code.
    QCoro::Task<QVariant> call(const QString &method, const QVariantMap &arguments) const {
        return m_channel.invokeMethod(method, arguments);
    }

private:
    CloudStorage();

    engine::MethodChannel m_channel;
};
