/*
 * Shows the announcement feed held by an AnnouncementChatScreenState. A stacked layout switches
 * between the waiting, failed, empty and post-list pages, and the lazy list builds one card per
 * post on demand. The state's changed signal redraws the whole list, its stepped signal applies
 * only the listed document changes, and reaching the end of the list or fitting it in view asks
 * the state for older posts. When the state offers a composer, a text field with camera and send
 * buttons posts text or a picture through the state. The outcome then decides whether the list
 * scrolls to the top, a message bar appears or the typed text is given back.
 */
#include "app/screens/announcements/announcement_chat_screen.h"

#include "app/datas/document_fields.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/models/user_model.h"
#include "app/screens/admin_actions.h"
#include "app/screens/announcements/announcement_message_card.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/core/relative_time.h"
#include "app/toolkit/document_cell_steps.h"
#include "app/toolkit/lazy_list.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/svg_icon_renderer.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/composer_field.h"
#include "app/widgets/image_source_sheet.h"
#include "app/widgets/my_circular_progress.h"
#include "app/widgets/styled_text.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QTextDocument>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace vemora::toolkit;

namespace {

constexpr char kTitle[] = "Announcements";
constexpr char kFailedText[] = "Something went wrong.";
constexpr char kEmptyText[] = "No announcements yet.";
constexpr char kHint[] = "Type an announcement...";
constexpr char kUploadingText[] = "Loading...";
constexpr char kCameraIcon[] = "camera_icon";
constexpr char kSendIcon[] = "send_icon";
constexpr int kMaxComposerLines = 4;

// These values are used as the stacked layout's indices, so the insertWidget calls must follow
// this order.
enum Page { waitingPage, failedPage, emptyPage, postsPage };

// "..." until the server has given the post its time, then how long ago that was. A post whose stored
// time is not a time this program can use shows "..." as well, and the other posts are shown as ever.
void showPostTime(AnnouncementMessageCard *card, const DocumentSnapshot &post) {
    const std::optional<qint64> postedAt = AnnouncementsApi::postedAt(post);
    if (!postedAt) {
        card->setTimeText(QStringLiteral("..."));
        return;
    }
    // The callback receives the current time; `then` is fixed at the post's stored milliseconds,
    // so only `now` changes between ticks.
    refreshEachMinute(card, [card, then = QDateTime::fromMSecsSinceEpoch(*postedAt)](const QDateTime &now) {
        card->setTimeText(relativeTime(then, now));
    });
}

QWidget *centred(QWidget *child) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(child, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

QToolButton *iconButton(const char *icon, const QColor &colour) {
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setIconSize({20, 20});
    button->setIcon(SvgIconRenderer::pixmap(QString::fromLatin1(icon), {20, 20}, colour));
    return button;
}

// The field grows with its text from one line to four, then scrolls; `lines` is what its layout
// counts once the text is laid out at the field's width.
void fitToLines(QPlainTextEdit *field, qreal lines) {
    // Example: a layout of 2.6 lines shows 2 lines, one of 7 lines shows 4, and an empty document
    // of 0 lines still shows 1.
    const int shown = std::clamp(int(lines), 1, kMaxComposerLines);
    // Adds both document margins, both frame widths and 6 pixels. With a margin of 4 and no frame,
    // one line of spacing 17 gives 17 + 8 + 6 = 31 pixels.
    const int margins = int(2 * field->document()->documentMargin()) + 2 * field->frameWidth() + 6;
    field->setFixedHeight(shown * field->fontMetrics().lineSpacing() + margins);
}

} // namespace

AnnouncementChatScreen::AnnouncementChatScreen(QWidget *parent)
    : Screen(parent)
    , m_progress(this, true) {}

void AnnouncementChatScreen::build() {
    m_state = new AnnouncementChatScreenState(Provider::of<UserModel>(this), this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_list = new LazyList(120);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setCellBuilder([this](int index) -> QWidget * {
        // Cells are built from the state's current post list at the index the list asks for;
        // setCount and applySteps keep the list's size in step with it.
        const DocumentSnapshot &post = m_state->posts().at(index);
        const DocumentFields data(post.data());
        // A post counts as a picture only when its type field equals the image type. The image URL
        // and the text are passed as optional values, so either may be absent.
        auto *card = new AnnouncementMessageCard(
            data.textOr(AnnouncementsApi::kType) == QLatin1String(AnnouncementsApi::kTypeImage),
            data.optionalText(AnnouncementsApi::kImageUrl), data.optionalText(AnnouncementsApi::kText), {},
            theme().onSurfaceAt(0.6));
        showPostTime(card, post);
        return card;
    });
    m_pages = new QStackedLayout;
    // In place before its pages, so that they are made children of the body, never windows of their own.
    column->addLayout(m_pages, 1);
    m_pages->insertWidget(waitingPage, centred(new MyCircularProgress));
    m_pages->insertWidget(failedPage, centred(centredText(QString::fromLatin1(kFailedText), 16)));
    m_pages->insertWidget(emptyPage, centred(centredText(QString::fromLatin1(kEmptyText), 16, QFont::Normal,
                                                         theme().onSurfaceAt(0.6))));
    m_pages->insertWidget(postsPage, m_list);
    // The waiting page shows until the state first reports.
    m_pages->setCurrentIndex(waitingPage);
    // Without the composer the page can only be read.
    if (m_state->offersComposer())
        column->addWidget(_buildTextComposer());
    setPage(body, new AppBar(QString::fromLatin1(kTitle)), Body::scrollsItself);

    connect(m_state, &AnnouncementChatScreenState::changed, this, &AnnouncementChatScreen::showPosts);
    connect(m_state, &AnnouncementChatScreenState::stepped, this, &AnnouncementChatScreen::followPosts);
    // The older posts are read at the end of the list, or at once when the first page cannot scroll.
    const auto loadOlder = [state = m_state] { unawaited(state->loadOlder()); };
    connect(m_list, &LazyList::reachedEnd, m_state, loadOlder);
    connect(m_list, &LazyList::fitsInView, m_state, loadOlder);
    // The progress overlay follows the state's uploading flag; show is started without being
    // awaited.
    connect(m_state, &AnnouncementChatScreenState::uploading, this, [this](bool uploading) {
        if (uploading)
            unawaited(m_progress.show(QString::fromLatin1(kUploadingText)));
        else
            m_progress.hide();
    });
    // Listening starts last, after every connection is made, so the screen can react to every
    // signal the state emits.
    m_state->listen();
}

void AnnouncementChatScreen::showPosts() {
    switch (m_state->stream()) {
    case AnnouncementChatScreenState::Stream::waiting:
        m_pages->setCurrentIndex(waitingPage);
        return;
    case AnnouncementChatScreenState::Stream::failed:
        m_pages->setCurrentIndex(failedPage);
        return;
    case AnnouncementChatScreenState::Stream::showing:
        break;
    }
    const QList<DocumentSnapshot> &posts = m_state->posts();
    // A showing stream with no posts selects the empty page, and the list is still given a count
    // of 0 and reloaded.
    m_pages->setCurrentIndex(posts.isEmpty() ? emptyPage : postsPage);
    m_list->setCount(int(posts.size()));
    m_list->reload();
}

void AnnouncementChatScreen::followPosts(const QList<DocumentChange> &changes) {
    // The page is chosen again first, since a change may have removed the last post or added the
    // first.
    m_pages->setCurrentIndex(m_state->posts().isEmpty() ? emptyPage : postsPage);
    // Only the cards of the posts that came or went are built.
    m_list->applySteps(cellSteps(changes));
}

QWidget *AnnouncementChatScreen::_buildTextComposer() {
    auto *composer = new QWidget;
    composer->setObjectName(QStringLiteral("announcementComposer"));
    auto *row = new QHBoxLayout(composer);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(4);

    QToolButton *camera = iconButton(kCameraIcon, theme().primary);
    camera->setObjectName(QStringLiteral("cameraButton"));
    connect(camera, &QToolButton::clicked, this, &AnnouncementChatScreen::_getImage);
    row->addWidget(camera, 0, Qt::AlignVCenter);

    m_textController = new ComposerField;
    m_textController->setPlaceholderText(QString::fromLatin1(kHint));
    m_textController->setFrameShape(QFrame::NoFrame);
    // No border: the composer's row is the field's frame.
    m_textController->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { border: none; background: transparent; min-height: 0px; padding: 0px; }"));
    // Tab moves the focus instead of typing a tab into the announcement.
    m_textController->setTabChangesFocus(true);
    // The field starts one line tall; the connection below resizes it whenever the laid-out height
    // of the text changes.
    fitToLines(m_textController, 1);
    connect(m_textController->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
            m_textController,
            [field = m_textController](const QSizeF &size) { fitToLines(field, size.height()); });
    connect(m_textController, &QPlainTextEdit::textChanged, this, [this] {
        // Blanks alone make no post, so they do not offer one.
        m_hasText = AnnouncementChatScreenState::canPost(m_textController->toPlainText());
        // Runs on every edit, so the send button is enabled and coloured only while the text can
        // be posted.
        showSendState();
    });
    row->addWidget(m_textController, 1, Qt::AlignVCenter);

    m_send = iconButton(kSendIcon, theme().onSurfaceAt(0.6));
    m_send->setObjectName(QStringLiteral("sendButton"));
    connect(m_send, &QToolButton::clicked, this, [this] { unawaited(sendText()); });
    // The button and the field's own send request both go through sendText, which checks the text
    // again.
    connect(m_textController, &ComposerField::sendRequested, this, [this] { unawaited(sendText()); });
    row->addWidget(m_send, 0, Qt::AlignVCenter);
    // Called once here so the button shows its state before the first edit.
    showSendState();
    return composer;
}

// An enabled send button gets the primary colour, and a disabled one the faded icon.
void AnnouncementChatScreen::showSendState() {
    m_send->setEnabled(m_hasText);
    m_send->setIcon(SvgIconRenderer::pixmap(QString::fromLatin1(kSendIcon), {20, 20},
                                            m_hasText ? theme().primary : theme().onSurfaceAt(0.6)));
}

QCoro::Task<> AnnouncementChatScreen::sendText() {
    co_await guardThis(this);
    const QString text = m_textController->toPlainText();
    if (!AnnouncementChatScreenState::canPost(text))
        co_return;
    // The field is cleared before the post is awaited, so the member can type the next one in the
    // meantime.
    m_textController->clear();
    QCoro::Task<AnnouncementChatScreenState::PostOutcome> posting = m_state->postText(text);
    const AnnouncementChatScreenState::PostOutcome outcome = co_await std::move(posting);
    // Nothing typed is lost: a refused or failed text comes back, after whatever was typed since.
    if (!showOutcome(outcome))
        m_textController->giveBack(text.trimmed());
}

void AnnouncementChatScreen::_getImage() {
    // The sheet may call back after the screen is gone; the QPointer is null then and the pick is
    // dropped.
    QPointer<AnnouncementChatScreen> alive(this);
    // Shared so that the sheet's callback can read the handle that push returns only after the
    // sheet has been created.
    auto sheet = std::make_shared<RouteHandle>();
    *sheet = navigator().push(new ImageSourceSheet([alive, sheet](const QString &file) {
                                  if (alive)
                                      unawaited(alive->sendPicture(file, *sheet));
                              }),
                              RouteOptions::bottomSheet(true));
}

QCoro::Task<> AnnouncementChatScreen::sendPicture(QString file, RouteHandle sheet) {
    co_await guardThis(this);
    QCoro::Task<AnnouncementChatScreenState::PostOutcome> posting = m_state->postPicture(file);
    const AnnouncementChatScreenState::PostOutcome outcome = co_await std::move(posting);
    // The returned flag is not used here, because a picture has no text to give back to the field.
    showOutcome(outcome);
    // After a failure the sheet stays, so that the member can pick again.
    if (outcome != AnnouncementChatScreenState::PostOutcome::failed)
        navigator().removeRoute(sheet);
}

bool AnnouncementChatScreen::showOutcome(AnnouncementChatScreenState::PostOutcome outcome) {
    // Returns true only for a posted outcome; the text caller takes false as the sign to give the
    // text back.
    switch (outcome) {
    case AnnouncementChatScreenState::PostOutcome::posted:
        scrollToTop();
        return true;
    // Nothing was posted and there is nothing to report, so a text caller still gets its text
    // back.
    case AnnouncementChatScreenState::PostOutcome::nothing:
        return false;
    case AnnouncementChatScreenState::PostOutcome::notAdmin:
        showScaffoldMessage(QString::fromLatin1(AdminActions::kNotAdminText),
                            {.bgcolor = theme().feedback.error});
        return false;
    case AnnouncementChatScreenState::PostOutcome::failed:
        showScaffoldMessage(texts().translate(QStringLiteral("something_went_wrong_try_again")),
                            {.bgcolor = theme().feedback.error});
        return false;
    }
    return false;
}

void AnnouncementChatScreen::scrollToTop() {
    // The newest post is at the top.
    auto *scrolling = new QVariantAnimation(m_list);
    // Example: from position 1200 the list moves quickly at first and settles at 0 after 500 ms.
    scrolling->setStartValue(m_list->position());
    scrolling->setEndValue(0);
    scrolling->setDuration(500);
    scrolling->setEasingCurve(QEasingCurve::OutCubic);
    // Each step of the animation scrolls the list, and the animation is a child of the list, so it
    // goes away with the list.
    connect(scrolling, &QVariantAnimation::valueChanged, m_list,
            [list = m_list](const QVariant &value) { list->scrollTo(value.toInt()); });
    // Deleted once it stops, so repeated posts do not leave finished animations behind.
    scrolling->start(QAbstractAnimation::DeleteWhenStopped);
}
