#pragma once

#include "app/dialogs/progress_dialog.h"
#include "app/screens/announcements/announcement_chat_screen_state.h"
#include "app/toolkit/route.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>
#include <QString>

class ComposerField;
class QStackedLayout;
class QToolButton;

namespace vemora::toolkit {
class LazyList;
}

// The announcement channel as its state gives it, older posts read as the member scrolls on; an administrator
// also gets a composer for a text or a picture. A refused or failed text post puts its text back.
class AnnouncementChatScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit AnnouncementChatScreen(QWidget *parent = nullptr);

    // Made when the screen is first shown.
    AnnouncementChatScreenState *state() const { return m_state; }

protected:
    void build() override;

private:
    QWidget *_buildTextComposer();
    void _getImage();
    QCoro::Task<> sendText();
    QCoro::Task<> sendPicture(QString file, vemora::toolkit::RouteHandle sheet);
    // Says why a post did not go; true when it went.
    bool showOutcome(AnnouncementChatScreenState::PostOutcome outcome);
    void showPosts();
    void followPosts(const QList<DocumentChange> &changes);
    void showSendState();
    void scrollToTop();

    AnnouncementChatScreenState *m_state = nullptr;
    ProgressDialog m_progress;
    QStackedLayout *m_pages = nullptr;
    vemora::toolkit::LazyList *m_list = nullptr;
    ComposerField *m_textController = nullptr;
    QToolButton *m_send = nullptr;
    bool m_hasText = false;
};
