/*
 * Decides and performs the routes of signing in and out. phoneSignIn looks the phone up through
 * UserModel. For a member with a PIN, it asks PinSessionHelper whether this device must prompt,
 * and yields a PhoneSignIn that followPhoneSignIn turns into navigation. startAccountCheck runs
 * checkAndRoute in the background; it awaits the model's account check within the context and
 * replaces every route with the screen screenAfter picks. signOutToSignIn orders the sign-out and
 * the move to sign-in according to leaveAtOnce.
 */
#include "app/screens/way_in.h"

#include "app/datas/user_keys.h"
#include "app/helpers/pin_session_helper.h"
#include "app/models/user_model.h"
#include "app/screens/blocked_account_screen.h"
#include "app/screens/home_screen.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/sign_up_screen.h"
#include "app/screens/update_location_screen.h"
#include "app/screens/verification_pin_screen.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"

using namespace vemora::toolkit;

namespace {

std::function<QWidget *()> screenAfter(UserModel::AccountCheck outcome) {
    switch (outcome) {
    case UserModel::AccountCheck::blocked:
        return [] { return new BlockedAccountScreen; };
    case UserModel::AccountCheck::home:
        return [] { return new HomeScreen; };
    case UserModel::AccountCheck::notRegistered:
        return [] { return new SignInScreen; };
    // needLocation breaks out to the final return, so an outcome the switch does not name also
    // leads to the location step.
    case UserModel::AccountCheck::needLocation:
        break;
    }
    return [] { return new UpdateLocationScreen; };
}

QCoro::Task<> checkAndRoute(QWidget *context) {
    QCoro::Task<UserModel::AccountCheck> checking =
        within(context, Provider::of<UserModel>(context).checkUserAccount());
    const UserModel::AccountCheck outcome = co_await std::move(checking);
    Navigator::replaceAllOnNextTurn(context, screenAfter(outcome));
}

} // namespace

QCoro::Task<PhoneSignIn> phoneSignIn(QString phone, std::optional<QString> linkEmail) {
    using Next = PhoneSignIn::Next;
    QCoro::Task<UserModel::PhoneLookup> lookingUp =
        UserModel::instance().lookUpPhone(phone, std::move(linkEmail));
    const UserModel::PhoneLookup found = co_await std::move(lookingUp);
    switch (found.outcome) {
    case UserModel::PhoneLookup::Outcome::notFound:
        co_return PhoneSignIn{Next::signUp, phone, {}};
    case UserModel::PhoneLookup::Outcome::noPin:
        co_return PhoneSignIn{Next::setPin, phone, {}};
    case UserModel::PhoneLookup::Outcome::hasPin:
        break;
    }
    // Only hasPin gets here, so the lookup is expected to carry the member's document.
    const QVariantMap member = found.member->data();
    QCoro::Task<bool> deciding = PinSessionHelper::shouldPromptFromUserData(member);
    const bool askPin = co_await std::move(deciding);
    // Both outcomes carry the stored user_pin; only enterPin uses it, passing it to
    // VerificationPinScreen.
    co_return PhoneSignIn{askPin ? Next::enterPin : Next::accountCheck, phone,
                          member.value(UserKeys::kPin).toString()};
}

void followPhoneSignIn(QWidget *context, const PhoneSignIn &signIn) {
    switch (signIn.next) {
    case PhoneSignIn::Next::signUp:
        Navigator::replaceAllOnNextTurn(context, [phone = signIn.phone] { return new SignUpScreen(phone); });
        break;
    case PhoneSignIn::Next::setPin:
        Navigator::of(context).push(new VerificationPinSetScreen(false));
        break;
    case PhoneSignIn::Next::enterPin:
        Navigator::of(context).push(new VerificationPinScreen(signIn.pinDigest));
        break;
    case PhoneSignIn::Next::accountCheck:
        startAccountCheck(context);
        break;
    }
}

void startAccountCheck(QWidget *context) {
    unawaited(checkAndRoute(context));
}

QCoro::Task<> signOutToSignIn(QWidget *context, bool leaveAtOnce) {
    const auto toSignIn = [] { return new SignInScreen; };
    QCoro::Task<> signingOut = Provider::of<UserModel>(context).signOut();
    // Here the route change is scheduled for the next turn before the sign-out is awaited, and
    // that await is not bound to the context, so the sign-out runs on after the screen is
    // replaced.
    if (leaveAtOnce) {
        Navigator::replaceAllOnNextTurn(context, toSignIn);
        co_await std::move(signingOut);
        co_return;
    }
    // Otherwise the sign-out is bound to the context, and sign-in replaces the routes only once it
    // has finished.
    QCoro::Task<> whileOpen = within(context, std::move(signingOut));
    co_await std::move(whileOpen);
    Navigator::replaceAllOnNextTurn(context, toSignIn);
}
