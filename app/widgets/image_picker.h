#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

enum class ImageSource { gallery, camera };

// A pick that cannot give a picture: a source this device does not offer, or a chosen file that does
// not decode. `messageKey` names the translation that tells the member why.
class PickRefused : public std::runtime_error {
public:
    PickRefused(const char *messageKey, const char *reason)
        : std::runtime_error(reason)
        , m_messageKey(messageKey) {}

    const char *messageKey() const { return m_messageKey; }

private:
    const char *m_messageKey;
};

// Picks one picture. The desktop's picture library is the file panel; it has no camera.
class ImagePicker {
public:
    // The picked file's path, or no value when the member cancelled. A file is handed on only once it
    // decodes as a picture, so that no screen uploads or links something nobody can view. Throws
    // PickRefused for a source this device does not offer and for a file that is not a picture.
    QCoro::Task<std::optional<QString>> pickImage(ImageSource source) const;
};
