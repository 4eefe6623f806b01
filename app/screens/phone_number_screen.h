#pragma once

#include "app/dialogs/progress_dialog.h"

#include <functional>
#include <optional>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QWidget>

class AppLocalizations;
class PhoneNumberScreen;
class TextFormField;

// The sign-in of PhoneNumberScreen: finds the member by the number and routes on.
class PhoneNumberScreenState : public QObject {
    Q_OBJECT
public:
    explicit PhoneNumberScreenState(PhoneNumberScreen *screen);

    // The dialling code of the chosen country.
    QString selectedDialCode = QStringLiteral("+1");

private:
    friend class PhoneNumberScreen;

    // Taken when the screen is built.
    void setTranslations(const AppLocalizations &i18n) { _i18n = &i18n; }
    // `number`: the phone field's text.
    QCoro::Task<> _signIn(QString number);
    // Replaces every route with the screen `makeScreen` builds, on the next turn.
    void _nextScreen(std::function<QWidget *()> makeScreen) const;

    PhoneNumberScreen *m_screen;
    const AppLocalizations *_i18n = nullptr;
    ProgressDialog _pr;
};

// Finds the member by phone number and routes to PIN entry, PIN setup, sign-up or the account check.
class PhoneNumberScreen : public QWidget {
    Q_OBJECT
public:
    // `linkEmail`: the e-mail of a Google account that matched no member, linked to the member found
    // here once the PIN proves the account.
    explicit PhoneNumberScreen(std::optional<QString> linkEmail = std::nullopt, QWidget *parent = nullptr);
    const std::optional<QString> &linkEmail() const { return m_linkEmail; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Made once the screen stands in the view tree, where its translations and theme are.
    void build();
    void pressContinue();

    std::optional<QString> m_linkEmail;
    PhoneNumberScreenState *m_state;
    TextFormField *m_phoneField = nullptr;
};
