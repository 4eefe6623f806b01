#pragma once

#include "app/platform/document_snapshot.h"
#include "app/toolkit/route.h"
#include "app/toolkit/screen.h"
#include "engine/event_channel.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class ComposerField;
class QStackedLayout;
class QToolButton;
class UserModel;

namespace vemora::toolkit {
class LazyList;
}

// The announcement channel: every post, newest first, live; an administrator also gets a composer
// for a text or a picture. A post is refused when the stored member document no longer grants the
// right, and a failed text post puts its text back.
class AnnouncementChatScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit AnnouncementChatScreen(QWidget *parent = nullptr);

protected:
    void build() override;

private:
    QWidget *_buildTextComposer();
    void _getImage();
    QCoro::Task<> _sendMessage(QString type, QString imgFile, QString text);
    QCoro::Task<> sendText();
    QCoro::Task<> sendPicture(QString file, vemora::toolkit::RouteHandle sheet);
    void showPosts(const QList<DocumentSnapshot> &posts);
    void showSendState();
    void scrollToTop();

    UserModel *m_users = nullptr;
    engine::EventSubscription m_posts;
    QList<DocumentSnapshot> m_shown;
    QStackedLayout *m_pages = nullptr;
    vemora::toolkit::LazyList *m_list = nullptr;
    ComposerField *m_textController = nullptr;
    QToolButton *m_send = nullptr;
    bool m_hasText = false;
};
