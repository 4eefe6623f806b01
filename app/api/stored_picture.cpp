/*
 * Deletes pictures in the object store by download link, treating pictures that are already gone
 * as done, and tells whether a link is a member's own upload.
 */
#include "app/api/stored_picture.h"

#include "app/platform/cloud_storage.h"
#include "app/platform/deployment_settings.h"
#include "engine/platform_exception.h"

QCoro::Task<> deleteStoredPicture(QString link) {
    if (!CloudStorage::isDownloadUrl(link))
        co_return;
    try {
        QCoro::Task<> removing = CloudStorage::instance().refFromURL(link).remove();
        co_await std::move(removing);
    } catch (const engine::PlatformException &error) {
        // Only these two codes count as done; every other platform failure is rethrown.
        if (error.code() != QLatin1String("not-found") && error.code() != QLatin1String("invalid-argument"))
            throw;
    }
}

bool isUploadOf(const QString &link, const QString &folder, const QString &memberId) {
    // The trailing slash keeps member "ab" from matching the "abc" folder, and an empty id never
    // matches.
    return !memberId.isEmpty() && CloudStorage::objectPath(link).startsWith(folder + '/' + memberId + '/');
}

QCoro::Task<> deleteMemberPicture(QString link) {
    if (link == DeploymentSettings::load().keptPictureUrl())
        co_return;
    QCoro::Task<> deleting = deleteStoredPicture(std::move(link));
    co_await std::move(deleting);
}
