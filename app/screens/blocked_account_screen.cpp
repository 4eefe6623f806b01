/*
 * Builds a centred column for a blocked account: a lock icon, the message, the app's contact
 * address and a red sign-out button. The whole content is handed to the screen with setPage.
 */
#include "app/screens/blocked_account_screen.h"

#include "app/models/app_model.h"
#include "app/screens/way_in.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/provider.h"
#include "app/widgets/icon_disc.h"
#include "app/widgets/styled_text.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace vemora::toolkit;

BlockedAccountScreen::BlockedAccountScreen(QWidget *parent)
    : Screen(parent) {}

void BlockedAccountScreen::build() {
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    // The stretches above and below centre the column vertically.
    column->addStretch();
    column->addWidget(new IconDisc(QStringLiteral("lock_icon")), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(centredText(text("oops"), 22, QFont::Bold));
    column->addWidget(centredText(text("your_account_was_blocked"), 18, QFont::Bold));
    column->addWidget(centredText(text("please_contact_support_to_active_it"), 16));
    // The address is read from the AppModel provider above this screen at build time and shown in
    // the highlight colour.
    column->addWidget(centredText(Provider::of<AppModel>(this).appInfoOrDefaults().appEmail, 18,
                                  QFont::Normal, QPalette::Highlight));
    column->addSpacing(10);
    auto *signOut = new QPushButton(text("sign_out"));
    signOut->setFlat(true);
    signOut->setCursor(Qt::PointingHandCursor);
    signOut->setStyleSheet(QStringLiteral("QPushButton { color: red; font-size: 18px; font-weight: bold;"
                                          " border: none; background: transparent; padding: 8px; }"));
    // The click starts the sign-out without waiting for it, with this screen as the context.
    connect(signOut, &QPushButton::clicked, this, [this] { unawaited(signOutToSignIn(this, true)); });
    column->addWidget(signOut, 0, Qt::AlignHCenter);
    column->addStretch();
    setPage(content);
}
