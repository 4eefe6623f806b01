/*
 * Tests the like, dislike and match behaviour of ProfileScreen for anna as seen by "me". Likes,
 * dislikes and matches are seeded through fixture helpers before the profile opens. The stored
 * documents, the like notices and the message bar are then checked against what the named like and
 * dislike buttons show. Parameterised tables cover which like shows the match dialog and how each
 * press moves the like and dislike state. The last test holds the like's look-up until the profile
 * has been destroyed, and checks that the answer still stores the like and match while showing
 * nothing.
 */
#include "app/screens/chat/chat_screen.h"
#include "app/screens/profile/its_match_dialog.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/profile/profile_screen_state.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/profile_screen/profile_screen_fixture.h"
#include "tests/support/table_cases.h"

#include <QJsonDocument>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// Message bar text after a new like.
constexpr char kLikeSent[] = "Like sent to Anna Lee";
// The text expected for each like notice, as likeNotices returns it.
constexpr char kNotice[] = "Mia, liked your profile. Tap to see who!";

// The look of both like buttons, the heart on the pictures and the one in the bottom bar.
bool heartsShowLiked(const ProfileScreen *profile, bool liked) {
    // Both hearts must be in the same state; one lagging behind makes the check false.
    const char *heart = liked ? "heartLiked" : "heartNotLiked";
    const char *button = liked ? "likedButton" : "likeButton";
    return shown(profile, heart) && shown(profile, button);
}

bool dislikeShows(const ProfileScreen *profile, bool disliked) {
    return shown(profile, disliked ? "dislikedButton" : "dislikeButton");
}

class LikeTest : public ProfileScreenTest {};

TEST_F(LikeTest, ALikeFillsTheHeartsSaysSoAndSendsTheNotice) {
    ProfileScreen *profile = openProfile("anna");
    ASSERT_TRUE(spinUntil([&] { return heartsShowLiked(profile, false); }));
    tapShown("heartNotLiked");

    ASSERT_TRUE(spinUntil([&] { return heartsShowLiked(profile, true); }));
    EXPECT_EQ(profile->state().isAlreadyLiked(), true);
    EXPECT_EQ(profile->state().isAlreadyDisLiked(), false);
    EXPECT_TRUE(spinUntil([] { return messageBarText() == kLikeSent; }));
    EXPECT_TRUE(spinUntil([] { return likeNotices() == QStringList{kNotice}; }));
    EXPECT_TRUE(likes("me", "anna"));
}

TEST_F(LikeTest, PressingALikeAgainRemovesItWithoutAMessage) {
    storeLike("me", "anna");
    ProfileScreen *profile = openProfile("anna");
    ASSERT_TRUE(spinUntil([&] { return heartsShowLiked(profile, true); }));
    tapShown("likedButton");

    ASSERT_TRUE(spinUntil([&] { return heartsShowLiked(profile, false); }));
    EXPECT_TRUE(spinUntil([] { return !likes("me", "anna"); }));
    EXPECT_TRUE(messageBarText().isEmpty());
    EXPECT_TRUE(likeNotices().isEmpty());
    // Removing a like creates no match.
    EXPECT_TRUE(ids("Connections/me/Matches").isEmpty());
}

TEST_F(LikeTest, LikeUnlikeAndLikeAgainOnOneProfileSendOneNotice) {
    ProfileScreen *profile = openProfile("anna");
    tapShown("likeButton");
    ASSERT_TRUE(spinUntil([] { return likeNotices().size() == 1; }));
    tapShown("likedButton");
    ASSERT_TRUE(spinUntil([] { return !likes("me", "anna"); }));
    tapShown("heartNotLiked");

    ASSERT_TRUE(spinUntil([] { return likes("me", "anna"); }));
    EXPECT_TRUE(spinUntil([&] { return heartsShowLiked(profile, true); }));
    // The second like is within the minute after the first notice.
    EXPECT_EQ(likeNotices(), QStringList{kNotice});
}

// Another opened profile has a pause of its own.
TEST_F(LikeTest, ANewlyOpenedProfileSendsItsOwnNotice) {
    openProfile("anna");
    tapShown("likeButton");
    ASSERT_TRUE(spinUntil([] { return likeNotices().size() == 1; }));
    tapShown("likedButton");
    ASSERT_TRUE(spinUntil([] { return !likes("me", "anna"); }));
    navigator().pop();

    // A fresh screen for the same member, pushed directly so the earlier screen's pause does not
    // carry over.
    auto *again = new ProfileScreen(member("anna"), true, false);
    navigator().push(again);
    // Waits until the new screen has loaded "not liked" before the press, so the tap counts as a
    // new like.
    ASSERT_TRUE(spinUntil([&] { return again->state().isAlreadyLiked() == false; }));
    tapShown("likeButton");
    EXPECT_TRUE(spinUntil([] { return likeNotices().size() == 2; }));
}

struct MatchCase {
    const char *name;
    bool annaLikesMe;
    bool matchExists;
    bool dialogShown;
};

class MatchDialogTest : public ProfileScreenTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchDialogTest, OnlyANewMutualLikeShowsTheMatchDialog) {
    if (GetParam().annaLikesMe)
        storeLike("anna", "me");
    if (GetParam().matchExists)
        storeMatch("me", "anna");
    ProfileScreen *profile = openProfile("anna");
    tapShown("likeButton");

    ASSERT_TRUE(spinUntil([] { return likeNotices().size() == 1; }));
    // The wait is 5000 ms when the dialog is expected and 300 ms when it is not, so negative cases
    // spend little time waiting; the result must match the expectation either way.
    EXPECT_EQ(spinUntil([] { return topIsA<ItsMatchDialog>(); }, GetParam().dialogShown ? 5000 : 300),
              GetParam().dialogShown);
    // In MatchAlreadyThere the match was seeded beforehand, and the count of 1 shows that no
    // second one was added.
    EXPECT_EQ(ids("Connections/me/Matches").size(), GetParam().annaLikesMe ? 1 : 0);
    EXPECT_TRUE(heartsShowLiked(profile, true));
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchDialogTest,
                         ::testing::Values(MatchCase{"NewMutualLike", true, false, true},
                                           MatchCase{"OneSidedLike", false, false, false},
                                           MatchCase{"MatchAlreadyThere", true, true, false}),
                         vemora::testing::caseName);

TEST_F(MatchDialogTest, SendAMessageReplacesTheDialogByTheChat) {
    storeLike("anna", "me");
    ProfileScreen *profile = openProfile("anna");
    tapShown("likeButton");
    ASSERT_NE(waitForTop<ItsMatchDialog>(), nullptr);
    ASSERT_TRUE(spinUntil([] { return !visibleTexts(top()).isEmpty(); }));
    const QStringList texts = visibleTexts(top());
    EXPECT_TRUE(texts.contains("Anna"));
    EXPECT_TRUE(texts.contains("Likes you too!"));
    EXPECT_TRUE(texts.contains("You and Anna liked each other."));

    press("Send a message");
    ASSERT_NE(waitForTop<ChatScreen>(), nullptr);
    // Under the chat: the profile, the dialog is gone.
    EXPECT_EQ(navigator().depth(), 3);
    // The profile widget sits inside its route, so the route's index shows where the profile is in
    // the stack.
    EXPECT_EQ(navigator().indexOf(qobject_cast<toolkit::Route *>(profile->parentWidget())), 1);
}

TEST_F(MatchDialogTest, CloseLeavesTheProfile) {
    storeLike("anna", "me");
    ProfileScreen *profile = openProfile("anna");
    tapShown("likeButton");
    ASSERT_NE(waitForTop<ItsMatchDialog>(), nullptr);
    press("Close");
    EXPECT_TRUE(spinUntil([&] { return top() == profile; }));
}

struct ToggleCase {
    const char *name;
    bool likedBefore;
    bool dislikedBefore;
    const char *pressed;
    bool likedAfter;
    bool dislikedAfter;
    QString message;
};

class LikeDislikeTest : public ProfileScreenTest, public ::testing::WithParamInterface<ToggleCase> {};

// Each new like or dislike removes the other; what is stored and what the buttons show agree.
TEST_P(LikeDislikeTest, TheButtonsAndTheStoredDocumentsFollowThePress) {
    const ToggleCase &c = GetParam();
    if (c.likedBefore)
        storeLike("me", "anna");
    if (c.dislikedBefore)
        storeDislike("me", "anna");
    ProfileScreen *profile = openProfile("anna");
    tapShown(c.pressed);

    ASSERT_TRUE(spinUntil(
        [&] { return heartsShowLiked(profile, c.likedAfter) && dislikeShows(profile, c.dislikedAfter); }));
    EXPECT_TRUE(spinUntil(
        [&] { return likes("me", "anna") == c.likedAfter && dislikes("me", "anna") == c.dislikedAfter; }));
    EXPECT_EQ(profile->state().isAlreadyLiked(), c.likedAfter);
    EXPECT_EQ(profile->state().isAlreadyDisLiked(), c.dislikedAfter);
    if (c.message.isEmpty())
        EXPECT_TRUE(messageBarText().isEmpty());
    else
        EXPECT_TRUE(spinUntil([&] { return messageBarText() == c.message; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LikeDislikeTest,
    ::testing::Values(ToggleCase{"DislikeAfterLike", true, false, "dislikeButton", false, true, {}},
                      ToggleCase{"LikeAfterDislike", false, true, "likeButton", true, false, kLikeSent},
                      ToggleCase{"HeartAfterDislike", false, true, "heartNotLiked", true, false, kLikeSent},
                      ToggleCase{"DislikeAgain", false, true, "dislikedButton", false, false, {}}),
    vemora::testing::caseName);

// The like's look-up answers after the member has left the profile.
TEST_F(LikeTest, ALikeAnsweredAfterTheProfileClosedShowsNothing) {
    storeLike("anna", "me");
    ProfileScreen *profile = openProfile("anna");
    // The toggle's look-up of the existing like is held; every later read goes on.
    auto held = std::make_shared<HeldCalls>();
    auto seen = std::make_shared<int>(0);
    holdCalls(
        channels::kDocumentDatabase,
        [seen](const engine::MethodCall &call) {
            return call.method == cloud::method::kQuery &&
                   QJsonDocument::fromVariant(call.arguments).toJson().contains("\"Likes\"") &&
                   (*seen)++ == 0;
        },
        held);
    tapShown("likeButton");
    ASSERT_TRUE(spinUntil([&] { return held->count() > 0; }));
    QPointer<ProfileScreen> watched(profile);
    // The top bar button closes the profile while its look-up is still held.
    tap(shown(profile, "TopBarButton"));
    ASSERT_TRUE(spinUntil([] { return navigator().depth() == 1; }));
    // Gone for good before the answers come.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Confirms the screen object is destroyed before the held answer is released.
    ASSERT_TRUE(watched.isNull());
    held->release();

    // The like goes on to be stored, and the match with it; nothing about it shows.
    ASSERT_TRUE(spinUntil([] { return likes("me", "anna"); }));
    EXPECT_TRUE(spinUntil([] { return ids("Connections/me/Matches").size() == 1; }));
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_TRUE(messageBarText().isEmpty());
    // A late answer reaching the destroyed screen must not raise an uncaught error.
    EXPECT_TRUE(uncaughtErrors_.isEmpty());
}

} // namespace
} // namespace vemora::testing
