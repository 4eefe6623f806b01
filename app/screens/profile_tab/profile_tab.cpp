/*
 * Builds the profile tab as a single scrolling page: the basic info card, the statistics card, the
 * card about the program and the card with the reset-PIN, delete-account and sign-out actions,
 * separated by fixed gaps. A final stretch keeps the cards packed at the top. Each action of the
 * last card is wired here to its screen or navigation step.
 */
#include "app/screens/profile_tab/profile_tab.h"

#include "app/helpers/app_helper.h"
#include "app/platform/document_database.h"
#include "app/screens/delete_account_screen.h"
#include "app/screens/profile_tab/app_section_card.h"
#include "app/screens/profile_tab/profile_basic_info_card.h"
#include "app/screens/profile_tab/profile_statistics_card.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/screens/way_in.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/navigator.h"
#include "app/widgets/sign_out_button_card.h"

#include <QVBoxLayout>

using namespace vemora::toolkit;

ProfileTab::ProfileTab(QWidget *parent)
    : Screen(parent) {}

void ProfileTab::build() {
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    column->addWidget(new ProfileBasicInfoCard);
    column->addSpacing(10);
    column->addWidget(new ProfileStatisticsCard);
    column->addSpacing(10);
    // The card gets its own AppHelper, built on the shared document database.
    column->addWidget(new AppSectionCard(AppHelper(DocumentDatabase::instance())));
    column->addSpacing(20);
    auto *ways = new SignOutButtonCard;
    connect(ways, &SignOutButtonCard::resetPinRequested, this,
            [this] { navigator().push(new VerificationPinSetScreen(true)); });
    connect(ways, &SignOutButtonCard::deleteAccountRequested, this,
            [this] { Navigator::replaceAllOnNextTurn(this, [] { return new DeleteAccountScreen; }); });
    // The sign-out coroutine runs without being awaited; this tab is passed to it as its context.
    connect(ways, &SignOutButtonCard::signOutRequested, this, [this] { unawaited(signOutToSignIn(this)); });
    column->addWidget(ways);
    column->addSpacing(25);
    column->addStretch();
    setPage(content);
}
