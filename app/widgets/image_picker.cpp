/*
 * Picks a picture through a file dialog. A camera request is refused outright, and a chosen file
 * that does not decode as an image is rejected.
 */
#include "app/widgets/image_picker.h"

#include "app/platform/file_selector.h"

#include <QImageReader>

QCoro::Task<std::optional<QString>> ImagePicker::pickImage(ImageSource source) const {
    if (source == ImageSource::camera)
        throw PickRefused("no_camera", "This device has no camera to take a picture with");
    std::optional<QString> picked =
        co_await FileSelector::openFile(QStringLiteral("Images"), FileSelector::kImageExtensions);
    // When the member cancels there is no value, so the decode check is skipped and the empty
    // result is returned as is.
    if (picked && QImageReader(*picked).read().isNull())
        throw PickRefused("not_a_picture", "The chosen file is not a picture");
    co_return picked;
}
