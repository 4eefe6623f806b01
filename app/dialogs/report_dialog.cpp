/*
 * Builds the sheet of actions about one member and runs the flow chosen from it. build() lays out
 * a header with a close button and two entries, then starts _checkBlockedUser(). Its answer sets
 * m_isUserBlocked and can turn the block entry into UNBLOCK. Each entry closes the sheet first.
 * Reporting then pushes a FlagUserDialog, while block and unblock go through
 * confirmOverNavigator() to a confirm dialog whose positive action starts blockProfile() or
 * unblockProfile(). Those free coroutines take only the navigator and a copy of the user id, so
 * they keep running after the sheet has gone.
 */
#include "app/dialogs/report_dialog.h"

#include "app/api/blocked_users_api.h"
#include "app/api/signed_in_member.h"
#include "app/dialogs/dialogs.h"
#include "app/dialogs/flag_user_dialog.h"
#include "app/dialogs/report_icons.h"
#include "app/dialogs/under_progress_dialog.h"
#include "app/toolkit/app_keys.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/svg_icon_renderer.h"
#include "app/toolkit/theme.h"
#include "app/widgets/own_route.h"
#include "app/widgets/styled_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace vemora::toolkit;

namespace {

constexpr int kEntryIconSide = 22;

QFrame *divider() {
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// Makes a flat, borderless, left-aligned entry whose text takes `colour` and whose hover and focus
// states show a faint blue tint.
QPushButton *entryButton(const QColor &colour) {
    auto *button = new QPushButton;
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kEntryIconSide, kEntryIconSide));
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; text-align: left; padding: 14px 20px; border: none;"
                       " font-size: 16px; font-weight: bold; background: transparent; }"
                       "QPushButton:hover, QPushButton:focus { background: rgba(40, 132, 223, 20); }")
            .arg(colour.name(QColor::HexArgb)));
    return button;
}

// The texts and colours are read before the await. blockUser's result picks the bar: true means a
// new block, shown in the success colour, and false means the block already existed, shown in the
// error colour. When the work fails, the await throws and this function shows no bar.
QCoro::Task<> blockProfile(QWidget *navigator, QString userId) {
    const AppLocalizations &texts = AppLocalizations::of(navigator);
    const QString blocked = texts.translate(QStringLiteral("user_has_been_blocked"));
    const QString alreadyBlocked = texts.translate(QStringLiteral("you_have_already_blocked_this_user"));
    const Theme::Feedback colours = Theme::of(navigator).feedback;
    const BlockedUsersApi blocks;
    QCoro::Task<bool> blocking = underProgressDialog(navigator, blocks.blockUser(userId));
    const bool isNewBlock = co_await std::move(blocking);
    showScaffoldMessage(isNewBlock ? blocked : alreadyBlocked,
                        {.bgcolor = isNewBlock ? colours.success : colours.error});
}

QCoro::Task<> unblockProfile(QWidget *navigator, QString userId) {
    const QString unblocked =
        AppLocalizations::of(navigator).translate(QStringLiteral("user_has_been_unblocked"));
    const QColor success = Theme::of(navigator).feedback.success;
    const BlockedUsersApi blocks;
    // The removal is awaited: the member is told once the block is really gone.
    QCoro::Task<> unblocking = underProgressDialog(navigator, blocks.deleteBlockedUser(userId));
    co_await std::move(unblocking);
    showScaffoldMessage(unblocked, {.bgcolor = success});
}

} // namespace

ReportDialog::ReportDialog(QString userId, QWidget *parent)
    : ContextWidget(parent)
    , m_userId(std::move(userId)) {}

// Uses the application-wide navigator key, so no widget is needed. Before a navigator exists, it
// returns an empty handle and opens nothing.
RouteHandle ReportDialog::show(QString userId) {
    Navigator *navigator = navigatorKey.currentState();
    if (!navigator)
        return {};
    return navigator->push(new ReportDialog(std::move(userId)), RouteOptions::bottomSheet(true));
}

void ReportDialog::build() {
    const QColor red = theme().feedback.error;
    const qreal ratio = devicePixelRatioF();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 4, 4, 4);
    header->addWidget(styledText(text("select_an_option"), 18, QFont::DemiBold), 1);
    auto *cancel = new QPushButton;
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setFixedSize(48, 48);
    cancel->setIconSize(QSize(24, 24));
    cancel->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    cancel->setIcon(SvgIconRenderer::pixmap(QStringLiteral("close_icon"), QSize(24, 24),
                                            theme().onSurfaceAt(0.6), ratio));
    connect(cancel, &QPushButton::clicked, this, [this] { closeOwnRoute(this); });
    header->addWidget(cancel);
    column->addLayout(header);

    column->addWidget(divider());
    QPushButton *report = entryButton(red);
    report->setText(text("report").toUpper());
    report->setIcon(flagIcon(kEntryIconSide, red, ratio, false));
    connect(report, &QPushButton::clicked, this, &ReportDialog::_reportProfile);
    column->addWidget(report);

    column->addWidget(divider());
    m_blockEntry = entryButton(red);
    m_blockEntry->setText(text("BLOCK"));
    m_blockEntry->setIcon(blockIcon(kEntryIconSide, red, ratio));
    connect(m_blockEntry, &QPushButton::clicked, this, &ReportDialog::_handleBlockClick);
    column->addWidget(m_blockEntry);

    // This starts last, once m_blockEntry exists, because the answer rewrites that entry's text.
    // Until the answer comes, the entry reads BLOCK and a tap blocks.
    unawaited(_checkBlockedUser());
}

void ReportDialog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The path extends 16 px below the widget, so the lower rounded corners fall outside and only
    // the top ones show. For example, a 300 px tall sheet is filled with a 316 px tall shape.
    shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 16, 16);
    painter.fillPath(shape, theme().card);
}

QCoro::Task<> ReportDialog::_checkBlockedUser() {
    co_await guardThis(this);
    const BlockedUsersApi blocks;
    QCoro::Task<bool> reading = blocks.isBlocked(memberId(), m_userId);
    const bool blocked = co_await std::move(reading);
    _remoteUserBlockedStatus(blocked);
}

void ReportDialog::_remoteUserBlockedStatus(bool value) {
    // A sheet that has been closed is no longer asked about.
    if (!isVisible())
        return;
    m_isUserBlocked = value;
    m_blockEntry->setText(text(m_isUserBlocked ? "UNBLOCK" : "BLOCK"));
}

// m_isUserBlocked picks the flow, so the choice follows the last answer from _checkBlockedUser().
void ReportDialog::_handleBlockClick() {
    if (m_isUserBlocked)
        _unblockProfile();
    else
        _blockProfile();
}

void ReportDialog::_blockProfile() {
    // The lambda copies the user id instead of using `this`, because the sheet is closed before
    // the confirmation is answered.
    confirmOverNavigator("this_profile_will_be_blocked", "BLOCK", [userId = m_userId](QWidget *navigator) {
        unawaited(blockProfile(navigator, userId));
    });
}

void ReportDialog::_unblockProfile() {
    confirmOverNavigator(
        "this_profile_will_be_removed_from_the_blocked_users_list", "UNBLOCK",
        [userId = m_userId](QWidget *navigator) { unawaited(unblockProfile(navigator, userId)); });
}

void ReportDialog::confirmOverNavigator(const char *message, const char *okText,
                                        std::function<void(QWidget *navigator)> onConfirmed) {
    // The navigator is found while the sheet is still in it. closeOwnRoute follows, and the
    // confirm dialog then opens over that navigator.
    QPointer<QWidget> navigator = &Navigator::of(this);
    const QString messageText = text(message);
    const QString positiveText = text(okText);
    closeOwnRoute(this);
    // confirmDialog returns the handle only after the actions exist, so they share it through this
    // pointer. They read it when a button is tapped, by which time it holds the confirm dialog's
    // route.
    auto confirm = std::make_shared<RouteHandle>();
    const auto closeConfirm = [confirm] { closeOwnRoute(confirm->route()); };
    *confirm = confirmDialog(navigator, messageText,
                             [=] {
                                 closeConfirm();
                                 // This runs after the confirm dialog is closed, so the flow's own
                                 // dialogs are pushed with the confirmation already gone.
                                 onConfirmed(navigator);
                             },
                             positiveText, {.negativeAction = closeConfirm});
}

void ReportDialog::_reportProfile() {
    // The navigator reference is taken before the sheet closes its route, and the flag dialog is
    // pushed onto it afterwards.
    Navigator &navigator = Navigator::of(this);
    closeOwnRoute(this);
    navigator.push(new FlagUserDialog(m_userId), RouteOptions::dialog());
}
