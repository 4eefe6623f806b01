#include "app/screens/home_screen.h"

#include "app/models/user_model.h"
#include "app/screens/delete_account_screen.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/screens/way_in.h"
#include "app/toolkit/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/widgets/sign_out_button_card.h"
#include "app/widgets/styled_text.h"

#include <QVBoxLayout>

using namespace vemora::toolkit;

HomeScreen::HomeScreen(QWidget *parent)
    : Screen(parent) {}

void HomeScreen::build() {
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 24, 16, 16);
    column->setSpacing(24);
    QLabel *name = styledText(Provider::of<UserModel>(this).user().userFullname, 22, QFont::Bold);
    name->setWordWrap(true);
    column->addWidget(name);
    auto *card = new SignOutButtonCard;
    connect(card, &SignOutButtonCard::resetPinRequested, this,
            [this] { navigator().push(new VerificationPinSetScreen(true)); });
    connect(card, &SignOutButtonCard::deleteAccountRequested, this,
            [this] { Navigator::replaceAllOnNextTurn(this, [] { return new DeleteAccountScreen; }); });
    connect(card, &SignOutButtonCard::signOutRequested, this, [this] { unawaited(signOutToSignIn(this)); });
    column->addWidget(card);
    column->addStretch();
    setPage(content);
}
