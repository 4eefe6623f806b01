#pragma once

#include "app/api/announcements_api.h"
#include "app/api/paged_live_query.h"
#include "app/platform/document_change.h"
#include "app/platform/document_snapshot.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

class UserModel;

// The data and the logic of the announcement channel: the posts, newest first, the newest page live and
// older pages as the member scrolls on, whether the member gets the composer, and the outcome of a post. A
// post is refused when the stored member document no longer grants the right. It holds no widget.
class AnnouncementChatScreenState : public QObject {
    Q_OBJECT
public:
    enum class Stream { waiting, showing, failed };
    enum class PostOutcome { nothing, posted, notAdmin, failed };

    explicit AnnouncementChatScreenState(UserModel &users, QObject *parent = nullptr);

    // Opens the live page anew, forgetting the older pages; it waits until its first result.
    void listen();
    Stream stream() const { return m_stream; }
    const QList<DocumentSnapshot> &posts() const { return m_posts.rows(); }
    // Whether older posts may be left to read.
    bool hasOlder() const { return m_posts.hasMore(); }
    // Reads the page of posts after the last shown; see PagedLiveQuery::loadOlder.
    QCoro::Task<> loadOlder() { return m_posts.loadOlder(); }
    // Whether the member held since signing in is an administrator, who gets the composer.
    bool offersComposer() const;
    // Blanks alone make no post.
    static bool canPost(const QString &text) { return !text.trimmed().isEmpty(); }

    // Posts `text` trimmed; a blank text is not posted and answers nothing.
    QCoro::Task<PostOutcome> postText(QString text);
    // Uploads the picture at `file` and posts it without text.
    QCoro::Task<PostOutcome> postPicture(QString file);

signals:
    // The stream changed, or the posts are new as a whole: the view draws again.
    void changed();
    // The posts went from what they were to posts() by these steps.
    void stepped(const QList<DocumentChange> &changes);
    // The picture of a post is being uploaded (true), or no longer is (false).
    void uploading(bool uploading);

private:
    // A failure is recorded like any failure nobody awaits and answered as failed.
    QCoro::Task<PostOutcome> post(QString type, QString file, QString text);

    UserModel &m_users;
    AnnouncementsApi m_announcementsApi;
    PagedLiveQuery m_posts;
    Stream m_stream = Stream::waiting;
};
