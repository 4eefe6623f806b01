#pragma once

#include "app/screens/chat/chat_message.h"
#include "app/screens/chat/chat_screen.h"
#include "tests/account_removal/account_removal_fixture.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace vemora::testing {

// "me" (Mia Chan) chats with "anna" (Anna Lee), whom the chat screen is opened for over a first page.
class ChatTest : public AccountRemovalTest {
protected:
    // Opens the chat with the stored member `peerId`.
    void openChat(const QString &peerId = QStringLiteral("anna"));

    // What the member does.
    void type(const QString &text) const;
    void pressSend() const;
    // Opens the menu and gives its entries' texts.
    QStringList menuEntries() const;
    // Opens the menu and chooses the entry with `text`.
    void choose(const QString &text) const;
    void press(const QString &text) const;

    // The rows the list shows now, top to bottom.
    QList<ChatMessage *> shownRows() const;
    QStringList shownTexts() const;

    // A message as the peer's program writes it: into "me"'s copy, through the data access.
    static void annaSends(const QString &text);
    static void blockBy(const QString &blocker, const QString &blocked);
    // The data of the documents of one collection, in stored order.
    static QList<QVariantMap> documents(const QString &collectionPath);
    static qsizetype countOf(const QString &collectionPath) { return documents(collectionPath).size(); }
    bool chatIsOnTop() const { return top() == chat_; }
    // Closed: deleted, or out of the navigator and waiting to be.
    bool chatIsGone() const { return chat_.isNull() || !chat_->isVisible(); }

    QPointer<ChatScreen> chat_;
};

} // namespace vemora::testing
