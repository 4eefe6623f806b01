/*
 * Deletes the signed-in member's account step by step and shows progress or failure.
 * DeleteAccountScreenState runs one deletion at a time: start does nothing while m_running is set,
 * and run sets the status and awaits _deleteUserAccount. That method removes pictures, matches,
 * conversations and each relation list, and only then the member document. DeleteAccountScreen
 * stacks a processing page and a failure page with a retry button, switches between them on
 * statusChanged, and signs out toward sign-in once the deletion is done.
 */
#include "app/screens/delete_account_screen.h"

#include "app/api/blocked_users_api.h"
#include "app/api/stored_picture.h"
#include "app/datas/user_keys.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/platform/document_reference.h"
#include "app/screens/way_in.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/provider.h"
#include "app/widgets/default_button.h"
#include "app/widgets/processing.h"
#include "app/widgets/styled_text.h"

#include <QDebug>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// The indexes at which insertWidget places the two pages in the stacked layout.
enum Page { processingPage, failurePage };

void log(const char *line) {
    qDebug().noquote() << line;
}

} // namespace

DeleteAccountScreenState::DeleteAccountScreenState(UserModel &model, QObject *parent)
    : QObject(parent)
    , m_model(&model)
    , m_database(&DocumentDatabase::instance()) {}

void DeleteAccountScreenState::start() {
    // A second start while a run is under way, such as a repeated tap on retry, does nothing.
    if (m_running)
        return;
    unawaited(run());
}

void DeleteAccountScreenState::setStatus(Status status) {
    m_status = status;
    emit statusChanged(status);
}

QCoro::Task<> DeleteAccountScreenState::run() {
    co_await guardThis(this);
    // After an exception, this pointer tells whether the state object still exists before anything
    // on it is touched.
    QPointer<DeleteAccountScreenState> alive(this);
    m_running = true;
    setStatus(Status::deleting);
    try {
        QCoro::Task<> deleting = _deleteUserAccount();
        co_await std::move(deleting);
    } catch (const ContextClosed &) {
        co_return;
    } catch (...) {
        if (!alive)
            co_return;
        // Recorded like any failure nobody awaits; the page offers to try again.
        reportUncaughtError(std::current_exception());
        m_running = false;
        setStatus(Status::failed);
        co_return;
    }
    // The flag is cleared and the status set to deleted only once every step has finished.
    m_running = false;
    setStatus(Status::deleted);
}

QCoro::Task<> DeleteAccountScreenState::_deleteUserAccount() {
    co_await guardThis(this);
    // The id is read once, before anything is deleted.
    const QString memberId = m_model->user().userId;

    QCoro::Task<> images = deleteProfileImages();
    co_await std::move(images);
    log("Profile images -> deleted...");

    QCoro::Task<> matches = deleteMatches();
    co_await std::move(matches);
    log("Matches -> deleted...");

    QCoro::Task<> conversations = deleteConversations();
    co_await std::move(conversations);
    log("Conversations -> deleted...");

    // Each awaited to its end, so that no relation of the member is left when the member document goes.
    for (const Step &step : relationDeletions()) {
        QCoro::Task<> deleting = step();
        co_await std::move(deleting);
    }

    // The member document goes last: until then the member can sign in again and finish the deletion.
    QCoro::Task<> account = m_database->collection(UserKeys::kCollection).doc(memberId).remove();
    co_await std::move(account);
    log("Profile account -> deleted...");
    log("All deleted...");
}

QCoro::Task<> DeleteAccountScreenState::deleteProfileImages() {
    co_await guardThis(this);
    // Pictures are removed one at a time, and the first one that fails stops the whole run.
    const QStringList links = m_model->getUserProfileImages(m_model->user());
    for (const QString &link : links) {
        QCoro::Task<> removing = deleteMemberPicture(link);
        co_await std::move(removing);
    }
}

QCoro::Task<> DeleteAccountScreenState::deleteMatches() {
    co_await guardThis(this);
    QCoro::Task<QList<DocumentSnapshot>> reading = m_matchesApi.getMatches();
    const QList<DocumentSnapshot> matches = co_await std::move(reading);
    for (const DocumentSnapshot &match : matches) {
        QCoro::Task<> unmatching = m_matchesApi.deleteMatch(match.id());
        co_await std::move(unmatching);
    }
}

QCoro::Task<> DeleteAccountScreenState::deleteConversations() {
    co_await guardThis(this);
    QCoro::Task<QList<DocumentSnapshot>> reading = m_conversationsApi.getConversations().get();
    const QList<DocumentSnapshot> rows = co_await std::move(reading);
    for (const DocumentSnapshot &row : rows) {
        // The chat before its row: a retry finds the chats that are left through the rows that are left.
        QCoro::Task<> chat = m_messagesApi.deleteChat(row.id(), true);
        co_await std::move(chat);
        QCoro::Task<> conversation = m_conversationsApi.deleteConversation(row.id(), true);
        co_await std::move(conversation);
    }
}

// Each step is wrapped in a lambda, so its call is made only when the loop reaches it and its task
// has finished before the next one starts.
QList<DeleteAccountScreenState::Step> DeleteAccountScreenState::relationDeletions() const {
    return {
        [this] { return m_likesApi.deleteLikedUsers(); },
        [this] { return m_likesApi.deleteLikedMeUsers(); },
        [this] { return m_dislikesApi.deleteDislikedUsers(); },
        [this] { return m_dislikesApi.deleteDislikedMeUsers(); },
        [this] { return m_visitsApi.deleteVisitedUsers(); },
        [this] { return m_notificationsApi.deleteUserNotifications(); },
        [this] { return m_notificationsApi.deleteUserSentNotifications(); },
        [] { return BlockedUsersApi().deleteBlockedUsers(); },
        [this] { return m_pointsApi.deletePoints(); },
    };
}

DeleteAccountScreen::DeleteAccountScreen(QWidget *parent)
    : Screen(parent)
    , m_pages(new QStackedLayout(this)) {}

void DeleteAccountScreen::build() {
    m_state = new DeleteAccountScreenState(Provider::of<UserModel>(this), this);
    connect(m_state, &DeleteAccountScreenState::statusChanged, this, &DeleteAccountScreen::showStatus);
    // Started before the pages exist. The showStatus call at the end of build shows whatever
    // status the state has reached by then.
    m_state->start();

    m_pages->insertWidget(processingPage, new Processing(text("deleting_your_account")));

    auto *failure = new QWidget;
    auto *column = new QVBoxLayout(failure);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    column->addStretch();
    QLabel *message = styledText(text("account_deletion_failed"), 18);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    column->addWidget(new DefaultButton(styledText(text("try_again"), 18, QFont::Normal, QColor(Qt::white)),
                                        [this] { m_state->start(); }));
    column->addStretch();
    m_pages->insertWidget(failurePage, failure);
    showStatus(m_state->status());
}

void DeleteAccountScreen::showStatus(DeleteAccountScreenState::Status status) {
    switch (status) {
    case DeleteAccountScreenState::Status::deleting:
        m_pages->setCurrentIndex(processingPage);
        break;
    case DeleteAccountScreenState::Status::failed:
        m_pages->setCurrentIndex(failurePage);
        break;
    case DeleteAccountScreenState::Status::deleted:
        // Nothing awaits the sign-out, and the shown page does not change for this status.
        unawaited(signOutToSignIn(this));
        break;
    }
}
