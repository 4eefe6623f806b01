#pragma once

#include "app/datas/user.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/stored_picture.h"

#include <QColor>
#include <QString>

class ProfileScreen;

namespace vemora::testing {

// The visible widget named `name` below `view`; nullptr when none shows.
QWidget *shown(const QWidget *view, const char *name);

// The signed-in member "me" (Mia Chan) looks at the profiles of "anna" (Anna Lee) and "ben".
class ProfileScreenTest : public AccountRemovalTest {
protected:
    // Starts the program and pushes the profile of `userId` over the first page, as a page or as a
    // dialog; gives it once both of its look-ups have answered.
    ProfileScreen *openProfile(const QString &userId, bool showActionButtons = true);
    ProfileScreen *openProfileDialog(const QString &userId);
    // The member as a profile is opened with them.
    static User member(const QString &userId);
    // Makes "me" an administrator, in the held record and the stored document.
    static void makeMeAdmin();

    // `by` likes or dislikes `about`, stored as the data access stores it.
    static void storeLike(const QString &by, const QString &about);
    static void storeDislike(const QString &by, const QString &about);
    static void storeMatch(const QString &a, const QString &b);
    static bool likes(const QString &by, const QString &about);
    static bool dislikes(const QString &by, const QString &about);
    // The like notices "me" has sent.
    static QStringList likeNotices();

    // What the member does: a tap on the visible widget named `name` of the top route.
    static void tapShown(const char *name);
    static void press(const QString &text);
};

} // namespace vemora::testing
