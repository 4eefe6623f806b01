#include "app/screens/phone_number_screen.h"

#include "app/datas/user_keys.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/helpers/app_localizations.h"
#include "app/helpers/pin_session_helper.h"
#include "app/models/user_model.h"
#include "app/screens/account_check.h"
#include "app/screens/sign_up_screen.h"
#include "app/screens/verification_pin_screen.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/toolkit/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/pickers/dial_code_picker.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/default_button.h"
#include "app/widgets/icon_disc.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_form_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// Where the look-up and the PIN decision send the member.
enum class Next { signUp, setPin, enterPin, accountCheck };

} // namespace

PhoneNumberScreenState::PhoneNumberScreenState(PhoneNumberScreen *screen)
    : QObject(screen)
    , m_screen(screen)
    , _pr(screen, false) {}

QCoro::Task<> PhoneNumberScreenState::_signIn(QString number) {
    unawaited(_pr.show(_i18n->translate(QStringLiteral("processing"))));
    // Nothing else is changed: a leading 0 of the national number stays after the dialling code.
    const QString phone = selectedDialCode + number.trimmed();
    Next next = Next::signUp;
    QVariantMap member;
    try {
        auto lookingUp = UserModel::instance().getUserByPhone(
            phone, [&next] { next = Next::setPin; }, [&next] { next = Next::signUp; },
            [&next, &member](const QVariantMap &data) {
                next = Next::enterPin;
                member = data;
            },
            m_screen->linkEmail());
        auto lookedUp = within(this, std::move(lookingUp));
        co_await std::move(lookedUp);
        if (next == Next::enterPin) {
            auto deciding = PinSessionHelper::shouldPromptFromUserData(member);
            auto decided = within(this, std::move(deciding));
            if (!co_await std::move(decided))
                next = Next::accountCheck;
        }
    } catch (const ContextClosed &) {
        throw;
    } catch (const std::exception &) {
        // The database or the device's store could not be reached: never leave the member waiting.
        _pr.hide();
        showScaffoldMessage(_i18n->translate(QStringLiteral("something_went_wrong_try_again")),
                            {.bgcolor = QColor(0xFFF44336)});
        co_return;
    }
    _pr.hide();
    switch (next) {
    case Next::signUp:
        _nextScreen([phone] { return new SignUpScreen(phone); });
        break;
    case Next::setPin:
        Navigator::of(m_screen).push(new VerificationPinSetScreen(false));
        break;
    case Next::enterPin:
        Navigator::of(m_screen).push(new VerificationPinScreen(member.value(UserKeys::kPin).toString()));
        break;
    case Next::accountCheck:
        startAccountCheck(m_screen);
        break;
    }
}

void PhoneNumberScreenState::_nextScreen(std::function<QWidget *()> makeScreen) const {
    Navigator::replaceAllOnNextTurn(m_screen, std::move(makeScreen));
}

PhoneNumberScreen::PhoneNumberScreen(std::optional<QString> linkEmail, QWidget *parent)
    : QWidget(parent)
    , m_linkEmail(std::move(linkEmail))
    , m_state(new PhoneNumberScreenState(this)) {}

void PhoneNumberScreen::showEvent(QShowEvent *) {
    if (!layout())
        build();
}

void PhoneNumberScreen::build() {
    const AppLocalizations &texts = AppLocalizations::of(this);
    const auto text = [&texts](const char *key) { return texts.translate(QString::fromLatin1(key)); };
    const Theme &theme = Theme::of(this);
    m_state->setTranslations(texts);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new AppBar(text("phone_number")));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(
        new IconDisc(QStringLiteral("assets/icons/call_icon.svg"), {.iconSide = 60, .disc = theme.primary}),
        0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(centredText(text("sign_in_with_phone_number"), 20));
    column->addWidget(
        centredText(text("enter_your_phone_number_to_continue"), 18, QFont::Normal, theme.onSurfaceAt(0.6)));
    column->addSpacing(20);

    auto *picker = new DialCodePicker(QStringLiteral("US"));
    connect(picker, &DialCodePicker::dialCodeChanged, m_state,
            [state = m_state](const QString &dialCode) { state->selectedDialCode = dialCode; });
    m_phoneField = new TextFormField({.label = text("phone_number"),
                                      .hint = text("enter_your_number"),
                                      .leading = picker,
                                      .dropped = QRegularExpression(QStringLiteral("[^0-9]")),
                                      .validator = [empty = text("please_enter_your_phone_number")](
                                                       const QString &typed) -> std::optional<QString> {
                                          if (typed.isEmpty())
                                              return empty;
                                          return std::nullopt;
                                      },
                                      .onSubmitted = [this] { pressContinue(); }});
    m_phoneField->editor()->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(m_phoneField);
    column->addSpacing(20);
    column->addWidget(new DefaultButton(styledText(text("CONTINUE"), 18, QFont::Normal, QColor(Qt::white)),
                                        [this] { pressContinue(); }));
    column->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    page->addWidget(scroll, 1);
}

void PhoneNumberScreen::pressContinue() {
    if (validateForm({m_phoneField}))
        unawaited(m_state->_signIn(m_phoneField->text()));
}
