#pragma once

#include "app/screens/conversations/conversations_tab.h"
#include "app/toolkit/lazy_list.h"
#include "tests/account_removal/account_removal_fixture.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vemora::testing {

// The signed-in member "me" with "anna" and "ben", and the conversations tab as the only page.
class ConversationsTest : public AccountRemovalTest {
protected:
    // Writes me's row about `peer`: an unread text "Hi" from "<Peer> Lee" now, with `fields` over it;
    // an invalid value leaves its key out.
    static void putRow(const QString &peer, const QVariantMap &fields = {});
    // Both copies of a chat between me and `peer`, one message each way.
    static void putChat(const QString &peer);
    static QVariantMap storedRow(const QString &peer);
    // From now on the calls on `channel` that `pick` chooses fail, as calls to a service that is down.
    static void refuseCalls(const char *channel, CallPick pick);

    // Starts the program with the tab as its only page.
    void openTab();
    toolkit::LazyList *list() const;
    // Waits until the list shows `count` entries, the announcement row included.
    bool listShows(int count) const;
    // What the entry at `index` shows.
    QStringList entryTexts(int index) const;
    QWidget *entry(int index) const;

    ConversationsTab *tab_ = nullptr;
};

} // namespace vemora::testing
