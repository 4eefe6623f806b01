#pragma once

#include "app/datas/user.h"
#include "app/models/outbox.h"
#include "app/screens/chat/chat_screen_state.h"
#include "app/toolkit/route.h"
#include "app/toolkit/screen.h"
#include "app/widgets/composer_field.h"

#include <QCoroTask>
#include <QVariantAnimation>

#include <memory>

class QStackedWidget;
class QToolButton;

namespace vemora::toolkit {
class LazyList;
}

// The conversation between the signed-in member and one other member, the peer: the live list of
// messages, newest at the bottom, the composer, and the menu about the peer.
class ChatScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit ChatScreen(User peer, QWidget *parent = nullptr);

    ChatScreenState &state() const { return *m_state; }
    vemora::toolkit::LazyList *messageList() const { return m_list; }
    QPlainTextEdit *textField() const { return m_field; }
    QToolButton *sendButton() const { return m_send; }
    QWidget *composer() const { return m_composer; }
    // What choosing the entry of `value` in the menu does.
    void onMenuSelected(const QString &value);

protected:
    void build() override;

private:
    QWidget *titleButton();
    QWidget *menuButton();
    QWidget *messageArea();
    QWidget *_textComposer();
    QWidget *messageRow(int index);
    void showMenu();
    void showMessages();
    void followMessages(const QList<DocumentChange> &changes);
    void redrawBlockState();
    void onTextChanged();
    void pressSend();
    void pressLocation();
    // What a send that ends after this chat closed tells the member.
    Outbox::LateNotice<ChatScreenState::SendOutcome> lateNotice() const;
    QCoro::Task<> sendText(QString typed, QString text);
    QCoro::Task<> _getImage();
    QCoro::Task<> sendPicture(QString file, vemora::toolkit::RouteHandle sheet);
    // Where a send that did not go through leads.
    void routeSendOutcome(ChatScreenState::SendOutcome outcome, const QString &typed);
    // Puts a text that was not sent back into the field, after what it holds by then.
    void _scrollMessageList();
    void deleteChat();
    void deleteMatch();
    void _blockProfile();
    void _unblockProfile();
    void _reportProfile();
    QCoro::Task<> removeFriendConfirmed(std::shared_ptr<vemora::toolkit::RouteHandle> dialog);
    QCoro::Task<> blockConfirmed();
    QCoro::Task<> unblockConfirmed();

    User m_peer;
    ChatScreenState *m_state;
    QStackedWidget *m_messageArea = nullptr;
    vemora::toolkit::LazyList *m_list = nullptr;
    QWidget *m_composer = nullptr;
    ComposerField *m_field = nullptr;
    QToolButton *m_send = nullptr;
    QVariantAnimation m_scroll;
    bool m_hasText = false;
};
