#pragma once

#include "app/dialogs/progress_dialog.h"
#include "app/screens/way_in.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class TextFormField;

// The sign-in of PhoneNumberScreen: the number typed, after the chosen dialling code.
class PhoneNumberScreenState : public QObject {
    Q_OBJECT
public:
    // `linkEmail`: the e-mail of a Google account that matched no member, linked to the member found
    // here once the PIN proves the account.
    explicit PhoneNumberScreenState(std::optional<QString> linkEmail, QObject *parent = nullptr);

    const std::optional<QString> &linkEmail() const { return m_linkEmail; }

    // The dialling code of the chosen country.
    QString selectedDialCode = QStringLiteral("+1");

    // `number`: the phone field's text.
    QCoro::Task<PhoneSignIn> _signIn(QString number);

private:
    std::optional<QString> m_linkEmail;
};

// Finds the member by phone number and routes to PIN entry, PIN setup, sign-up or the account check.
class PhoneNumberScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit PhoneNumberScreen(std::optional<QString> linkEmail = std::nullopt, QWidget *parent = nullptr);
    const std::optional<QString> &linkEmail() const { return m_state->linkEmail(); }

protected:
    void build() override;

private:
    void pressContinue();
    QCoro::Task<> signIn(QString number);

    PhoneNumberScreenState *m_state;
    ProgressDialog _pr;
    TextFormField *m_phoneField = nullptr;
};
