/*
 * Lays out the about page as one centred column inside the screen's page, under an app bar. The
 * column holds the logo, the name, two translated descriptions, a share button and the build's
 * version line. The share button's action runs on click and hands any exception to the
 * uncaught-error reporter instead of letting it leave the click handler.
 */
#include "app/screens/about/about_screen.h"

#include "app/helpers/app_helper.h"
#include "app/platform/document_database.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/app_logo.h"
#include "app/widgets/default_button.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace vemora::toolkit;

AboutScreen::AboutScreen(QWidget *parent)
    : Screen(parent) {}

QString AboutScreen::versionLine() {
    // Both macros are joined to " v" by adjacent-literal concatenation, so the build must define
    // them as string literals.
    return QStringLiteral(VEMORA_BUILD_PLATFORM " v" VEMORA_BUILD_VERSION);
}

void AboutScreen::build() {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(25, 25, 25, 65);
    column->setSpacing(0);
    column->addWidget(new AppLogo, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(centredText(QStringLiteral("Vemora"), 25, QFont::Bold));
    column->addSpacing(5);
    column->addWidget(
        centredText(text("app_short_description"), 18, QFont::Normal, theme().onSurfaceAt(0.6)));
    column->addSpacing(15);
    column->addWidget(centredText(text("about_us_description"), 18));
    column->addSpacing(10);

    auto *label = new QWidget;
    auto *line = new QHBoxLayout(label);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The stretches on both sides centre the icon and the text inside the button.
    line->addStretch(1);
    line->addWidget(
        new SvgIcon(QStringLiteral("share_icon"), {.width = 22, .height = 22, .colour = QColor(Qt::white)}));
    line->addWidget(styledText(text("share_app"), 18, QFont::Normal, QColor(Qt::white)));
    line->addStretch(1);
    column->addWidget(new DefaultButton(label, [] {
        try {
            AppHelper(DocumentDatabase::instance()).shareApp();
        } catch (...) {
            reportUncaughtError(std::current_exception());
        }
    }));
    column->addSpacing(10);
    column->addWidget(centredText(versionLine(), 20, QFont::Bold));
    column->addStretch(1);
    setPage(body, new AppBar(text("about_us")));
}
