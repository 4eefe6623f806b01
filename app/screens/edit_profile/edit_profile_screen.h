#pragma once

#include "app/toolkit/route.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class EditProfileScreenState;
class ProfilePhotoButton;
class SignUpGenderField;
class TextFormField;
class UserGallery;

// The member's own photo, gallery, biography and gender. Pictures are stored as soon as they are
// picked; the biography and gender when SAVE is pressed, after which the member's profile opens.
class EditProfileScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit EditProfileScreen(QWidget *parent = nullptr);

    EditProfileScreenState &state() { return *m_state; }

protected:
    void build() override;

private:
    void showMember();
    // Opens the picture source sheet; a picked file is stored as the photo or in the gallery slot.
    void _selectImage(QString type, std::optional<QString> oldLink, int slotIndex);
    void _deleteGalleryImage(int slotIndex, QString link);
    // Awaits `work` under the progress dialog, then closes `under` (the sheet or confirmation that asked
    // for it), also when the work failed, which the red bar then tells.
    QCoro::Task<> underPictureProgress(vemora::toolkit::RouteHandle under, QCoro::Task<> work);
    void pressSave();
    // Stores the form under the progress dialog; the success dialog follows once it is stored.
    QCoro::Task<> save(QString bio);
    void showSaved();

    EditProfileScreenState *m_state = nullptr;
    ProfilePhotoButton *m_photo = nullptr;
    UserGallery *m_gallery = nullptr;
    TextFormField *m_bio = nullptr;
    SignUpGenderField *m_gender = nullptr;
};
