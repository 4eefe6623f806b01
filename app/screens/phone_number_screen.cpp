/*
 * Asks for a phone number after a dialling code. PhoneNumberScreenState keeps the chosen code,
 * updated from the picker's signal, and the optional e-mail to link. Continue and Enter in the
 * field both go through pressContinue, which validates the field before starting signIn. signIn
 * shows a progress dialog and awaits phoneSignIn on the code plus the number. It then hides the
 * dialog and hands the outcome to followPhoneSignIn. Any other failure shows an error message and
 * is reported.
 */
#include "app/screens/phone_number_screen.h"

#include "app/dialogs/show_scaffold_message.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/pickers/dial_code_picker.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/default_button.h"
#include "app/widgets/icon_disc.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/text_form_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace vemora::toolkit;

PhoneNumberScreenState::PhoneNumberScreenState(std::optional<QString> linkEmail, QObject *parent)
    : QObject(parent)
    , m_linkEmail(std::move(linkEmail)) {}

QCoro::Task<PhoneSignIn> PhoneNumberScreenState::_signIn(QString number) {
    // Nothing else is changed: a leading 0 of the national number stays after the dialling code.
    return phoneSignIn(selectedDialCode + number.trimmed(), m_linkEmail);
}

PhoneNumberScreen::PhoneNumberScreen(std::optional<QString> linkEmail, QWidget *parent)
    : Screen(parent)
    , m_state(new PhoneNumberScreenState(std::move(linkEmail), this))
    , _pr(this, false) {}

void PhoneNumberScreen::build() {
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(new IconDisc(QStringLiteral("call_icon"), {.iconSide = 60, .disc = theme().primary}), 0,
                      Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(centredText(text("sign_in_with_phone_number"), 20));
    column->addWidget(centredText(text("enter_your_phone_number_to_continue"), 18, QFont::Normal,
                                  theme().onSurfaceAt(0.6)));
    column->addSpacing(20);

    auto *picker = new DialCodePicker(QStringLiteral("US"));
    // The lambda writes straight into the state, with the state as context so the connection ends
    // with it.
    connect(picker, &DialCodePicker::dialCodeChanged, m_state,
            [state = m_state](const QString &dialCode) { state->selectedDialCode = dialCode; });
    m_phoneField = new TextFormField({.label = text("phone_number"),
                                      .hint = text("enter_your_number"),
                                      .leading = picker,
                                      .dropped = QRegularExpression(QStringLiteral("[^0-9]")),
                                      .validator = [empty = text("please_enter_your_phone_number")](
                                                       const QString &typed) -> std::optional<QString> {
                                          // Only an empty field fails, with the "please enter"
                                          // message; the length is not checked.
                                          if (typed.isEmpty())
                                              return empty;
                                          return std::nullopt;
                                      },
                                      .onSubmitted = [this] { pressContinue(); }});
    // Asks on-screen keyboards for a digit layout.
    m_phoneField->editor()->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(m_phoneField);
    column->addSpacing(20);
    column->addWidget(new DefaultButton(styledText(text("CONTINUE"), 18, QFont::Normal, QColor(Qt::white)),
                                        [this] { pressContinue(); }));
    column->addStretch();
    setPage(content, new AppBar(text("phone_number")));
}

void PhoneNumberScreen::pressContinue() {
    if (validateForm({m_phoneField}))
        unawaited(signIn(m_phoneField->text()));
}

QCoro::Task<> PhoneNumberScreen::signIn(QString number) {
    co_await guardThis(this);
    // Not awaited: the dialog stays up while the sign-in below runs.
    unawaited(_pr.show(text("processing")));
    PhoneSignIn outcome;
    try {
        // The task is created inside the try, so a throw from the call itself is caught as well as
        // one from awaiting it.
        QCoro::Task<PhoneSignIn> signingIn = m_state->_signIn(std::move(number));
        outcome = co_await std::move(signingIn);
    } catch (const ContextClosed &) {
        // A closed screen ends the coroutine without the error message or a report.
        throw;
    } catch (const std::exception &) {
        // The database or the device's store could not be reached: never leave the member waiting, and
        // record the failure as any other nobody handles.
        _pr.hide();
        showScaffoldMessage(text("something_went_wrong_try_again"), {.bgcolor = theme().feedback.error});
        reportUncaughtError(std::current_exception());
        co_return;
    }
    // The dialog is hidden before the outcome is followed, so it is gone before any route change.
    _pr.hide();
    followPhoneSignIn(this, outcome);
}
