#include "app/screens/blocked_account_screen.h"

#include "app/helpers/app_localizations.h"
#include "app/models/app_model.h"
#include "app/models/user_model.h"
#include "app/screens/sign_in_screen.h"
#include "app/toolkit/async.h"
#include "app/toolkit/navigator.h"
#include "app/widgets/assets.h"
#include "app/widgets/icon_disc.h"
#include "app/widgets/styled_text.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace vemora::toolkit;

BlockedAccountScreen::BlockedAccountScreen(QWidget *parent)
    : QWidget(parent)
    , m_oops(centredText({}, 22, QFont::Bold))
    , m_blocked(centredText({}, 18, QFont::Bold))
    , m_contactSupport(centredText({}, 16))
    , m_signOut(new QPushButton) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    column->addStretch();
    column->addWidget(new IconDisc(Assets::iconPath(QStringLiteral("lock_icon"))), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(m_oops);
    column->addWidget(m_blocked);
    column->addWidget(m_contactSupport);
    column->addWidget(
        centredText(AppModel::instance().appInfo().appEmail, 18, QFont::Normal, QPalette::Highlight));
    column->addSpacing(10);
    m_signOut->setFlat(true);
    m_signOut->setCursor(Qt::PointingHandCursor);
    m_signOut->setStyleSheet(QStringLiteral("QPushButton { color: red; font-size: 18px; font-weight: bold;"
                                            " border: none; background: transparent; padding: 8px; }"));
    connect(m_signOut, &QPushButton::clicked, this, &BlockedAccountScreen::_signOut);
    column->addWidget(m_signOut, 0, Qt::AlignHCenter);
    column->addStretch();
}

void BlockedAccountScreen::showEvent(QShowEvent *) {
    if (m_translated)
        return;
    m_translated = true;
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_oops->setText(texts.translate(QStringLiteral("oops")));
    m_blocked->setText(texts.translate(QStringLiteral("your_account_was_blocked")));
    m_contactSupport->setText(texts.translate(QStringLiteral("please_contact_support_to_active_it")));
    m_signOut->setText(texts.translate(QStringLiteral("sign_out")));
}

void BlockedAccountScreen::_signOut() {
    // The sign-out reports its own failures; the member leaves this page whatever happens to it.
    unawaited(UserModel::instance().signOut());
    Navigator::replaceAllOnNextTurn(this, [] { return new SignInScreen; });
}
