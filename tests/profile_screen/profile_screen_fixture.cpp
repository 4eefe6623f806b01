/*
 * Implements the ProfileScreenTest helpers: building User values from stored member documents,
 * opening a ProfileScreen as a page or a dialog, and seeding or querying likes, dislikes, matches
 * and like notices straight in the document database. It also holds the helpers that tap widgets
 * on the top route by object name or by text. The open helpers wait until both of the state's like
 * and dislike look-ups have answered before returning. The store and query helpers block on each
 * database result with blockingWait, so a test sees their effect on its next line.
 */
#include "tests/profile_screen/profile_screen_fixture.h"

#include "app/api/dislikes_api.h"
#include "app/api/likes_api.h"
#include "app/api/notifications_api.h"
#include "app/models/user_model.h"
#include "app/platform/cloud_storage.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/profile/profile_screen_state.h"
#include "tests/support/blocking_wait.h"

#include <QBuffer>
#include <QImage>

namespace vemora::testing {
namespace {

// Both optionals hold a value only once their look-ups have answered.
bool answered(const ProfileScreen *profile) {
    return profile->state().isAlreadyLiked().has_value() && profile->state().isAlreadyDisLiked().has_value();
}

// Adds one new document holding the two member ids under the given keys and a server timestamp;
// calling it twice stores two documents.
void storeRelation(const char *collection, const char *byKey, const char *aboutKey, const QString &by,
                   const QString &about) {
    blockingWait(DocumentDatabase::instance()
                     .collection(collection)
                     .add({{byKey, by}, {aboutKey, about}, {"timestamp", FieldValue::serverTimestamp()}}));
}

// True when at least one document holds by under byKey and about under aboutKey; the direction
// matters, so swapping the two ids asks a different question.
bool related(const char *collection, const char *byKey, const char *aboutKey, const QString &by,
             const QString &about) {
    return !blockingWait(DocumentDatabase::instance()
                             .collection(collection)
                             .where(byKey, by)
                             .where(aboutKey, about)
                             .get())
                .isEmpty();
}

} // namespace

User ProfileScreenTest::member(const QString &userId) {
    // Built from the stored document, so the screen starts from whatever fields a test last wrote
    // with putMember.
    return User::fromDocument(storedMember(userId));
}

ProfileScreen *ProfileScreenTest::openProfile(const QString &userId, bool showActionButtons) {
    auto *profile = new ProfileScreen(member(userId), showActionButtons, false);
    openOverFirstPage(profile);
    // A look-up that never answers fails the test without stopping it, and the screen is returned
    // either way.
    EXPECT_TRUE(spinUntil([profile] { return answered(profile); }));
    return profile;
}

ProfileScreen *ProfileScreenTest::openProfileDialog(const QString &userId) {
    // Unlike openProfile, this starts the app itself, pushes with dialog route options and also
    // waits for the screen to be visible.
    startApp();
    auto *profile = new ProfileScreen(member(userId), true, false);
    navigator().push(profile, toolkit::RouteOptions::dialog());
    EXPECT_TRUE(spinUntil([profile] { return profile->isVisible() && answered(profile); }));
    return profile;
}

void ProfileScreenTest::makeMeAdmin() {
    QVariantMap me = storedMember("me");
    me.insert("isAdmin", true);
    putMember(me);
    // The held record and the stored document get the same map, so the held copy matches what was
    // stored.
    holdMember(me);
}

void ProfileScreenTest::storeLike(const QString &by, const QString &about) {
    storeRelation(LikesApi::kCollection, LikesApi::kLikedByUserId, LikesApi::kLikedUserId, by, about);
}

void ProfileScreenTest::storeDislike(const QString &by, const QString &about) {
    storeRelation(DislikesApi::kCollection, DislikesApi::kDislikedByUserId, DislikesApi::kDislikedUserId, by,
                  about);
}

// Writes the match under both members' paths: a "me" and b "anna" give Connections/me/Matches/anna
// and Connections/anna/Matches/me, so either side finds it.
void ProfileScreenTest::storeMatch(const QString &a, const QString &b) {
    const QVariantMap match{{"timestamp", FieldValue::serverTimestamp()}};
    blockingWait(DocumentDatabase::instance().doc(QString("Connections/%1/Matches/%2").arg(a, b)).set(match));
    blockingWait(DocumentDatabase::instance().doc(QString("Connections/%1/Matches/%2").arg(b, a)).set(match));
}

bool ProfileScreenTest::likes(const QString &by, const QString &about) {
    return related(LikesApi::kCollection, LikesApi::kLikedByUserId, LikesApi::kLikedUserId, by, about);
}

bool ProfileScreenTest::dislikes(const QString &by, const QString &about) {
    return related(DislikesApi::kCollection, DislikesApi::kDislikedByUserId, DislikesApi::kDislikedUserId, by,
                   about);
}

// Reads notifications sent by "me" of the like type and collects their n_message texts in the
// order the query returns them.
QStringList ProfileScreenTest::likeNotices() {
    QStringList notices;
    for (const DocumentSnapshot &notice : blockingWait(DocumentDatabase::instance()
                                                           .collection(NotificationsApi::kCollection)
                                                           .where(NotificationsApi::kSenderId, "me")
                                                           .where("n_type", NotificationsApi::kTypeLike)
                                                           .get()))
        notices.append(notice.data().value("n_message").toString());
    return notices;
}

// Searches every descendant with that object name and returns the first visible one, so a hidden
// widget of the same name is skipped.
QWidget *shown(const QWidget *view, const char *name) {
    for (QWidget *widget : view->findChildren<QWidget *>(QString::fromLatin1(name))) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

void ProfileScreenTest::tapShown(const char *name) {
    QWidget *widget = nullptr;
    // Polls, because the widget may be built only after an asynchronous answer.
    spinUntil([&] { return (widget = shown(top(), name)) != nullptr; });
    // A failed ASSERT here returns from this helper and marks the test as failed.
    ASSERT_NE(widget, nullptr) << name;
    tap(widget);
}

void ProfileScreenTest::press(const QString &text) {
    // Does not wait: the button must already be pressable on the top route when this is called.
    QAbstractButton *button = pressable(top(), text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    tap(button);
}

} // namespace vemora::testing
