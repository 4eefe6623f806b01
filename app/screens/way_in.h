#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// The steps of the way in and out that several screens take. Each routes through the navigator above
// `context` and changes nothing once `context` has gone.

// Where a member who gave a phone number goes: sign-up for a number nobody has, PIN setup for a member
// without a PIN, PIN entry when this device asks for the PIN, else the account check.
struct PhoneSignIn {
    enum class Next { signUp, setPin, enterPin, accountCheck };
    Next next = Next::signUp;
    // The whole number, dialling code first.
    QString phone;
    // The member's `user_pin`, for the PIN entry.
    QString pinDigest;
};
// Finds the member by `phone`; fails when the database or the device's store cannot be reached.
// `linkEmail`: an e-mail to link to the member found, once the PIN proves the account.
QCoro::Task<PhoneSignIn> phoneSignIn(QString phone, std::optional<QString> linkEmail = std::nullopt);
// Opens the screen `signIn` leads to: sign-up replaces every route, the PIN screens are pushed, the
// account check starts.
void followPhoneSignIn(QWidget *context, const PhoneSignIn &signIn);

// Starts the held member's account check without waiting for it; whichever outcome it reports
// replaces every route on the next turn: the blocked-account screen, the home shell, sign-in (the
// member document is gone) or the location step.
void startAccountCheck(QWidget *context);

// Signs the held member out and makes sign-in the only page: once the sign-out has finished, or at once
// when `leaveAtOnce` (the sign-out then goes on by itself). The sign-out reports its own failures, so
// the member leaves for sign-in whatever happens to it.
QCoro::Task<> signOutToSignIn(QWidget *context, bool leaveAtOnce = false);
