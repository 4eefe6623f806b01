/*
 * Builds the sign-up form and sends its data through SignUpScreenState. Photo, birthday and
 * agreement changes go to the state, whose changed signal runs redraw() to show them back. Name
 * and bio stay in their text fields until the create button hands them over. The page is a stack
 * of the scrolled form and a Processing view, switched by showBusyOrForm() whenever UserModel
 * changes. Create account checks the state's refusal first, then every field, then awaits the
 * state's account creation and replaces all routes with the PIN set screen.
 */
#include "app/screens/sign_up_screen.h"

#include "app/dialogs/show_scaffold_message.h"
#include "app/helpers/app_helper.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/screens/gender_field.h"
#include "app/screens/sign_up_birthday_card.h"
#include "app/screens/sign_up_photo_circle.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/screens/way_in.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/pickers/wheel_date_picker.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/default_button.h"
#include "app/widgets/image_source_sheet.h"
#include "app/widgets/processing.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"
#include "app/widgets/terms_of_service_row.h"
#include "app/widgets/text_form_field.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

using namespace vemora::toolkit;

namespace {

constexpr int kFormMargin = 15;
// This is the earliest date the birthday picker offers; the latest is today.
const QDate kEarliestBirthday(1920, 1, 1);

// The agreement's compact checkbox: 24 x 24, filled with the primary colour when ticked.
class AgreeCheckBox final : public QAbstractButton {
public:
    AgreeCheckBox() {
        setObjectName(QStringLiteral("agreeCheckBox"));
        setCheckable(true);
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The visible box is 16 x 16 inside the 24 x 24 button, leaving 4 pixels around it.
        const QRectF box(4, 4, 16, 16);
        if (!isChecked()) {
            QColor outline = palette().color(QPalette::WindowText);
            outline.setAlphaF(hasFocus() ? 0.87 : 0.6);
            painter.setPen(QPen(outline, 2));
            // The outline is inset by 1 so the 2-pixel pen stays inside the same 16 x 16 box as
            // the filled state.
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawRoundedRect(box, 2, 2);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({{7.5, 12}, {10.5, 15}, {16.5, 9}}));
    }
};

QPushButton *textButton(const QString &text, int pixelSize, const QColor &colour) {
    auto *button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Only the text shows: there is no border, background or padding, and the text takes the given
    // pixel size and ARGB colour.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0px;"
                                         " font-size: %1px; color: %2; }")
                              .arg(pixelSize)
                              .arg(colour.name(QColor::HexArgb)));
    return button;
}

} // namespace

SignUpScreen::SignUpScreen(QString phoneNumber, QWidget *parent)
    : Screen(parent)
    , m_state(new SignUpScreenState(std::move(phoneNumber), this)) {}

void SignUpScreen::build() {
    auto *appBar = new AppBar(text("sign_up"));
    auto *signOut = textButton(text("sign_out"), 16, theme().primary);
    signOut->setObjectName(QStringLiteral("signOutAction"));
    signOut->setMinimumHeight(48);
    connect(signOut, &QPushButton::clicked, this, [this] { unawaited(signOutToSignIn(this)); });
    appBar->addAction(signOut);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildForm());
    m_form = scroll;
    m_processing = new Processing;
    m_body = new QStackedWidget;
    // Both pages stay in the stack, and showBusyOrForm picks one by widget. So the form keeps its
    // entries while Processing shows.
    m_body->addWidget(m_form);
    m_body->addWidget(m_processing);
    setPage(m_body, appBar, Body::scrollsItself);

    // These are connected before the first redraw and showBusyOrForm calls, which set the initial
    // photo, birthday label, checkbox and page.
    connect(m_state, &SignUpScreenState::changed, this, &SignUpScreen::redraw);
    connect(&Provider::of<UserModel>(this), &UserModel::changed, this, &SignUpScreen::showBusyOrForm);
    redraw();
    showBusyOrForm();
}

QWidget *SignUpScreen::buildForm() {
    auto *form = new QWidget;
    // Never squeezed into the view: a form taller than the screen scrolls.
    form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(kFormMargin, kFormMargin, kFormMargin, kFormMargin);
    column->setSpacing(0);

    column->addWidget(styledText(text("create_account"), 20, QFont::Bold), 0, Qt::AlignHCenter);
    column->addSpacing(20);

    m_photo = new SignUpPhotoCircle;
    connect(m_photo, &QAbstractButton::clicked, this, &SignUpScreen::_getImage);
    column->addWidget(m_photo, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto *profilePhoto = styledText(text("profile_photo"), 16);
    profilePhoto->setAlignment(Qt::AlignCenter);
    column->addWidget(profilePhoto);
    column->addSpacing(22);

    // Blanks alone are no name and no biography.
    const auto required = [this](const char *message) {
        return [message = text(message)](const QString &text) -> std::optional<QString> {
            if (text.trimmed().isEmpty())
                return message;
            return std::nullopt;
        };
    };
    m_name = new TextFormField({.label = text("fullname"),
                                .hint = text("enter_your_fullname"),
                                .leading = new SvgIcon(QStringLiteral("user_icon")),
                                .validator = required("please_enter_your_fullname")});
    column->addWidget(m_name);
    column->addSpacing(20);

    m_gender = memberGenderField(texts(), theme());
    // A choice goes straight to the state; the field's own validation is separate from this.
    connect(m_gender, &SignUpGenderField::chosen, m_state, &SignUpScreenState::setSelectedGender);
    column->addWidget(m_gender);
    column->addSpacing(20);

    m_birthday = new SignUpBirthdayCard;
    connect(m_birthday, &QAbstractButton::clicked, this, &SignUpScreen::_showDatePicker);
    column->addWidget(m_birthday);
    column->addSpacing(20);

    m_bio = new TextFormField({.label = text("bio"),
                               .hint = text("please_write_your_bio"),
                               .leading = new SvgIcon(QStringLiteral("info_icon")),
                               .lines = 4,
                               .validator = required("please_write_your_bio")});
    column->addWidget(m_bio);
    column->addSpacing(20);

    column->addWidget(_agreePrivacy());
    column->addSpacing(20);

    auto *create = new DefaultButton(styledText(text("CREATE_ACCOUNT"), 18, QFont::Normal, QColor(Qt::white)),
                                     [this] { pressCreateAccount(); });
    create->setObjectName(QStringLiteral("createAccountButton"));
    column->addWidget(create);
    column->addStretch();
    return form;
}

QWidget *SignUpScreen::_agreePrivacy() {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto *checkBox = new AgreeCheckBox;
    // Both the checkbox and the text button set the state, and redraw then sets the checkbox back
    // from it. setChecked emits toggled only on a real change, so this does not loop.
    connect(checkBox, &QAbstractButton::toggled, m_state, &SignUpScreenState::_setAgreeTerms);
    m_agree = checkBox;
    layout->addWidget(checkBox);

    auto *agreeWith = textButton(text("i_agree_with"), 14, theme().onSurface);
    agreeWith->setObjectName(QStringLiteral("agreeWithText"));
    connect(agreeWith, &QPushButton::clicked, m_state,
            [this] { m_state->_setAgreeTerms(!m_state->agreedToTerms()); });
    layout->addWidget(agreeWith);

    layout->addWidget(
        new TermsOfServiceRow(theme().onSurfaceAt(0.87), AppHelper(DocumentDatabase::instance())));
    layout->addStretch();
    return row;
}

bool SignUpScreen::validateForm() {
    // Every field shows its own text, also when an earlier one has failed.
    const bool genderPasses = m_gender->validate();
    // Gender is validated first, outside the &&, so a failing name or bio cannot skip it.
    return ::validateForm({m_name, m_bio}) && genderPasses;
}

void SignUpScreen::redraw() {
    const SignUpScreenState &state = *m_state;
    // The photo is set only once the state has a file; without one, the circle keeps what it
    // shows.
    if (state.profileImageFile())
        m_photo->setPhoto(*state.profileImageFile());
    // A chosen birthday shows as year-month-day digits; otherwise the prompt text is shown.
    m_birthday->setLabel(state.birthdayChosen() ? state.birthdayDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                : text("select_your_birthday"));
    m_agree->setChecked(state.agreedToTerms());
}

void SignUpScreen::_getImage() {
    // The sheet's own route, so that a pick closes that sheet and nothing else.
    auto sheetRoute = std::make_shared<RouteHandle>();
    // The sheet is a route of its own: the screen may have closed under it.
    auto *sheet = new ImageSourceSheet([screen = QPointer(this), sheetRoute](const QString &file) {
        // An empty file means nothing was picked and leaves the sheet open. A screen that has
        // closed ignores the pick.
        if (!screen || file.isEmpty())
            return;
        screen->m_state->setProfileImageFile(file);
        // sheetRoute is filled by the push below. The handle is shared so that the callback, built
        // before the push returns, can still read it.
        screen->navigator().removeRoute(*sheetRoute);
    });
    *sheetRoute = navigator().push(sheet, RouteOptions::bottomSheet(true));
}

void SignUpScreen::_showDatePicker() {
    // The picker opens on the state's date, and its range runs from kEarliestBirthday to today.
    auto *picker = new WheelDatePicker({.earliest = kEarliestBirthday,
                                        .latest = QDate::currentDate(),
                                        .shown = m_state->birthdayDate(),
                                        .confirmText = text("DONE")});
    // Only dateChosen changes anything; cancel and close are only logged.
    connect(picker, &WheelDatePicker::dateChosen, m_state, &SignUpScreenState::_updateUserBithdayInfo);
    connect(picker, &WheelDatePicker::cancelled, this, [] { qDebug().noquote() << "onCancel"; });
    connect(picker, &WheelDatePicker::closed, this, [] { qDebug().noquote() << "----- onClose -----"; });
    picker->open(this);
}

void SignUpScreen::pressCreateAccount() {
    // A refusal from the state wins over the field checks. Its translated key is shown as an error
    // message, for the refusal's own duration when it gives one, and nothing is validated.
    if (const std::optional<SignUpScreenState::Refusal> refused = m_state->refusal()) {
        ScaffoldMessageOptions options{.bgcolor = theme().feedback.error};
        if (refused->duration)
            options.duration = *refused->duration;
        showScaffoldMessage(text(refused->key), options);
        return;
    }
    // Creation starts only when every field passes, and the task is not awaited here.
    if (validateForm())
        unawaited(_createAccount());
}

QCoro::Task<> SignUpScreen::_createAccount() {
    co_await guardThis(this);
    // Name and bio are read from the fields at this moment, while the other values already sit in
    // the state.
    QCoro::Task<> creating = m_state->_createAccount({.fullname = m_name->text(), .bio = m_bio->text()});
    co_await std::move(creating);
    showScaffoldMessage(text("your_account_has_been_created_successfully"),
                        {.bgcolor = theme().feedback.success});
    // This is reached only after creation completes. Then all routes give way to the PIN set
    // screen, built with false.
    Navigator::replaceAllOnNextTurn(this, [] { return new VerificationPinSetScreen(false); });
}

void SignUpScreen::showBusyOrForm() {
    // While UserModel is loading, the Processing view takes the form's place in the stack.
    m_body->setCurrentWidget(Provider::of<UserModel>(this).isLoading() ? m_processing : m_form);
}
