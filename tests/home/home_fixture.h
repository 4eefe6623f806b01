#pragma once

#include "tests/discover/discover_fixture.h"

#include <QString>
#include <QVariant>

class HomeScreen;
class HomeTabEntry;

namespace vemora::testing {

// The shell's bar entry labelled `label`; nullptr when there is none.
HomeTabEntry *tabEntry(const HomeScreen *home, const QString &label);
// The count shown over that entry's icon; empty for a plain icon.
QString tabBadge(const HomeScreen *home, const QString &label);

// "me" (Mia Chan) in the home shell, opened as the only page as the way in opens it.
class HomeTest : public MemberGridTest {
protected:
    void openHome();
    // The bar's entry labelled `label`; nullptr when there is none.
    HomeTabEntry *entry(const QString &label) const;
    // What a member does: a tap on the bar's entry; waits until the shell has drawn that tab.
    void selectTab(const QString &label);
    // The count shown over the entry's icon; empty for a plain icon.
    QString badge(const QString &label) const;
    // The name of the icon the entry draws.
    QString iconAsset(const QString &label) const;

    // A notice to "me"; `read` is stored as `n_read` unless it is invalid, when the notice has none.
    static void putNotice(const QString &id, const QVariant &read, int secondsAgo = 60);
    // "me"'s conversation row about `peerId`.
    static void putConversation(const QString &peerId, bool read);
    // Changes fields of "me"'s stored document.
    static void updateMe(const QVariantMap &fields);

    HomeScreen *home_ = nullptr;
};

} // namespace vemora::testing
