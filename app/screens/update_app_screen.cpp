/*
 * Shows the notice for an outdated install: the logo, the product name, texts asking the member to
 * install the new version, a divider, and a store badge. Tapping the badge opens the app store
 * through AppHelper, and the result is not awaited.
 */
#include "app/screens/update_app_screen.h"

#include "app/helpers/app_helper.h"
#include "app/platform/document_database.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/app_logo.h"
#include "app/widgets/assets.h"
#include "app/widgets/centred_scroll_page.h"
#include "app/widgets/styled_text.h"

#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// The badge image is drawn at this size inside a borderless, transparent button.
constexpr QSize kBadgeSize(200, 60);

// Store opening failures are not this screen's to handle: they reach the uncaught-error hook.
QCoro::Task<> openAppStore() {
    // A fresh helper is made for each tap and lives only for the duration of that store call.
    AppHelper helper(DocumentDatabase::instance());
    auto opening = helper.openAppStore();
    co_await std::move(opening);
}

QWidget *divider(const Theme &theme) {
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    // A one-pixel line in the surface text colour at 12% opacity.
    line->setStyleSheet(QStringLiteral("background: %1;").arg(theme.onSurfaceAt(0.12).name(QColor::HexArgb)));
    return line;
}

QToolButton *storeBadge() {
    auto *badge = new QToolButton;
    badge->setObjectName(QStringLiteral("storeBadge"));
    badge->setCursor(Qt::PointingHandCursor);
    badge->setAutoRaise(true);
    badge->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    badge->setIcon(QIcon(Assets::path(QStringLiteral("assets/images/apple_store_badge.png"))));
    badge->setIconSize(kBadgeSize);
    // Each click starts a separate store opening, and none of them is awaited.
    QObject::connect(badge, &QToolButton::clicked, [] { unawaited(openAppStore()); });
    return badge;
}

} // namespace

UpdateAppScreen::UpdateAppScreen(QWidget *parent)
    : Screen(parent) {}

void UpdateAppScreen::build() {
    auto *column = new QWidget;
    auto *items = new QVBoxLayout(column);
    items->setSpacing(12);
    items->addWidget(new AppLogo);
    items->addWidget(centredText(QStringLiteral("Vemora"), 25, QFont::Bold));
    items->addWidget(centredText(text("app_new_version"), 20, QFont::Bold, theme().primary));
    items->addWidget(centredText(text("please_install_it_now"), 18));
    items->addWidget(centredText(text("don_worry_your_data_will_not_be_lost"), 18));
    items->addWidget(divider(theme()));
    items->addWidget(centredText(text("click_this_button_to_install"), 18));
    items->addWidget(storeBadge(), 0, Qt::AlignHCenter);

    setPage(centredScrollPage(column), new AppBar(text("update_application")), Body::scrollsItself);
}
