#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

enum class ImageSource { gallery, camera };

// Picks one picture. The desktop's picture library is the file panel; it has no camera.
class ImagePicker {
public:
    // The picked file's path, or no value when the member cancelled. Throws std::runtime_error for a
    // source this device does not offer.
    QCoro::Task<std::optional<QString>> pickImage(ImageSource source) const;
};
