/*
 * Builds and runs the chat between the signed-in member and the peer. A stacked area switches
 * between a spinner, a pull-to-retry failure text and a lazily built message list whose rows are
 * made only as they come into view. ChatScreenState owns the messages and the block state and
 * reports changes through signals; the screen rebuilds or steps the list, hides the composer while
 * the peer is blocked, and hands sends to the Outbox so that a send can still finish after the
 * chat closes. Menu actions go through confirmation dialogs before they call the state.
 */
#include "app/screens/chat/chat_screen.h"

#include "app/api/chat_keys.h"
#include "app/datas/document_fields.h"
#include "app/dialogs/dialogs.h"
#include "app/dialogs/flag_user_dialog.h"
#include "app/dialogs/report_icons.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/dialogs/under_progress_dialog.h"
#include "app/models/outbox.h"
#include "app/models/user_model.h"
#include "app/screens/chat/chat_message.h"
#include "app/screens/profile/profile_screen.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/core/member_text.h"
#include "app/toolkit/core/relative_time.h"
#include "app/toolkit/document_cell_steps.h"
#include "app/toolkit/lazy_list.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/network_image_view.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/pull_to_refresh.h"
#include "app/toolkit/svg_icon_renderer.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/composer_field.h"
#include "app/widgets/drawn_icons.h"
#include "app/widgets/elided_label.h"
#include "app/widgets/image_source_sheet.h"
#include "app/widgets/my_circular_progress.h"
#include "app/widgets/own_route.h"
#include "app/widgets/show_full_image_screen.h"
#include "app/widgets/styled_text.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace vemora::toolkit;
using SendOutcome = ChatScreenState::SendOutcome;

namespace {

// The page indices of the message area. Each page is inserted at its own value, so the order here
// must match the order of the insertWidget calls.
enum AreaPage { loadingPage, failurePage, listPage };

// The values the menu entries pass to onMenuSelected, which matches them back against these same
// constants.
constexpr char kDeleteChat[] = "delete_chat";
constexpr char kDeleteMatch[] = "delete_match";
constexpr char kReport[] = "report";
constexpr char kBlock[] = "block";
constexpr char kLoadFailed[] = "Couldn't load messages. Pull to retry.";
constexpr char kSendFailed[] = "Failed to send message. Please try again.";
// The icons are 24 pixels square, drawn in buttons of 44 so the touch area is larger than the
// icon.
constexpr int kIconSide = 24;
constexpr int kMaxComposerLines = 4;
// The length of the animated scroll to the newest message.
constexpr int kScrollMs = 500;
// How close to the oldest message the member scrolls before the page before it is read.
constexpr int kNearOldestEnd = 200;

// The object name lets code find the button later, as showMenu does for the menu anchor.
QToolButton *iconButton(const QPixmap &icon, const QString &name) {
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(44, 44);
    button->setIconSize(QSize(kIconSide, kIconSide));
    button->setIcon(icon);
    return button;
}

// The avatar stays at `side` pixels while it loads and after a failure, so the layout does not
// move. A failed load is logged with its link and nothing else.
NetworkImageView *roundAvatar(const QString &link, int side) {
    auto *avatar = new NetworkImageView;
    avatar->setCircle(true);
    avatar->setPlaceholderSize(QSize(side, side));
    avatar->setFixedSize(side, side);
    QObject::connect(avatar, &NetworkImageView::stateChanged, avatar, [link](NetworkImageView::State state) {
        if (state == NetworkImageView::State::Failed)
            qDebug().noquote() << QStringLiteral("Failed to load image: ") + link;
    });
    avatar->setUrl(link);
    return avatar;
}

// What a row shows, and when its message was sent.
struct ShownMessage {
    // The fields are copied into the ChatMessage, while sentAt is kept so the relative time can be
    // worked out again each minute.
    ChatMessageFields fields;
    QDateTime sentAt;
};

// What the row of `message` shows; nothing for a document without data.
std::optional<ShownMessage> fieldsOf(const DocumentSnapshot &message, const User &me, const User &peer,
                                     const QDateTime &now) {
    using namespace ChatKeys;
    // An empty map means the message has no data, for example a deleted document, and it gets no
    // row.
    const QVariantMap &data = message.data();
    if (data.isEmpty())
        return std::nullopt;
    const std::optional<Timestamp> sent = DocumentFields(data).optionalTimestamp(kTimestamp);
    // A message just written has no server time yet: it was sent now.
    const QDateTime time = sent ? sent->toDateTime() : now;
    // A message is the member's own exactly when its sender id equals the signed-in user's id, and
    // that choice picks the avatar and the side of the row.
    const bool own = data.value(kUserId).toString() == me.userId;
    return ShownMessage{
        .fields = {.isUserSender = own,
                   .senderPhotoLink = own ? me.userPhotoLink : peer.userPhotoLink,
                   .isImage = data.value(kMessageType).toString() == QLatin1String(kTypeImage),
                   .messageImgLink = data.value(kMessageImgLink).toString(),
                   .messageText = data.value(kMessageText).toString(),
                   .relativeTime = relativeTime(time, now)},
        .sentAt = time};
}

} // namespace

// The scroll animation is set up once here and reused by every _scrollMessageList call.
ChatScreen::ChatScreen(User peer, QWidget *parent)
    : Screen(parent)
    , m_peer(peer)
    , m_state(new ChatScreenState(std::move(peer), this)) {
    m_scroll.setDuration(kScrollMs);
    m_scroll.setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step moves the list. The check matters because the animation exists before
    // build() creates the list.
    connect(&m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_list)
            m_list->scrollTo(value.toInt());
    });
    // At the end the list jumps to its maximum as it is then, which may have grown since the
    // animation's end value was fixed.
    connect(&m_scroll, &QVariantAnimation::finished, this, [this] {
        if (m_list)
            m_list->scrollTo(m_list->maximum());
    });
}

void ChatScreen::build() {
    auto *bar = new AppBar;
    // The title is the peer's avatar and name, and takes the room the plain title would have had.
    bar->title()->hide();
    bar->addAction(titleButton());
    bar->addAction(menuButton());

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(messageArea(), 1);
    column->addWidget(_textComposer());
    setPage(body, bar, Body::scrollsItself);

    // These are connected before openMessages, so any signal that call emits already reaches its
    // slot.
    connect(m_state, &ChatScreenState::messagesReset, this, &ChatScreen::showMessages);
    connect(m_state, &ChatScreenState::messagesStepped, this, &ChatScreen::followMessages);
    connect(m_state, &ChatScreenState::messagesFailed, this,
            [this] { m_messageArea->setCurrentIndex(failurePage); });
    connect(m_state, &ChatScreenState::blockStateChanged, this, &ChatScreen::redrawBlockState);
    m_state->openMessages();
    // The block check runs without being awaited. The menu shows no block entry and the composer
    // stays visible until blockStateChanged reports a result.
    unawaited(m_state->_checkBlockedUser());
}

QWidget *ChatScreen::titleButton() {
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("chatTitle"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    button->setMinimumHeight(48);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The avatar stands on the primary colour, which shows while the photo loads or when there is none.
    auto *avatarDisc = new QWidget;
    // A 38 pixel disc with a 19 pixel radius is a full circle, the same size as the avatar placed
    // on it.
    avatarDisc->setFixedSize(38, 38);
    avatarDisc->setAttribute(Qt::WA_StyledBackground);
    avatarDisc->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 19px;").arg(theme().primary.name()));
    auto *disc = new QHBoxLayout(avatarDisc);
    disc->setContentsMargins(0, 0, 0, 0);
    disc->addWidget(roundAvatar(m_peer.userPhotoLink, 38));
    row->addWidget(avatarDisc);
    auto *name =
        new ElidedLabel(MemberText::shown(m_peer.userFullname, MemberText::kLineBound), theme().topBarTitle);
    styleText(name, 17, QFont::DemiBold, theme().topBarTitle);
    name->setObjectName(QStringLiteral("chatTitleName"));
    row->addWidget(name, 1);
    connect(button, &QPushButton::clicked, this,
            [this] { navigator().push(new ProfileScreen(m_peer, true, true)); });
    return button;
}

QWidget *ChatScreen::menuButton() {
    QToolButton *button =
        iconButton(moreIcon(kIconSide, theme().topBarIcon, devicePixelRatioF()), QStringLiteral("chatMenu"));
    connect(button, &QToolButton::clicked, this, &ChatScreen::showMenu);
    return button;
}

void ChatScreen::showMenu() {
    // Made anew each time: the block entry follows the block state of the moment.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("chatMenuPopup"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QColor colour = theme().primary;
    const qreal ratio = devicePixelRatioF();
    // Each entry sends its constant value to onMenuSelected, which is the same way callers outside
    // the menu trigger an action.
    const auto entry = [&](const QPixmap &icon, const QString &label, const QString &value) {
        QAction *action = menu->addAction(QIcon(icon), label);
        connect(action, &QAction::triggered, this, [this, value] { onMenuSelected(value); });
    };
    entry(SvgIconRenderer::pixmap(QStringLiteral("trash_icon"), QSize(kIconSide, kIconSide), colour, ratio),
          text("delete_conversation"), kDeleteChat);
    entry(highlightOffIcon(kIconSide, colour, ratio), text("delete_friend"), kDeleteMatch);
    entry(highlightOffIcon(kIconSide, colour, ratio), text("report"), kReport);
    // The block entry is added only once the block state is known. It offers unblocking when the
    // peer is already blocked.
    if (const std::optional<bool> blocked = m_state->isPeerBlocked())
        entry(blockIcon(kIconSide, colour, ratio), text(*blocked ? "UNBLOCK" : "BLOCK"), kBlock);
    auto *anchor = findChild<QWidget *>(QStringLiteral("chatMenu"));
    // The menu's right edge lines up with the button's right edge, just below it. For example, a
    // 44 pixel button and a 180 pixel menu give a global x of -136 relative to the button. If the
    // button is not found, the menu opens at the screen's top left.
    menu->popup(
        anchor ? anchor->mapToGlobal(QPoint(anchor->width() - menu->sizeHint().width(), anchor->height()))
               : mapToGlobal(QPoint()));
}

// An unknown value does nothing except the log line. For the block entry, an unknown block state
// counts as not blocked, so the block dialog opens.
void ChatScreen::onMenuSelected(const QString &value) {
    if (value == QLatin1String(kDeleteChat))
        deleteChat();
    else if (value == QLatin1String(kDeleteMatch))
        deleteMatch();
    else if (value == QLatin1String(kReport))
        _reportProfile();
    else if (value == QLatin1String(kBlock))
        m_state->isPeerBlocked().value_or(false) ? _unblockProfile() : _blockProfile();
    qDebug().noquote() << QStringLiteral("Selected action: ") + value;
}

QWidget *ChatScreen::messageArea() {
    // All three pages are built here, and the loading page shows until the state reports messages
    // or a failure.
    m_messageArea = new QStackedWidget;

    auto *loading = new QWidget;
    auto *centred = new QVBoxLayout(loading);
    centred->addWidget(new MyCircularProgress, 0, Qt::AlignCenter);
    m_messageArea->insertWidget(loadingPage, loading);

    auto *failure = new QScrollArea;
    failure->setFrameShape(QFrame::NoFrame);
    failure->setWidgetResizable(true);
    failure->setWidget(centredText(QString::fromLatin1(kLoadFailed), 15));
    // The refresh holds the state through a QPointer, so a pull after the state is gone does
    // nothing.
    auto *pull = new PullToRefresh(failure, [state = QPointer(m_state)]() -> QCoro::Task<> {
        if (state)
            state->openMessages();
        co_return;
    });
    pull->setColours(theme().primary, theme().card);
    m_messageArea->insertWidget(failurePage, pull);

    m_list = new LazyList(64);
    m_list->setObjectName(QStringLiteral("messageList"));
    // The list's rows are built on demand by messageRow, and the view is anchored at the end where
    // the newest message is.
    m_list->setAnchoredAtEnd(true);
    m_list->setCellBuilder([this](int index) { return messageRow(index); });
    // Scrolling within 200 pixels of the top asks for the next older page.
    connect(m_list, &LazyList::positionChanged, this, [this](int position) {
        if (position <= kNearOldestEnd)
            unawaited(m_state->_loadOlderMessages());
    });
    // When all rows fit in view, the member cannot scroll, so older messages are asked for right
    // away to fill the space.
    connect(m_list, &LazyList::fitsInView, this, [this] { unawaited(m_state->_loadOlderMessages()); });
    m_messageArea->insertWidget(listPage, m_list);
    m_messageArea->setCurrentIndex(loadingPage);
    return m_messageArea;
}

QWidget *ChatScreen::messageRow(int index) {
    // The newest message is the lowest row.
    const QList<DocumentSnapshot> &messages = m_state->messages();
    // The state's messages run newest first, while rows run oldest first. With 3 messages, row 0
    // shows messages[2] and row 2 shows messages[0]. An index past the end gives a negative value.
    const qsizetype newestFirst = messages.size() - 1 - index;
    const std::optional<ShownMessage> shown =
        newestFirst >= 0 ? fieldsOf(messages[newestFirst], Provider::of<UserModel>(this).user(), m_peer,
                                    relativeTimeClock().now())
                         : std::nullopt;
    // A row that has nothing to show is still a widget, one pixel high, because the list expects a
    // cell for every index.
    if (!shown) {
        auto *empty = new QWidget;
        empty->setFixedHeight(1);
        return empty;
    }
    const Theme &look = theme();
    auto *row = new ChatMessage(shown->fields, {.ownBubble = look.primary,
                                                .ownText = look.onPrimary,
                                                .peerBubble = look.onSurfaceAt(0.08),
                                                .peerText = look.onSurface,
                                                .time = look.onSurfaceAt(0.55),
                                                .avatar = look.primary});
    // The time is redrawn each minute from the stored send time, for example changing a recent
    // message from "now" to "1 min ago".
    refreshEachMinute(row, [row, sentAt = shown->sentAt](const QDateTime &now) {
        row->setRelativeTime(relativeTime(sentAt, now));
    });
    connect(row, &ChatMessage::pictureTapped, this,
            [this](const QString &link) { navigator().push(new ShowFullImageScreen(link)); });
    return row;
}

void ChatScreen::showMessages() {
    // Before the first result, the list is emptied and the spinner shows. Once there is a result,
    // the whole list is rebuilt from the message count.
    if (!m_state->hasResult()) {
        m_messageArea->setCurrentIndex(loadingPage);
        m_list->setCount(0);
        return;
    }
    m_list->setCount(static_cast<int>(m_state->messages().size()));
    m_list->reload();
    m_messageArea->setCurrentIndex(listPage);
}

// Changes arrive indexed newest first, and they are turned into steps on the list's rows, which
// count from the oldest.
void ChatScreen::followMessages(const QList<DocumentChange> &changes) {
    // Rows already built stay; only new and changed rows in view are built.
    m_list->applySteps(reversedCellSteps(changes, m_list->count()));
}

void ChatScreen::redrawBlockState() {
    // The composer is missing before build() creates it. An unknown block state keeps it visible.
    if (m_composer)
        m_composer->setVisible(!m_state->isPeerBlocked().value_or(false));
}

QWidget *ChatScreen::_textComposer() {
    m_composer = new QWidget;
    m_composer->setObjectName(QStringLiteral("composer"));
    auto *row = new QHBoxLayout(m_composer);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    const qreal ratio = devicePixelRatioF();
    const QColor iconColour = theme().onSurfaceAt(0.6);

    QToolButton *camera = iconButton(SvgIconRenderer::pixmap(QStringLiteral("camera_icon"),
                                                             QSize(kIconSide, kIconSide), iconColour, ratio),
                                     QStringLiteral("cameraButton"));
    connect(camera, &QToolButton::clicked, this, [this] { unawaited(_getImage()); });
    row->addWidget(camera, 0, Qt::AlignBottom);

    QToolButton *location =
        iconButton(SvgIconRenderer::pixmap(QStringLiteral("location_point_icon"), QSize(kIconSide, kIconSide),
                                           iconColour, ratio),
                   QStringLiteral("locationButton"));
    connect(location, &QToolButton::clicked, this, &ChatScreen::pressLocation);
    row->addWidget(location, 0, Qt::AlignBottom);

    m_field = new ComposerField;
    m_field->setObjectName(QStringLiteral("messageField"));
    m_field->setPlaceholderText(text("type_a_message"));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: none; background: transparent; padding: 0; }"));
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setTabChangesFocus(true);
    QFont fieldFont = m_field->font();
    fieldFont.setPixelSize(15);
    m_field->setFont(fieldFont);
    connect(m_field, &QPlainTextEdit::textChanged, this, &ChatScreen::onTextChanged);
    connect(m_field, &ComposerField::sendRequested, this, &ChatScreen::pressSend);
    row->addWidget(m_field, 1);

    // The send button gets its icon and enabled state from the onTextChanged call at the end of
    // this method.
    m_send = iconButton({}, QStringLiteral("sendButton"));
    connect(m_send, &QToolButton::clicked, this, &ChatScreen::pressSend);
    row->addWidget(m_send, 0, Qt::AlignBottom);
    onTextChanged();
    return m_composer;
}

// This runs on every edit and once when the composer is built.
void ChatScreen::onTextChanged() {
    // Only a text with something besides white space can be sent.
    m_hasText = !m_field->toPlainText().trimmed().isEmpty();
    m_send->setEnabled(m_hasText);
    m_send->setIcon(
        sendIcon(kIconSide, m_hasText ? theme().primary : theme().onSurfaceAt(0.3), devicePixelRatioF()));
    // One to four lines high, then it scrolls.
    const QFontMetrics metrics(m_field->font());
    // Example: with a line spacing of 18 and a document margin of 4, the margins come to 2*4+2 =
    // 10. Three lines give 64 pixels, and six lines are clamped to four, giving 82.
    const int lines = std::clamp(m_field->document()->lineCount(), 1, kMaxComposerLines);
    const int margins = static_cast<int>(2 * m_field->document()->documentMargin()) + 2;
    m_field->setFixedHeight(lines * metrics.lineSpacing() + margins);
}

void ChatScreen::pressSend() {
    // The untrimmed text is kept so that a failed send gives back exactly what was typed, while
    // the trimmed text is what gets sent.
    const QString typed = m_field->toPlainText();
    const QString message = typed.trimmed();
    if (message.isEmpty())
        return;
    // The field is cleared before the send starts, so the member can keep typing. Whitespace-only
    // input returns earlier and is left in the field.
    m_field->clear();
    unawaited(sendText(typed, message));
}

// A missing outcome means the send ended with an error. An outcome other than failed gets an empty
// notice.
Outbox::LateNotice<SendOutcome> ChatScreen::lateNotice() const {
    return [failed = QString::fromLatin1(kSendFailed),
            wrong = text("something_went_wrong_try_again")](const std::optional<SendOutcome> &outcome) {
        if (!outcome)
            return wrong;
        return *outcome == SendOutcome::failed ? failed : QString();
    };
}

QCoro::Task<> ChatScreen::sendText(QString typed, QString message) {
    // Everything after this point uses members, so this coroutine depends on guardThis to stop it
    // if the screen goes away during an await.
    co_await guardThis(this);
    QCoro::Task<SendOutcome> sending = Provider::of<Outbox>(this).send(
        this, m_state->_sendMessage(ChatKeys::kTypeText, message), lateNotice());
    SendOutcome outcome = SendOutcome::failed;
    try {
        outcome = co_await std::move(sending);
    } catch (const ContextClosed &) {
        throw;
    } catch (...) {
        // A step before the save failed (the block check, the look-up of the peer): nothing was sent.
        m_field->giveBack(typed);
        showScaffoldMessage(text("something_went_wrong_try_again"), {.bgcolor = theme().feedback.error});
        throw;
    }
    // The screen does not scroll after peerVanished, because routeSendOutcome has already closed
    // the chat.
    routeSendOutcome(outcome, typed);
    if (outcome != SendOutcome::peerVanished)
        _scrollMessageList();
}

void ChatScreen::routeSendOutcome(SendOutcome outcome, const QString &typed) {
    // If the peer is gone, the chat route closes. A failed send shows the error and restores the
    // text, and for a picture the restored text is empty. Any other outcome needs nothing here.
    if (outcome == SendOutcome::peerVanished) {
        closeOwnRoute(this);
    } else if (outcome == SendOutcome::failed) {
        showScaffoldMessage(QString::fromLatin1(kSendFailed), {.bgcolor = theme().feedback.error});
        m_field->giveBack(typed);
    }
}

void ChatScreen::pressLocation() {
    const GeoPoint position = Provider::of<UserModel>(this).user().userGeoPoint;
    if (position.latitude == 0 && position.longitude == 0)
        _scrollMessageList();
}

QCoro::Task<> ChatScreen::_getImage() {
    co_await guardThis(this);
    // The handle is shared because the sheet's callback is created before push returns the route.
    // The callback reads it later, when a file is picked, and by then it has been filled.
    auto sheetRoute = std::make_shared<RouteHandle>();
    auto *sheet = new ImageSourceSheet([screen = QPointer(this), sheetRoute](const QString &file) {
        // An empty file name means nothing was chosen, and no picture is sent.
        if (screen && !file.isEmpty())
            unawaited(screen->sendPicture(file, *sheetRoute));
    });
    *sheetRoute = navigator().push(sheet, RouteOptions::bottomSheet(true));
    QCoro::Task<QVariant> closing = sheetRoute->result();
    // The scroll waits until the sheet closes, whether or not a picture was picked.
    co_await std::move(closing);
    _scrollMessageList();
}

QCoro::Task<> ChatScreen::sendPicture(QString file, RouteHandle sheet) {
    co_await guardThis(this);
    // The progress dialog stays up for the whole send. The sheet is removed only after the send
    // ends, whatever the outcome.
    QCoro::Task<SendOutcome> sending =
        underProgressDialog(this,
                            Provider::of<Outbox>(this).send(
                                this, m_state->_sendMessage(ChatKeys::kTypeImage, {}, file), lateNotice()),
                            "sending");
    const SendOutcome outcome = co_await std::move(sending);
    navigator().removeRoute(sheet);
    routeSendOutcome(outcome, {});
}

void ChatScreen::_scrollMessageList() {
    if (!m_list)
        return;
    // Stopping first lets a new request start from the list's current position, not from where an
    // earlier animation was heading.
    m_scroll.stop();
    m_scroll.setStartValue(m_list->position());
    m_scroll.setEndValue(m_list->maximum());
    m_scroll.start();
}

void ChatScreen::deleteChat() {
    // The handle is filled once confirmDialog returns, and both buttons close the dialog through
    // it.
    auto confirm = std::make_shared<RouteHandle>();
    const auto closeConfirm = [confirm] { closeOwnRoute(confirm->route()); };
    *confirm =
        confirmDialog(this, text("conversation_will_be_deleted"),
                      [this, closeConfirm] {
                          closeConfirm();
                          // The dialog closes before the deletion starts. The deletion runs under
                          // a progress dialog and is not awaited here.
                          unawaited(underProgressDialog(this, m_state->deleteChat()));
                      },
                      text("DELETE"), {.negativeAction = closeConfirm, .title = text("delete_conversation")});
}

void ChatScreen::deleteMatch() {
    auto dialog = std::make_shared<RouteHandle>();
    const auto closeDialog = [dialog] { closeOwnRoute(dialog->route()); };
    const QString message = text("are_you_sure_you_want_to_remove_friend") + QStringLiteral(": ") +
                            MemberText::shown(m_peer.userFullname, MemberText::kLineBound) +
                            QStringLiteral("?\n\n") + text("this_action_cannot_be_reversed");
    *dialog = errorDialog(this, message,
                          {.negativeAction = closeDialog,
                           .positiveAction = [this, dialog] { unawaited(removeFriendConfirmed(dialog)); },
                           .positiveText = text("DELETE"),
                           .title = text("delete_friend")});
}

QCoro::Task<> ChatScreen::removeFriendConfirmed(std::shared_ptr<RouteHandle> dialog) {
    co_await guardThis(this);
    // After the removal, both the dialog and the chat close, in that order.
    QCoro::Task<> removing = underProgressDialog(this, m_state->deleteFriend());
    co_await std::move(removing);
    closeOwnRoute(dialog->route());
    closeOwnRoute(this);
}

void ChatScreen::_reportProfile() {
    // The navigator and the peer id are taken before the chat closes its route, so the push that
    // follows uses no member of the screen.
    Navigator &nav = navigator();
    const QString peerId = m_peer.userId;
    closeOwnRoute(this);
    nav.push(new FlagUserDialog(peerId), RouteOptions::dialog());
}

void ChatScreen::_blockProfile() {
    auto confirm = std::make_shared<RouteHandle>();
    const auto closeConfirm = [confirm] { closeOwnRoute(confirm->route()); };
    *confirm = confirmDialog(this, text("this_profile_will_be_blocked"),
                             [this, closeConfirm] {
                                 closeConfirm();
                                 unawaited(blockConfirmed());
                             },
                             text("BLOCK"), {.negativeAction = closeConfirm});
}

QCoro::Task<> ChatScreen::blockConfirmed() {
    co_await guardThis(this);
    // The feedback colours are read before the await, and the messages after it use them.
    const Theme::Feedback colours = theme().feedback;
    QCoro::Task<bool> blocking = underProgressDialog(this, m_state->blockPeer());
    const bool isNewBlock = co_await std::move(blocking);
    // Only a block that did not exist before closes the chat. If the peer was already blocked, the
    // member gets an error message and the chat stays open.
    if (isNewBlock) {
        showScaffoldMessage(text("user_has_been_blocked"), {.bgcolor = colours.success});
        closeOwnRoute(this);
    } else {
        showScaffoldMessage(text("you_have_already_blocked_this_user"), {.bgcolor = colours.error});
    }
}

void ChatScreen::_unblockProfile() {
    auto confirm = std::make_shared<RouteHandle>();
    const auto closeConfirm = [confirm] { closeOwnRoute(confirm->route()); };
    *confirm = confirmDialog(this, text("this_profile_will_be_removed_from_the_blocked_users_list"),
                             [this, closeConfirm] {
                                 closeConfirm();
                                 unawaited(unblockConfirmed());
                             },
                             text("UNBLOCK"), {.negativeAction = closeConfirm});
}

QCoro::Task<> ChatScreen::unblockConfirmed() {
    co_await guardThis(this);
    // The removal is awaited: the member is told once the block is really gone.
    QCoro::Task<> unblocking = underProgressDialog(this, m_state->unblockPeer());
    co_await std::move(unblocking);
    showScaffoldMessage(text("user_has_been_unblocked"), {.bgcolor = theme().feedback.success});
}
