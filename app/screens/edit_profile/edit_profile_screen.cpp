/*
 * Builds the edit form over the member model and routes its taps. The photo button and each
 * gallery slot open a source sheet or a delete confirmation, and the picked or deleted picture
 * goes to the model at once under the progress dialog, after which that sheet or confirmation is
 * closed. The biography and gender wait in the screen state until SAVE validates both fields and
 * stores them; on success a dialog leads to the member's profile. The drawn pictures follow the
 * model's changed signal, not the upload's result.
 */
#include "app/screens/edit_profile/edit_profile_screen.h"

#include "app/dialogs/dialogs.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/dialogs/under_progress_dialog.h"
#include "app/models/user_model.h"
#include "app/screens/edit_profile/edit_profile_screen_state.h"
#include "app/screens/edit_profile/gallery_image_card.h"
#include "app/screens/edit_profile/profile_photo_button.h"
#include "app/screens/edit_profile/user_gallery.h"
#include "app/screens/gender_field.h"
#include "app/screens/profile/profile_screen.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/image_source_sheet.h"
#include "app/widgets/own_route.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"
#include "app/widgets/text_form_field.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace vemora::toolkit;

namespace {

// A member cannot dismiss the spinner while a picture or the profile is being stored.
constexpr bool kSpinnerStays = false;

} // namespace

EditProfileScreen::EditProfileScreen(QWidget *parent)
    : Screen(parent) {}

void EditProfileScreen::build() {
    UserModel &model = Provider::of<UserModel>(this);
    // The state copies the member record once, here, so the form starts from the bio and gender of
    // the moment the screen is built.
    m_state = new EditProfileScreenState(model, this);
    auto *appBar = new AppBar(text("edit_profile"));
    auto *save = new QPushButton(text("SAVE"));
    save->setObjectName(QStringLiteral("saveAction"));
    save->setFlat(true);
    save->setCursor(Qt::PointingHandCursor);
    save->setMinimumHeight(48);
    save->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; font-size: 16px;"
                                       " font-weight: bold; color: %1; padding: 0 8px; }")
                            .arg(theme().primary.name()));
    // SAVE only validates and stores; it never closes this screen itself.
    connect(save, &QPushButton::clicked, this, &EditProfileScreen::pressSave);
    appBar->addAction(save);

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(12);

    m_photo = new ProfilePhotoButton(theme().primary);
    // The link is read at the click, so the photo shown at that moment is the one named for
    // replacement; the profile photo passes slot 0.
    connect(m_photo, &QAbstractButton::clicked, this,
            [this] { _selectImage(EditProfileScreenState::kProfileType, m_photo->photoLink(), 0); });
    column->addWidget(m_photo, 0, Qt::AlignHCenter);
    QLabel *photoTitle = styledText(text("profile_photo"), 16, QFont::DemiBold);
    photoTitle->setAlignment(Qt::AlignCenter);
    column->addWidget(photoTitle);
    column->addSpacing(8);
    column->addWidget(styledText(text("gallery"), 16, QFont::Normal, theme().onSurfaceAt(0.6)));

    m_gallery = new UserGallery(theme().primary);
    // Each card reports its own slot index in its signals, so one lambda serves every slot.
    for (int i = 0; i < UserGallery::kSlots; ++i) {
        GalleryImageCard *card = m_gallery->card(i);
        connect(card, &GalleryImageCard::selectRequested, this,
                [this](int slotIndex, const std::optional<QString> &link) {
                    _selectImage(EditProfileScreenState::kGalleryType, link, slotIndex);
                });
        connect(card, &GalleryImageCard::deleteRequested, this, &EditProfileScreen::_deleteGalleryImage);
    }
    column->addWidget(m_gallery);
    column->addSpacing(12);

    // Sign-up refuses a biography of blanks with the same message; so does this form.
    m_bio = new TextFormField({.label = text("bio"),
                               .hint = text("write_about_you"),
                               .leading = new SvgIcon(QStringLiteral("info_icon")),
                               .lines = 4,
                               .validator = [message = text("please_write_your_bio")](
                                                const QString &bio) -> std::optional<QString> {
                                   // A bio of only blanks such as "   " is refused, while "hi "
                                   // passes and is trimmed later by the state.
                                   if (bio.trimmed().isEmpty())
                                       return message;
                                   return std::nullopt;
                               }});
    // The field starts from the state's cut copy, not the stored text, which _saveChanges relies
    // on to spot an untouched bio.
    m_bio->setText(m_state->bio());
    column->addWidget(m_bio);

    m_gender = memberGenderField(texts(), theme());
    // If the stored gender is not among the drop-down's items, findData gives -1 and the drop-down
    // shows no choice.
    if (m_state->selectedGender())
        m_gender->dropDown()->setCurrentIndex(m_gender->dropDown()->findData(*m_state->selectedGender()));
    // Each pick goes straight into the state, so SAVE reads the latest choice without asking the
    // field.
    connect(m_gender, &SignUpGenderField::chosen, m_state, &EditProfileScreenState::setSelectedGender);
    column->addWidget(m_gender);
    column->addStretch();

    setPage(form, appBar);
    // Each change of the record, the followed document's among them, draws the pictures once.
    connect(&model, &UserModel::changed, this, &EditProfileScreen::showMember);
    // Draws the pictures as they stand now, before any change arrives.
    showMember();
}

void EditProfileScreen::showMember() {
    const User &member = Provider::of<UserModel>(this).user();
    m_photo->setPhotoLink(member.userPhotoLink);
    m_gallery->showMember(member);
}

void EditProfileScreen::_selectImage(QString type, std::optional<QString> oldLink, int slotIndex) {
    // The sheet's own route, so that the stored picture closes that sheet and nothing else.
    auto sheetRoute = std::make_shared<RouteHandle>();
    // The callback is made before the sheet's route exists, so it holds a shared handle that is
    // filled right after the push; a screen closed meanwhile, or an empty file path, ends it
    // without storing.
    auto *sheet = new ImageSourceSheet(
        [screen = QPointer(this), sheetRoute, type, oldLink, slotIndex](const QString &file) {
            if (!screen || file.isEmpty())
                return;
            // A new picture passes an empty old link.
            unawaited(screen->underPictureProgress(*sheetRoute,
                                                   Provider::of<UserModel>(screen).updateProfileImage(
                                                       file, oldLink.value_or(QString()), type, slotIndex)));
        });
    *sheetRoute = navigator().push(sheet, RouteOptions::bottomSheet(true));
}

void EditProfileScreen::_deleteGalleryImage(int slotIndex, QString link) {
    // Same shared-handle order as the sheet: the dialog's callbacks exist before the route they
    // must close.
    auto confirm = std::make_shared<RouteHandle>();
    // Cancelling closes only the confirmation; nothing is deleted.
    const auto closeConfirm = [confirm] { closeOwnRoute(confirm->route()); };
    *confirm = confirmDialog(
        this, text("photo_will_be_deleted"),
        [screen = QPointer(this), confirm, slotIndex, link] {
            if (screen)
                unawaited(screen->underPictureProgress(
                    *confirm, Provider::of<UserModel>(screen).deleteGalleryImage(link, slotIndex)));
        },
        text("DELETE"), {.negativeAction = closeConfirm});
}

QCoro::Task<> EditProfileScreen::underPictureProgress(RouteHandle under, QCoro::Task<> work) {
    co_await guardThis(this);
    // The destructor runs however the coroutine ends, returning or throwing, so the sheet or
    // confirmation closes only after the spinner is gone.
    struct CloseUnder {
        RouteHandle route;
        ~CloseUnder() { closeOwnRoute(route.route()); }
    } closing{std::move(under)};
    QCoro::Task<> waiting = underProgressDialog(this, std::move(work), "processing", kSpinnerStays);
    co_await std::move(waiting);
}

void EditProfileScreen::pressSave() {
    // Both fields are validated before testing, so each shows its own message; a short-circuit
    // would leave the gender unchecked when the bio fails.
    const bool bioPasses = m_bio->validate();
    const bool genderPasses = m_gender->validate();
    if (!bioPasses || !genderPasses)
        return;
    // The untrimmed text is passed; the state compares it with the field's starting text and trims
    // it.
    unawaited(save(m_bio->text()));
}

QCoro::Task<> EditProfileScreen::save(QString bio) {
    co_await guardThis(this);
    QCoro::Task<bool> saving =
        underProgressDialog(this, m_state->_saveChanges(bio), "processing", kSpinnerStays);
    // False leaves the screen and form as they are.
    const bool saved = co_await std::move(saving);
    // What was typed stays in the form, to be saved again.
    if (!saved) {
        showScaffoldMessage(text("something_went_wrong_try_again"), {.bgcolor = theme().feedback.error});
        co_return;
    }
    // Reached only after the model reported the profile stored.
    showSaved();
}

void EditProfileScreen::showSaved() {
    // The bar of an earlier refused attempt is no longer true.
    hideCurrentScaffoldMessage();
    // The dialog's button closes exactly this dialog through its shared handle.
    auto dialog = std::make_shared<RouteHandle>();
    *dialog = successDialog(this, text("profile_updated_successfully"), [screen = QPointer(this), dialog] {
        // The dialog closes first; if the screen is gone by then, nothing else happens, otherwise
        // the profile opens with the model's record as it is now.
        closeOwnRoute(dialog->route());
        if (screen)
            screen->navigator().push(new ProfileScreen(Provider::of<UserModel>(screen).user(), false, false));
    });
}
