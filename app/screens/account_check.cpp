/*
 * Starts the user model's account check with one callback per outcome, each of which replaces
 * every route with its own screen.
 */
#include "app/screens/account_check.h"

#include "app/models/user_model.h"
#include "app/screens/blocked_account_screen.h"
#include "app/screens/home_screen.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/update_location_screen.h"
#include "app/toolkit/async.h"
#include "app/toolkit/navigator.h"

#include <QPointer>

using namespace vemora::toolkit;

namespace {

template <typename Screen> UserModel::Callback replaceAllWith(QWidget *context) {
    // The check may answer after the screen that started it has gone.
    return [context = QPointer<QWidget>(context)] {
        if (context)
            Navigator::replaceAllOnNextTurn(context, [] { return new Screen; });
    };
}

} // namespace

void startAccountCheck(QWidget *context) {
    unawaited(UserModel::instance().authUserAccount(
        replaceAllWith<BlockedAccountScreen>(context), replaceAllWith<HomeScreen>(context),
        replaceAllWith<SignInScreen>(context), replaceAllWith<UpdateLocationScreen>(context)));
}
