/*
 * Drives a ChatScreen as a user would, and reads or writes the store directly for the chat tests.
 * openChat must come first, because it sets chat_, which typing, sending, the menu helpers and the
 * row readers all use. Menus are reached by tapping the chatMenu button and waiting for the active
 * popup, and rows are read from the message list's visible ChatMessage children ordered by height
 * on screen. Store access goes through blockingWait, so each write or read has finished before the
 * helper returns.
 */
#include "tests/chat_screen/chat_fixture.h"

#include "app/api/blocked_users_api.h"
#include "app/api/messages_api.h"
#include "app/datas/user.h"
#include "app/platform/document_database.h"
#include "app/toolkit/lazy_list.h"
#include "tests/support/blocking_wait.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace vemora::testing {

void ChatTest::openChat(const QString &peerId) {
    chat_ = new ChatScreen(User::fromDocument(storedMember(peerId)));
    openOverFirstPage(chat_);
    // An ASSERT in a void helper only returns from this helper, and the caller goes on unless it
    // checks for a fatal failure.
    ASSERT_TRUE(spinUntil([this] { return chat_->state().hasResult(); }));
}

void ChatTest::type(const QString &text) const {
    // Committed as an input method does, which takes any script and any white space.
    QPlainTextEdit *field = chat_->textField();
    field->setFocus();
    // A commit event puts the whole text in at once, rather than sending one key at a time.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

void ChatTest::pressSend() const {
    tap(chat_->sendButton());
}

namespace {

QMenu *openMenu(ChatScreen *chat) {
    tap(chat->findChild<QToolButton *>("chatMenu"));
    QMenu *menu = nullptr;
    // The result of spinUntil is ignored, so menu stays null when no popup appears, and each
    // caller checks for that.
    spinUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; });
    return menu;
}

} // namespace

QStringList ChatTest::menuEntries() const {
    QMenu *menu = openMenu(chat_);
    if (!menu)
        return {};
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries.append(action->text());
    menu->close();
    return entries;
}

void ChatTest::choose(const QString &text) const {
    QMenu *menu = openMenu(chat_);
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> actions = menu->actions();
    const auto found =
        std::find_if(actions.begin(), actions.end(), [&](QAction *a) { return a->text() == text; });
    ASSERT_NE(found, actions.end()) << text.toStdString();
    // The menu is closed first, and then the action is triggered directly rather than clicked.
    menu->close();
    (*found)->trigger();
}

void ChatTest::press(const QString &text) const {
    // Looks on the top page, which may be a dialog the chat opened, for a button with this text.
    QAbstractButton *button = pressable(top(), text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    tap(button);
}

QList<ChatMessage *> ChatTest::shownRows() const {
    QList<ChatMessage *> rows = chat_->messageList()->findChildren<ChatMessage *>();
    // Hidden rows are dropped and the rest sorted by y, so the list reads from top to bottom as on
    // screen, whatever order findChildren returns.
    rows.removeIf([](ChatMessage *row) { return !row->isVisible(); });
    std::sort(rows.begin(), rows.end(), [](ChatMessage *a, ChatMessage *b) { return a->y() < b->y(); });
    return rows;
}

QStringList ChatTest::shownTexts() const {
    QStringList texts;
    for (const ChatMessage *row : shownRows())
        texts.append(row->fields().messageText);
    return texts;
}

void ChatTest::annaSends(const QString &text) {
    // A text message from anna to me, written to the store and finished before returning.
    blockingWait(MessagesApi().saveMessage("anna", "", false, "anna", "me", text, "text", "Anna Lee", ""));
}

void ChatTest::blockBy(const QString &blocker, const QString &blocked) {
    // add creates a new BlockedUsers document with an id the store picks.
    blockingWait(DocumentDatabase::instance()
                     .collection("BlockedUsers")
                     .add({{"blocked_user_id", blocked}, {"blocked_by_user_id", blocker}}));
}

// The data of each document in the order that get returns them; document ids are not included.
QList<QVariantMap> ChatTest::documents(const QString &collectionPath) {
    QList<QVariantMap> found;
    for (const DocumentSnapshot &document :
         blockingWait(DocumentDatabase::instance().collection(collectionPath).get()))
        found.append(document.data());
    return found;
}

} // namespace vemora::testing
