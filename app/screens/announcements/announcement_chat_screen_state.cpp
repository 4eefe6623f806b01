/*
 * Keeps the channel's stream state in step with a paged live query and carries out posts. The
 * query's reset, stepped and failed signals move m_stream among waiting, showing and failed, and
 * become changed when the view must draw again as a whole, or stepped when a step can be applied
 * to what is shown. postText and postPicture both go through post. post checks the administrator
 * right against the stored document, uploads a picture first, and turns any failure except a
 * closed context into an outcome.
 */
#include "app/screens/announcements/announcement_chat_screen_state.h"

#include "app/datas/document_keys.h"
#include "app/models/user_model.h"
#include "app/screens/admin_actions.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"

using namespace vemora::toolkit;

namespace {

constexpr char kLoadOlderReason[] = "announcements_load_older";

} // namespace

AnnouncementChatScreenState::AnnouncementChatScreenState(UserModel &users, QObject *parent)
    : QObject(parent)
    , m_users(users)
    , m_posts(m_announcementsApi.announcements(), QString::fromLatin1(DocumentKeys::kTimestamp),
              QString::fromLatin1(kLoadOlderReason)) {
    // A reset replaces the posts as a whole, so the view draws again; until the query has answered
    // there is nothing to show, hence waiting.
    connect(&m_posts, &PagedLiveQuery::reset, this, [this] {
        m_stream = m_posts.hasAnswered() ? Stream::showing : Stream::waiting;
        emit changed();
    });
    connect(&m_posts, &PagedLiveQuery::stepped, this, [this](const QList<DocumentChange> &changes) {
        // A result after a failure shows the posts whole again.
        if (m_stream == Stream::showing) {
            emit stepped(changes);
            return;
        }
        // Coming from waiting or failed, the steps do not apply to what the view last drew, so it
        // redraws whole instead.
        m_stream = Stream::showing;
        emit changed();
    });
    // Any failure turns the stream to failed until the next reset or step.
    connect(&m_posts, &PagedLiveQuery::failed, this, [this] {
        m_stream = Stream::failed;
        emit changed();
    });
}

void AnnouncementChatScreenState::listen() {
    m_posts.open();
}

bool AnnouncementChatScreenState::offersComposer() const {
    // Reads the member held in the model; post checks again against the stored document, so this
    // decides only whether the composer shows.
    return m_users.user().isAdmin;
}

QCoro::Task<AnnouncementChatScreenState::PostOutcome> AnnouncementChatScreenState::postText(QString text) {
    // Awaited first in each coroutine here, before any member is touched.
    co_await guardThis(this);
    // Example: "  hi \n" posts "hi", while "   " answers nothing and sends no request.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return PostOutcome::nothing;
    QCoro::Task<PostOutcome> posting = post(QString::fromLatin1(AnnouncementsApi::kTypeText), {}, trimmed);
    co_return co_await std::move(posting);
}

QCoro::Task<AnnouncementChatScreenState::PostOutcome> AnnouncementChatScreenState::postPicture(QString file) {
    co_await guardThis(this);
    // No text goes with a picture; post uploads the file before posting.
    QCoro::Task<PostOutcome> posting = post(QString::fromLatin1(AnnouncementsApi::kTypeImage), file, {});
    co_return co_await std::move(posting);
}

QCoro::Task<AnnouncementChatScreenState::PostOutcome>
AnnouncementChatScreenState::post(QString type, QString file, QString text) {
    co_await guardThis(this);
    // Read once, so the upload folder and the post carry the same author across the awaits below.
    const QString authorId = m_users.user().userId;
    // True while uploading(true) has gone out without its false, so the catch can close it.
    bool uploadShown = false;
    try {
        // The right is the stored document's at this moment, not the one held since signing in.
        QCoro::Task<bool> checking = AdminActions::isAdminNow();
        const bool admin = co_await std::move(checking);
        if (!admin)
            co_return PostOutcome::notAdmin;
        QString imageUrl;
        if (type == QLatin1String(AnnouncementsApi::kTypeImage)) {
            uploadShown = true;
            emit uploading(true);
            QCoro::Task<QString> uploadingFile =
                m_users.uploadFile(file, QString::fromLatin1(UserModel::kAnnouncementsFolder), authorId);
            imageUrl = co_await std::move(uploadingFile);
            uploadShown = false;
            emit uploading(false);
        }
        QCoro::Task<> posting = m_announcementsApi.post(type, text, imageUrl, authorId);
        co_await std::move(posting);
    } catch (const ContextClosed &) {
        throw;
    } catch (...) {
        if (uploadShown)
            emit uploading(false);
        reportUncaughtError(std::current_exception());
        co_return PostOutcome::failed;
    }
    co_return PostOutcome::posted;
}
