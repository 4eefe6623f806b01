/*
 * Shows one country chat room: a banner, a stacked area and a composer. The stacked area switches
 * between waiting, lost, empty and the message list according to the state's stream.
 * `CountryChatScreenState` holds the rows and does the remote work; its `changed` signal only
 * schedules a queued redraw, and `_showMessages` picks the page and how many drawn rows the list
 * may keep. Sending checks the text locally, clears the composer and hands the state's send to the
 * `Outbox`, so a result arriving after the screen closed can still be told. A refused text is
 * given back to the field. An avatar tap can open a profile, and a long press opens a sheet to
 * report or copy.
 */
#include "app/screens/country_chat/country_chat_screen.h"

#include "app/dialogs/dialogs.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/models/outbox.h"
#include "app/screens/country_chat/room_composer.h"
#include "app/screens/country_chat/room_message_list.h"
#include "app/screens/country_chat/room_message_sheet.h"
#include "app/screens/profile/profile_screen.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/core/relative_time.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/pull_to_refresh.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/drawn_icons.h"
#include "app/widgets/my_circular_progress.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// Indexes into `m_pages`; the `insertWidget` calls in `build` use these values, so the order of
// the enum and of the pages must agree.
enum Page { waitingPage, lostPage, emptyPage, listPage };

// Offset from the oldest end, in the list's own offset units, within which scrolling asks for
// older messages.
constexpr int kNearOldestEnd = 200;
constexpr std::chrono::milliseconds kShortBar = std::chrono::seconds(4);
const QColor kBrandBlue(0xFF2884DF);
const QColor kSlowDownOrange(0xFFFF9800);

// Plain text by default, so names and text given by members are never read as markup. `emptyRoom`
// switches one label to rich text only after escaping the room name.
QLabel *label(const QString &text, int pixelSize, const QColor &colour,
              Qt::Alignment alignment = Qt::AlignCenter) {
    auto *shown = new QLabel(text);
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setAlignment(alignment);
    QFont font = shown->font();
    font.setPixelSize(pixelSize);
    shown->setFont(font);
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText, colour);
    shown->setPalette(palette);
    return shown;
}

// Key of the extra loading row at the end of the list, which both the key function and
// `_buildMessageItem` recognise by its index.
QString loadingKey() {
    return QStringLiteral("\n loading");
}

using SendOutcome = CountryChatScreenState::SendOutcome;

// What the room says of a message it could not send; the sent and the never sent need nothing said.
QString refusalText(SendOutcome outcome) {
    // `nothing`, `tooLong` and `sent` give no text. `failed` falls out of the switch to the
    // default text, as would any value outside the enum.
    switch (outcome) {
    case SendOutcome::nothing:
    case SendOutcome::tooLong:
    case SendOutcome::sent:
        return {};
    case SendOutcome::rateLimited:
        return QStringLiteral("Slow down — you are sending too fast.");
    case SendOutcome::muted:
        return QStringLiteral("You are muted in this chat room.");
    case SendOutcome::failed:
        break;
    }
    return QStringLiteral("Failed to send message. Please try again.");
}

// A send that ends after the room closed is told in a red bar; one that threw is a failed one.
QString lateRefusalText(const std::optional<SendOutcome> &outcome) {
    // An empty outcome, from a send that threw, counts as `failed`.
    return refusalText(outcome.value_or(SendOutcome::failed));
}

} // namespace

CountryChatScreen::CountryChatScreen(QString roomId, QString roomName, QString countryCode, QWidget *parent)
    : CountryChatScreen(std::move(roomId), std::move(roomName), std::move(countryCode), Clock::system(),
                        parent) {}

// The state is opened in the constructor, before `build`; changes that come earlier are ignored by
// `_showMessages` while `m_pages` is null.
CountryChatScreen::CountryChatScreen(QString roomId, QString roomName, QString countryCode, Clock &clock,
                                     QWidget *parent)
    : Screen(parent)
    , m_roomName(std::move(roomName))
    , m_state(new CountryChatScreenState(std::move(roomId), std::move(countryCode), clock, this)) {
    connect(m_state, &CountryChatScreenState::changed, this, &CountryChatScreen::scheduleRedraw);
    m_state->open();
}

void CountryChatScreen::build() {
    const Theme &colours = theme();
    // In a dark theme the pale surface is the card colour made 30% lighter; the rows built later
    // take all of these colours from `m_look`.
    m_look = {.primary = colours.primary,
              .onSurface = colours.onSurface,
              .paleSurface = colours.dark ? colours.card.lighter(130) : QColor(0xFFF0F2F5),
              .grey = colours.onSurfaceAt(0.55)};

    auto *appBar = new AppBar(m_roomName);
    auto *information = new QToolButton;
    information->setAutoRaise(true);
    information->setAccessibleName(QStringLiteral("Public Chat"));
    information->setText(QStringLiteral("ⓘ"));
    QFont informationFont = information->font();
    informationFont.setPixelSize(22);
    information->setFont(informationFont);
    information->setCursor(Qt::PointingHandCursor);
    connect(information, &QToolButton::clicked, this, &CountryChatScreen::showInformation);
    appBar->addAction(information);

    // A row whose sender is hidden gets its id with a suffix as its key, so hiding or showing a
    // sender changes the key and the row is built again.
    m_list = new RoomMessageList([this](int index) {
        const QList<RoomMessage> &rows = m_state->rows();
        if (index >= rows.size())
            return loadingKey();
        const RoomMessage &message = rows[index];
        return m_state->isHidden(message.senderId) ? message.id + QStringLiteral("\n hidden") : message.id;
    });
    m_list->setCellBuilder([this](int index) { return _buildMessageItem(index); });
    connect(m_list, &RoomMessageList::positionChanged, this, &CountryChatScreen::onScrolled);

    auto *pages = new QWidget;
    m_pages = new QStackedLayout(pages);
    m_pages->insertWidget(waitingPage, new MyCircularProgress);
    m_pages->insertWidget(lostPage, lostView());
    m_pages->insertWidget(emptyPage, emptyRoom());
    // The list page is last; which page shows is decided only in `_showMessages`.
    m_pages->insertWidget(listPage, m_list);

    m_composer = new RoomComposer(colours.primary, colours.onSurfaceAt(0.35));
    connect(m_composer, &RoomComposer::sendRequested, this, &CountryChatScreen::submit);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(banner());
    column->addWidget(pages, 1);
    column->addWidget(m_composer);
    setPage(body, appBar, Body::scrollsItself);
    // The first draw happens here, since every earlier redraw returned before any page existed.
    _showMessages();
}

QWidget *CountryChatScreen::banner() const {
    auto *strip = new QWidget;
    strip->setAutoFillBackground(true);
    QColor tint = kBrandBlue;
    tint.setAlphaF(0.1);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, tint);
    strip->setPalette(palette);
    auto *row = new QVBoxLayout(strip);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(label(QStringLiteral("Messages are visible to other members. Please be respectful."), 12,
                         theme().onSurfaceAt(0.7)));
    return strip;
}

QWidget *CountryChatScreen::lostView() {
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addStretch();
    column->addWidget(label(QString::fromLatin1(kLostText), 15, theme().onSurfaceAt(0.7)));
    column->addStretch();
    area->setWidget(content);
    // The refresh starts `_retrySubscribe` and completes at once. The page changes later, when the
    // state's `changed` signal brings a redraw.
    return new PullToRefresh(area, [this]() -> QCoro::Task<> {
        m_state->_retrySubscribe();
        co_return;
    });
}

QWidget *CountryChatScreen::emptyRoom() {
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch();
    auto *icon = new QLabel;
    icon->setPixmap(chatBubbleIcon(64, theme().onSurfaceAt(0.35), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    // The room name is escaped before it enters the rich text, so it shows as written.
    QLabel *welcome =
        label(QStringLiteral("Welcome to <b>%1</b>").arg(m_roomName.toHtmlEscaped()), 18, theme().onSurface);
    welcome->setTextFormat(Qt::RichText);
    column->addWidget(welcome);
    column->addWidget(label(QStringLiteral("Say hello to people near you!"), 14, theme().onSurfaceAt(0.6)));
    auto *first = new QPushButton(QIcon(sendIcon(18, theme().onPrimary, devicePixelRatioF())),
                                  QStringLiteral("Send your first message"));
    first->setCursor(Qt::PointingHandCursor);
    first->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                        " border-radius: 20px; padding: 10px 20px; font-size: 14px; }")
                             .arg(theme().primary.name(), theme().onPrimary.name()));
    connect(first, &QPushButton::clicked, this, [this] { m_composer->field()->setFocus(); });
    column->addWidget(first, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

void CountryChatScreen::showInformation() {
    infoDialog(this,
               QStringLiteral("Messages in this room can be seen by other members in this country chat. "
                              "Please be respectful."),
               {.positiveText = QStringLiteral("OK"), .title = QStringLiteral("Public Chat")});
}

void CountryChatScreen::scheduleRedraw() {
    // One redraw for all the changes of one turn, and never from inside the list's own scrolling.
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    // Queued, so it runs on a later turn of the event loop. The flag is cleared before drawing, so
    // a change made during the redraw schedules another one.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_redrawPending = false;
            _showMessages();
        },
        Qt::QueuedConnection);
}

void CountryChatScreen::_showMessages() {
    if (!m_pages)
        return;
    // Only a stream in `showing` goes on to the empty or list page; waiting and lost replace the
    // list whatever rows are held.
    switch (m_state->stream()) {
    case CountryChatScreenState::Stream::waiting:
        m_pages->setCurrentIndex(waitingPage);
        return;
    case CountryChatScreenState::Stream::lost:
        m_pages->setCurrentIndex(lostPage);
        return;
    case CountryChatScreenState::Stream::showing:
        break;
    }
    if (m_state->rows().isEmpty()) {
        m_pages->setCurrentIndex(emptyPage);
        return;
    }
    m_pages->setCurrentIndex(listPage);
    const int rows = int(m_state->rows().size());
    // Drawn rows are kept only while the state's reshape count matches the one last drawn. For
    // example, 20 rows drawn and 25 now with the same count give 20 unchanged; a new count gives 0
    // and the whole list is rebuilt.
    const int unchanged = m_drawnReshapes == m_state->reshapes() ? std::min(m_drawnRows, rows) : 0;
    m_drawnReshapes = m_state->reshapes();
    m_drawnRows = rows;
    // One extra row is asked for while older messages load. Its index equals the number of
    // messages, which the key function and `_buildMessageItem` both treat as the loading row.
    m_list->showRows(rows + (m_state->isLoadingOlder() ? 1 : 0), unchanged);
}

QWidget *CountryChatScreen::_buildMessageItem(int index) {
    const QList<RoomMessage> &rows = m_state->rows();
    if (index >= rows.size()) {
        auto *loading = new QWidget;
        auto *centre = new QVBoxLayout(loading);
        centre->addWidget(new MyCircularProgress, 0, Qt::AlignCenter);
        return loading;
    }
    const RoomMessage &message = rows[index];
    if (m_state->isHidden(message.senderId))
        return new HiddenMessageRow(m_look);
    // Each row gets the current time, so its shown sending time is computed when the row is built.
    const QDateTime now = QDateTime::currentDateTime();
    auto *row = new RoomMessageRow(message, m_state->isMine(message), message.sentAt(now), m_look);
    connect(row, &RoomMessageRow::avatarTapped, this,
            [this, senderId = message.senderId] { unawaited(_onAvatarTap(senderId)); });
    // The message is captured by value, so the sheet works on the row's data even after the rows
    // change.
    connect(row, &RoomMessageRow::longPressed, this, [this, message] { openActions(message); });
    return row;
}

void CountryChatScreen::onScrolled() {
    // This runs on every position change, so staying near the oldest end asks for older messages
    // repeatedly.
    if (m_list->offsetFromOldest() <= kNearOldestEnd)
        unawaited(m_state->_loadOlderMessages());
}

void CountryChatScreen::openActions(const RoomMessage &message) {
    // Only one sheet at a time; a long press while one is open does nothing.
    if (m_sheet.isActive())
        return;
    auto *sheet = new RoomMessageSheet(theme().card, theme().onSurface);
    connect(
        sheet, &RoomMessageSheet::reportChosen, this,
        [this, id = message.id, senderId = message.senderId] { unawaited(_reportMessage(id, senderId)); });
    connect(sheet, &RoomMessageSheet::copyChosen, this, [this, text = message.text] { copyText(text); });
    m_sheet = navigator().push(sheet, RouteOptions::bottomSheet(true));
}

QCoro::Task<> CountryChatScreen::_onAvatarTap(QString senderId) {
    co_await guardThis(this);
    QCoro::Task<CountryChatScreenState::AvatarAnswer> asking = m_state->_onAvatarTap(std::move(senderId));
    const CountryChatScreenState::AvatarAnswer answer = co_await std::move(asking);
    // An avatar answer other than `openProfile` or `failed` shows nothing.
    if (answer.outcome == CountryChatScreenState::AvatarOutcome::openProfile)
        navigator().push(new ProfileScreen(*answer.user, true, false));
    else if (answer.outcome == CountryChatScreenState::AvatarOutcome::failed)
        showScaffoldMessage(QStringLiteral("Could not load profile"), {.duration = kShortBar});
}

QCoro::Task<> CountryChatScreen::_reportMessage(QString messageId, QString senderId) {
    co_await guardThis(this);
    // The sheet is closed before the report is stored, and the error colour is read before the
    // wait.
    navigator().removeRoute(m_sheet);
    const QColor red = theme().feedback.error;
    QCoro::Task<> storing = m_state->_reportMessage(std::move(messageId), std::move(senderId));
    try {
        co_await std::move(storing);
    } catch (const ContextClosed &) {
        co_return;
    } catch (...) {
        reportUncaughtError(std::current_exception());
        showScaffoldMessage(QStringLiteral("Failed to report message. Please try again."), {.bgcolor = red});
        co_return;
    }
    showScaffoldMessage(QStringLiteral("Message reported to moderators"), {.duration = kShortBar});
}

void CountryChatScreen::copyText(const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    showScaffoldMessage(QStringLiteral("Copied to clipboard"), {.duration = kShortBar});
    navigator().removeRoute(m_sheet);
}

void CountryChatScreen::submit() {
    if (m_composer->canSend())
        unawaited(_sendMessage());
}

QCoro::Task<> CountryChatScreen::_sendMessage() {
    co_await guardThis(this);
    const QString typed = m_composer->text();
    const QColor red = theme().feedback.error;
    // The text is checked here before anything is sent: empty text is dropped silently, and text
    // that is too long is refused with the composer left as it is.
    const CountryChatScreenState::TextCheck check = CountryChatScreenState::checkText(typed);
    if (check == CountryChatScreenState::TextCheck::empty)
        co_return;
    if (check == CountryChatScreenState::TextCheck::tooLong) {
        showScaffoldMessage(QStringLiteral("Message too long (max 500 characters)"), {.bgcolor = red});
        co_return;
    }
    // The composer is cleared before the send, so the member can type on meanwhile.
    m_composer->setText({});
    QCoro::Task<SendOutcome> sending =
        Provider::of<Outbox>(this).send<SendOutcome>(this, m_state->_sendMessage(typed), lateRefusalText);
    const SendOutcome outcome = co_await std::move(sending);
    if (outcome == SendOutcome::sent) {
        m_list->scrollToNewest();
        co_return;
    }
    // A rate limit is shown in orange, every other refusal in the error red.
    const QColor bar = outcome == SendOutcome::rateLimited ? kSlowDownOrange : red;
    showScaffoldMessage(refusalText(outcome), {.bgcolor = bar});
    // What was refused is not lost, even when the member has started another message meanwhile.
    m_composer->field()->giveBack(typed);
}
