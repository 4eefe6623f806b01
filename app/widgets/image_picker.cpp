#include "app/widgets/image_picker.h"

#include "app/platform/file_selector.h"

#include <stdexcept>

QCoro::Task<std::optional<QString>> ImagePicker::pickImage(ImageSource source) const {
    if (source == ImageSource::camera)
        throw std::runtime_error("This device has no camera to take a picture with");
    std::optional<QString> picked =
        co_await FileSelector::openFile(QStringLiteral("Images"), FileSelector::kImageExtensions);
    co_return picked;
}
