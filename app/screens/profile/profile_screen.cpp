/*
 * Builds one member's profile in a scroll area, with a top bar floating over the pictures and,
 * when action buttons are wanted, a bar of like and dislike buttons below the scroll area.
 * ProfileScreenState holds the member and the like flags. Its changed signal rebuilds only the
 * heart and those buttons through showFlags, while any change of the signed-in member rebuilds the
 * whole body and top bar through redraw. fitPictures sizes the pictures and the top bar; it runs
 * after each rebuild and whenever the screen or the scroll viewport is resized. Liking, blocking
 * and the admin menu hand the work to the state or to shared dialogs, and the results come back as
 * messages or pushed routes.
 */
#include "app/screens/profile/profile_screen.h"

#include "app/dialogs/dialogs.h"
#include "app/dialogs/report_dialog.h"
#include "app/dialogs/report_icons.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/dialogs/under_progress_dialog.h"
#include "app/models/user_model.h"
#include "app/screens/admin_action_prompts.h"
#include "app/screens/chat/chat_screen.h"
#include "app/screens/profile/its_match_dialog.h"
#include "app/screens/profile/profile_glyph.h"
#include "app/screens/profile/profile_pictures.h"
#include "app/screens/profile/profile_screen_state.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/core/member_text.h"
#include "app/toolkit/core/relative_time.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/svg_icon_renderer.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/assets.h"
#include "app/widgets/cicle_button.h"
#include "app/widgets/custom_badge.h"
#include "app/widgets/default_button.h"
#include "app/widgets/own_route.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"
#include "app/widgets/wrapped_label.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace vemora::toolkit;

namespace {

// Side margin of the details, and bottom margin of the scrolled content.
constexpr int kMargin = 16;
// Corner radius shared by the dialog's painted background and, in a tall dialog, the pictures' top
// corners.
constexpr int kDialogRadius = 12;
constexpr char kChatText[] = "Chat";

struct AdminEntry {
    const char *value;
    const char *text;
};
// Each value goes into its menu action's data and is handed to onAdminActions; the text is the
// action's label.
constexpr AdminEntry kAdminEntries[] = {{AdminMenu::kBlock, "Block User"},
                                        {AdminMenu::kClearImages, "Clear Users Images"}};

// A hairline that parts the sections without weighing on them.
QFrame *divider(const QColor &colour) {
    auto *line = new QFrame;
    line->setFixedHeight(1);
    // HexArgb keeps the alpha, so a colour such as onSurfaceAt(0.12) stays faint.
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colour.name(QColor::HexArgb)));
    return line;
}

QWidget *icon(const char *name) {
    return new SvgIcon(QString::fromLatin1(name), {.width = 20, .height = 20});
}

QPushButton *redOutlinedButton(const QString &label, const QPixmap &glyph, const QColor &red) {
    auto *button = new QPushButton(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(glyph);
    button->setIconSize(QSize(20, 20));
    // %1 colours both the label and the border; %2 is the same red at alpha 24 of 255, used on
    // hover and focus.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px;"
                                         " padding: 10px 8px; font-size: 15px; font-weight: bold;"
                                         " background: transparent; }"
                                         "QPushButton:hover, QPushButton:focus { background: %2; }")
                              .arg(red.name(QColor::HexArgb),
                                   QColor(red.red(), red.green(), red.blue(), 24).name(QColor::HexArgb)));
    return button;
}

// A name, a place or the like as the profile shows it.
QString shownLine(const QString &written) {
    return MemberText::shown(written, MemberText::kLineBound);
}

QString firstWord(const QString &text) {
    // Takes everything before the first space. indexOf gives -1 when there is no space, and
    // left(-1) returns the whole text, so a one-word name stays whole.
    return text.left(text.indexOf(QLatin1Char(' ')));
}

} // namespace

ProfileScreen::ProfileScreen(User user, bool showActionButtons, bool hideChatButton, QWidget *parent)
    : Screen(parent)
    , m_state(new ProfileScreenState(std::move(user), this))
    , m_showActionButtons(showActionButtons)
    , m_hideChatButton(hideChatButton) {
    // Connected before start(), so no signal the state sends from within it is missed.
    connect(m_state, &ProfileScreenState::changed, this, &ProfileScreen::showFlags);
    connect(m_state, &ProfileScreenState::likeSent, this, &ProfileScreen::showLikeSent);
    connect(m_state, &ProfileScreenState::matchFound, this, &ProfileScreen::showMatch);
    m_state->start();
}

void ProfileScreen::build() {
    // Kept as a member because the top bar's Provider is given its address, so it must outlive
    // each bar.
    m_barTheme = theme();
    m_barTheme.topBarIcon = theme().primary;

    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("profileScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The viewport's resizes re-fit the pictures; see eventFilter.
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll, 1);
    if (m_showActionButtons) {
        // A line where the scrolled body ends, so what is cut there reads as more to scroll to, not as
        // lying under the buttons.
        column->addWidget(divider(theme().onSurfaceAt(0.12)));
        // Left empty here and filled by showFlags. When action buttons are off, this stays null
        // and showFlags leaves the bottom bar alone.
        m_bottomBar = new QWidget;
        m_bottomBar->setObjectName(QStringLiteral("profileBottomBar"));
        auto *bar = new QHBoxLayout(m_bottomBar);
        bar->setContentsMargins(0, 10, 0, 14);
        column->addWidget(m_bottomBar);
    }
    setPage(page, nullptr, Body::scrollsItself);
    // Every change of the signed-in member rebuilds the body and the top bar, since the top bar's
    // admin menu depends on whether that member is an admin.
    connect(&Provider::of<UserModel>(this), &UserModel::changed, this, &ProfileScreen::redraw);
    redraw();
}

void ProfileScreen::redraw() {
    // The scroll position is read before the old content goes and set back after the new content
    // is in, so a rebuild keeps the reader's place.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // takeWidget hands the old content back to the caller, which deletes it later rather than at
    // once.
    if (QWidget *old = m_scroll->takeWidget())
        old->deleteLater();
    QWidget *content = body();
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false);
    content->show();
    m_scroll->verticalScrollBar()->setValue(scrolled);

    if (m_topBar)
        m_topBar->deleteLater();
    m_topBar = topBar();
    // Parented to the screen, outside the page's layout, so it floats over the top of the scroll
    // area. raise puts it above its siblings, and fitPictures gives it its geometry.
    m_topBar->setParent(this);
    m_topBar->show();
    m_topBar->raise();
    fitPictures();
    // The new pictures have no heart button yet; showFlags adds it and refills the bottom bar.
    showFlags();
}

QWidget *ProfileScreen::body() {
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, kMargin);
    column->setSpacing(0);
    // The new pictures start at the state's current index and report each page change back to it,
    // so the shown picture survives a rebuild.
    m_pictures = new ProfilePictures(m_state->pictures(), m_state->currentImageIndex(), theme());
    connect(m_pictures, &ProfilePictures::currentChanged, m_state, &ProfileScreenState::setCurrentImageIndex);
    column->addWidget(m_pictures, 0, Qt::AlignHCenter);
    fitPictures();
    column->addWidget(details());
    column->addStretch();
    return content;
}

QWidget *ProfileScreen::details() {
    const User &user = m_state->user();
    // Age from the stored year, month and day of birth.
    const int age =
        UserModel::calculateUserAge(QDate(user.userBirthYear, user.userBirthMonth, user.userBirthDay));
    // The member's own profile shows no chat button and no report and block row.
    const bool own = m_state->isOwnProfile();

    auto *details = new QWidget;
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(kMargin, kMargin, kMargin, 0);
    column->setSpacing(12);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    QLabel *name = wrappedText(shownLine(user.userFullname) + QStringLiteral(", ") + QString::number(age), 22,
                               QFont::Bold);
    name->setObjectName(QStringLiteral("profileName"));
    heading->addWidget(name, 1);
    if (user.userIsVerified) {
        auto *badge = new QLabel;
        badge->setObjectName(QStringLiteral("verifiedBadge"));
        QPixmap picture =
            QPixmap(Assets::path(QStringLiteral("assets/images/verified_badge.png")))
                .scaled(QSize(22, 22) * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(devicePixelRatioF());
        badge->setPixmap(picture);
        heading->addWidget(badge);
    }
    heading->addWidget(new CustomBadge(new SvgIcon(QStringLiteral("location_point_icon"),
                                                   {.width = 16, .height = 16, .colour = QColor(Qt::white)}),
                                       QString::number(m_state->distance()) + QStringLiteral("km")));
    column->addLayout(heading);

    column->addWidget(
        _rowProfileInfo(icon("location_point_icon"),
                        shownLine(user.userLocality) + QStringLiteral(", ") + shownLine(user.userCountry)));
    column->addWidget(
        _rowProfileInfo(icon("gift_icon"), text("age") + QLatin1Char(' ') + QString::number(age)));
    QWidget *joined = _rowProfileInfo(icon("info_icon"), {});
    // The only label inside the row is the one wrappedText made, so findChild reaches the text to
    // refresh.
    auto *joinedText = joined->findChild<QLabel *>();
    // The label is left empty at creation. Each minute the callback writes the join text against
    // the new current time, using a prefix translated once and the registration time captured by
    // value.
    refreshEachMinute(joinedText,
                      [joinedText, prefix = text("join_date") + QLatin1Char(' '), then = user.userRegDate](
                          const QDateTime &now) { joinedText->setText(prefix + relativeTime(then, now)); });
    column->addWidget(joined);
    column->addWidget(
        _rowProfileInfo(new ProfileGlyph(ProfileGlyph::Shape::gender, theme().onSurfaceAt(0.6), 20),
                        text("gender") + QStringLiteral(": ") + shownLine(user.userGender)));

    // A chat with oneself would only store every message twice and notify the member about it.
    if (!m_hideChatButton && !own) {
        auto *label = new QWidget;
        auto *row = new QHBoxLayout(label);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addStretch();
        row->addWidget(new SvgIcon(QStringLiteral("message_icon"),
                                   {.width = 20, .height = 20, .colour = QColor(Qt::white)}));
        row->addWidget(styledText(QString::fromLatin1(kChatText), 18, QFont::Normal, QColor(Qt::white)));
        row->addStretch();
        column->addSpacing(4);
        column->addWidget(new DefaultButton(label, [this] { _openConversation(); }));
    }

    column->addSpacing(4);
    column->addWidget(divider(theme().onSurfaceAt(0.12)));
    column->addWidget(styledText(text("bio"), 18, QFont::Bold));
    // A bio may run long, so it uses the passage bound rather than the line bound used for names
    // and places.
    column->addWidget(wrappedText(MemberText::shown(user.userBio, MemberText::kPassageBound), 16,
                                  QFont::Normal, theme().onSurfaceAt(0.8)));

    if (!own) {
        column->addWidget(divider(theme().onSurfaceAt(0.12)));
        column->addWidget(reportAndBlock());
    }
    return details;
}

QWidget *ProfileScreen::_rowProfileInfo(QWidget *icon, const QString &text) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Top-aligned so the icon stays beside the first line when the text wraps.
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(wrappedText(text, 16), 1);
    return row;
}

QWidget *ProfileScreen::reportAndBlock() {
    const QColor red = theme().feedback.error;
    const qreal ratio = devicePixelRatioF();
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(12);
    QPushButton *report = redOutlinedButton(text("report").toUpper(), flagIcon(20, red, ratio, false), red);
    report->setObjectName(QStringLiteral("reportButton"));
    // Reporting needs only the member's id.
    connect(report, &QPushButton::clicked, this, [this] { ReportDialog::show(m_state->user().userId); });
    // Both buttons stretch by 1, so they share the row equally.
    layout->addWidget(report, 1);
    QPushButton *block = redOutlinedButton(text("BLOCK").toUpper(), blockIcon(20, red, ratio), red);
    block->setObjectName(QStringLiteral("blockButton"));
    connect(block, &QPushButton::clicked, this, &ProfileScreen::_blockUser);
    layout->addWidget(block, 1);
    return row;
}

QWidget *ProfileScreen::topBar() {
    // The bar is wrapped in a Provider that supplies m_barTheme, so it reads the theme with the
    // primary arrow. The wrapper is what redraw places and later deletes.
    auto *scope = new Provider;
    scope->provide<Theme>(&m_barTheme);
    auto *bar = new AppBar;
    // Over the pictures: nothing but the arrow and the menu.
    bar->setObjectName(QStringLiteral("profileTopBar"));
    // The admin menu appears only when the signed-in member is an admin.
    if (Provider::of<UserModel>(this).user().isAdmin) {
        auto *menuButton = new QToolButton;
        menuButton->setObjectName(QStringLiteral("adminMenuButton"));
        menuButton->setCursor(Qt::PointingHandCursor);
        menuButton->setFixedSize(40, 40);
        menuButton->setIconSize(QSize(22, 22));
        menuButton->setIcon(SvgIconRenderer::pixmap(QStringLiteral("close_icon"), QSize(22, 22),
                                                    theme().feedback.error, devicePixelRatioF()));
        menuButton->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; }")
                .arg(theme().card.name(QColor::HexArgb)));
        auto *menu = new QMenu(menuButton);
        menu->setObjectName(QStringLiteral("adminMenu"));
        for (const AdminEntry &entry : kAdminEntries) {
            QAction *action = menu->addAction(QString::fromLatin1(entry.text));
            action->setData(QString::fromLatin1(entry.value));
        }
        connect(menu, &QMenu::triggered, this,
                [this](QAction *action) { _onAdminActions(action->data().toString()); });
        connect(menuButton, &QToolButton::clicked, menu, [menuButton, menu] {
            // Right-aligns the menu with the button and opens it just below. Example: with a
            // 40-pixel button and a 160-pixel menu, x is 40 - 160 = -120 from the button's left
            // edge.
            menu->popup(menuButton->mapToGlobal(
                QPoint(menuButton->width() - menu->sizeHint().width(), menuButton->height())));
        });
        bar->addAction(menuButton);
    }
    scope->setChild(bar);
    return scope;
}

QWidget *ProfileScreen::heartButton() {
    // Null on one's own profile, which setHeartButton takes as removing the heart.
    if (m_state->isOwnProfile())
        return nullptr;
    // A flag that is not yet known reads as not liked.
    const bool liked = m_state->isAlreadyLiked().value_or(false);
    QWidget *button = cicleButton(
        liked ? theme().primary : QColor(0, 0, 0, 115),
        new ProfileGlyph(liked ? ProfileGlyph::Shape::filledHeart : ProfileGlyph::Shape::outlinedHeart,
                         QColor(Qt::white), 26),
        [this] { _likeUser(); }, 11);
    button->setObjectName(liked ? QStringLiteral("heartLiked") : QStringLiteral("heartNotLiked"));
    return button;
}

QWidget *ProfileScreen::_buildButtons() {
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    const bool disliked = m_state->isAlreadyDisLiked().value_or(false);
    const bool liked = m_state->isAlreadyLiked().value_or(false);
    const QColor white(Qt::white);
    QWidget *dislike = cicleButton(
        disliked ? theme().feedback.error : QColor(0xFFE0E0E0),
        new ProfileGlyph(ProfileGlyph::Shape::thumbDown, white, 30), [this] { m_state->dislikeUser(); }, 16);
    dislike->setObjectName(disliked ? QStringLiteral("dislikedButton") : QStringLiteral("dislikeButton"));
    QColor likeColour = theme().primary;
    // A like not yet given shows the primary colour at 60% opacity.
    if (!liked)
        likeColour.setAlphaF(0.6);
    QWidget *like = cicleButton(
        likeColour,
        new ProfileGlyph(liked ? ProfileGlyph::Shape::filledHeart : ProfileGlyph::Shape::outlinedHeart, white,
                         30),
        [this] { _likeUser(); }, 16);
    like->setObjectName(liked ? QStringLiteral("likedButton") : QStringLiteral("likeButton"));
    // Spaced around: equal room on both sides of each button.
    row->addStretch(1);
    row->addWidget(dislike);
    // Example: 300 spare pixels split into 75, 150 and 75.
    row->addStretch(2);
    row->addWidget(like);
    row->addStretch(1);
    return buttons;
}

void ProfileScreen::showFlags() {
    // There is nothing to update before the first body exists, as when the state reports a change
    // before build.
    if (!m_pictures)
        return;
    m_pictures->setHeartButton(heartButton());
    if (!m_bottomBar)
        return;
    QLayout *bar = m_bottomBar->layout();
    // Empties the bar before adding the new buttons, so it never holds more than one set. Widgets
    // are deleted later, and layout items at once.
    while (QLayoutItem *item = bar->takeAt(0)) {
        if (QWidget *old = item->widget())
            old->deleteLater();
        delete item;
    }
    bar->addWidget(_buildButtons());
}

bool ProfileScreen::isDialog() const {
    // False when the screen has no Route ancestor.
    const Route *route = nearestAncestor<Route>(this);
    return route && route->options().kind == RouteKind::Dialog;
}

void ProfileScreen::fitPictures() {
    if (m_pictures)
        m_pictures->fitTo(size(), m_scroll->viewport()->width(), isDialog() ? kDialogRadius : 0);
    // Beside the scroll bar, which stays within reach.
    if (m_topBar)
        m_topBar->setGeometry(0, 0, m_scroll->viewport()->width(), AppBar::kHeight);
}

void ProfileScreen::resizeEvent(QResizeEvent *event) {
    // Base handling first, then the re-fit for the new size.
    Screen::resizeEvent(event);
    fitPictures();
}

bool ProfileScreen::eventFilter(QObject *watched, QEvent *event) {
    // A scroll bar that comes or goes changes the room the pictures have.
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitPictures();
    // The event is not consumed, so the viewport still handles its own resize.
    return Screen::eventFilter(watched, event);
}

void ProfileScreen::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (isDialog()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Only the rounded shape is filled, so the corners outside it stay unpainted.
        shape.addRoundedRect(QRectF(rect()), kDialogRadius, kDialogRadius);
        painter.fillPath(shape, theme().background);
        return;
    }
    painter.fillRect(rect(), theme().background);
}

void ProfileScreen::_likeUser() {
    // Built from the first word of the signed-in member's name: a two-word name gives the first
    // word, a comma and a space, then the translated text.
    const QString notice = firstWord(Provider::of<UserModel>(this).user().userFullname) +
                           QStringLiteral(", ") + text("liked_your_profile_click_and_see");
    m_state->likeUser(notice);
}

void ProfileScreen::showLikeSent() {
    // Nothing for a profile the member has already left.
    if (!isVisible())
        return;
    showScaffoldMessage(text("like_sent_to") + QLatin1Char(' ') + shownLine(m_state->user().userFullname));
}

void ProfileScreen::showMatch() {
    // As in showLikeSent, nothing is shown once the profile is no longer visible.
    if (!isVisible())
        return;
    navigator().push(new ItsMatchDialog(m_state->user()), RouteOptions::dialog());
}

void ProfileScreen::_blockUser() {
    // Shared so the callback can read the handle that confirmDialog returns, which is assigned
    // only after the callback is made.
    auto confirm = std::make_shared<RouteHandle>();
    *confirm = confirmDialog(
        this, text("this_profile_will_be_blocked"),
        [this, confirm] {
            // The confirmation closes first, then the block runs without being awaited here.
            navigator().removeRoute(*confirm);
            unawaited(blockShownMember());
        },
        text("BLOCK"));
}

QCoro::Task<> ProfileScreen::blockShownMember() {
    co_await guardThis(this);
    const QString blocked = text("user_has_been_blocked");
    const QString alreadyBlocked = text("you_have_already_blocked_this_user");
    const Theme::Feedback colours = theme().feedback;
    // The progress dialog wraps the state's block task, and awaiting it gives that task's outcome.
    QCoro::Task<ProfileScreenState::BlockOutcome> blocking = underProgressDialog(this, m_state->blockUser());
    const ProfileScreenState::BlockOutcome outcome = co_await std::move(blocking);
    // Already blocked: an error message, and the profile stays open.
    if (outcome == ProfileScreenState::BlockOutcome::alreadyBlocked) {
        showScaffoldMessage(alreadyBlocked, {.bgcolor = colours.error});
        co_return;
    }
    // Any other outcome counts as done: a success message, then the profile's own route closes.
    showScaffoldMessage(blocked, {.bgcolor = colours.success});
    closeOwnRoute(this);
}

void ProfileScreen::_openConversation() {
    // Opened as a page, not as a dialog.
    navigator().push(new ChatScreen(m_state->user()));
}

void ProfileScreen::_onAdminActions(const QString &value) {
    // Forwards the menu value, with the shown member, to the shared admin prompts.
    onAdminActions(this, value, m_state->user());
}
