#pragma once

#include "app/api/announcements_api.h"
#include "app/platform/document_snapshot.h"
#include "engine/event_channel.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

class UserModel;

// The data and the logic of the announcement channel: every post, newest first and live, whether the
// member gets the composer, and the outcome of a post. A post is refused when the stored member document
// no longer grants the right. It holds no widget.
class AnnouncementChatScreenState : public QObject {
    Q_OBJECT
public:
    enum class Stream { waiting, showing, failed };
    enum class PostOutcome { nothing, posted, notAdmin, failed };

    explicit AnnouncementChatScreenState(UserModel &users, QObject *parent = nullptr);

    // Opens the live list of posts.
    void listen();
    Stream stream() const { return m_stream; }
    const QList<DocumentSnapshot> &posts() const { return m_posts; }
    // Whether the member held since signing in is an administrator, who gets the composer.
    bool offersComposer() const;
    // Blanks alone make no post.
    static bool canPost(const QString &text) { return !text.trimmed().isEmpty(); }

    // Posts `text` trimmed; a blank text is not posted and answers nothing.
    QCoro::Task<PostOutcome> postText(QString text);
    // Uploads the picture at `file` and posts it without text.
    QCoro::Task<PostOutcome> postPicture(QString file);

signals:
    // The posts or the stream changed: the view draws again.
    void changed();
    // The picture of a post is being uploaded (true), or no longer is (false).
    void uploading(bool uploading);

private:
    // A failure is recorded like any failure nobody awaits and answered as failed.
    QCoro::Task<PostOutcome> post(QString type, QString file, QString text);

    UserModel &m_users;
    AnnouncementsApi m_announcementsApi;
    engine::EventSubscription m_subscription;
    QList<DocumentSnapshot> m_posts;
    Stream m_stream = Stream::waiting;
};
