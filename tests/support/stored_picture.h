#pragma once

#include "app/platform/cloud_storage.h"
#include "tests/support/blocking_wait.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace vemora::testing {

// A real picture in one colour, stored under `path` in the cloud's storage; gives its download address.
inline QString storeColouredPicture(const QString &path, const QColor &colour) {
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const StorageReference picture = CloudStorage::instance().ref(path);
    blockingWait(picture.putData(bytes));
    return blockingWait(picture.getDownloadURL());
}

} // namespace vemora::testing
