/*
 * Checks the announcement row of the conversations tab: when it shows its "New" badge, what a tap
 * stores as the seen time, and how failures are reported. Each test stores posts or a seen time
 * through the fixture, opens the tab, and waits for the row's check to settle before reading the
 * badge. Tap tests then open the channel, pop it and read the seen time back from the device. Each
 * failure must show up as exactly one crash reason and one log line.
 */
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/announcements/announcement_chat_screen.h"
#include "app/screens/announcements/announcement_conversation_tile.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/announcements/announcements_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

class AnnouncementTileTest : public AnnouncementsTest {
protected:
    AnnouncementConversationTile *tile() const { return tab_->findChild<AnnouncementConversationTile *>(); }
    // Waits for the row's latest check and gives whether the row shows its badge.
    bool badgeAfterCheck() const {
        // Waits until the row exists and its state holds a finished check; an empty hasNew() means
        // the check is still running, and reading the badge then could catch the row before its
        // result.
        EXPECT_TRUE(spinUntil([this] {
            const auto *state = tab_->findChild<AnnouncementConversationTileState *>();
            return tile() && state && state->hasNew().has_value();
        }));
        return visibleTexts(tile()).contains("New");
    }
    // Reads the badge at once, without waiting, so callers poll it with spinUntil after a pop.
    bool badgeShown() const { return tile() && visibleTexts(tile()).contains("New"); }
    void tapTile() {
        // A tap on a row that is not built or not shown yet would miss it, so this waits for both.
        ASSERT_TRUE(spinUntil([this] { return tile() != nullptr && tile()->isVisible(); }));
        tap(tile());
    }
    AnnouncementChatScreen *channel() const { return waitForTop<AnnouncementChatScreen>(); }
};

// none stores no post; timed stores the older post and a newest one at the tests' time.
enum class Newest { none, timed, untimed };

// One row of the badge table: `seen` is the stored seen time in milliseconds (none: never stored),
// and `badge` is the expected result.
struct BadgeCase {
    const char *name;
    std::optional<qint64> seen;
    Newest newest;
    bool badge;
};

class TileBadgeTest : public AnnouncementTileTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(TileBadgeTest, ShowsNewExactlyWhenTheNewestPostIsLaterThanTheSeenTime) {
    // NeverOpened stores no seen time, so any post with a time shows the badge.
    if (GetParam().seen)
        storeSeenTime(*GetParam().seen);
    // An older post under the newest, so that the check has to take the newest.
    if (GetParam().newest != Newest::none)
        putPost("older", {{"timestamp", postedAt(kPostedSeconds - 3600)}});
    if (GetParam().newest == Newest::timed)
        putPost("newest");
    openTab();
    EXPECT_EQ(badgeAfterCheck(), GetParam().badge);
    // A check that finds nothing, or a badge, must not report a crash either.
    EXPECT_TRUE(crashReasons().isEmpty());
}

// The newest post is at kPostedSeconds with 123456789 ns, which the milliseconds cut to
// 1700000000123. Equal to the seen time, it shows no badge even though 456789 ns are left over.
// One millisecond less shows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileBadgeTest,
    ::testing::Values(BadgeCase{"NeverOpened", std::nullopt, Newest::timed, true},
                      BadgeCase{"EqualMilliseconds", kPostedMillis, Newest::timed, false},
                      BadgeCase{"OneMillisecondLess", kPostedMillis - 1, Newest::timed, true},
                      BadgeCase{"NoAnnouncement", std::nullopt, Newest::none, false}),
    vemora::testing::caseName);

TEST_F(AnnouncementTileTest, ANewestPostWithoutTimeShowsNoBadgeAndATapStoresNothingButOpensTheChannel) {
    // A null-pointer variant is valid, so putPost stores the timestamp as null instead of removing
    // it.
    putPost("newest", {{"timestamp", QVariant::fromValue(nullptr)}});
    openTab();
    EXPECT_FALSE(badgeAfterCheck());

    tapTile();
    ASSERT_NE(channel(), nullptr);
    // With no time to store, the tap leaves the preference unset and reports one failed update,
    // yet the channel still opens.
    EXPECT_FALSE(seenTime().has_value());
    EXPECT_TRUE(spinUntil([this] { return crashReasons() == QStringList{"update_announcement_seen"}; }));
    EXPECT_EQ(log_.startingWith("Error updating last seen announcement timestamp: ").size(), 1);
}

TEST_F(AnnouncementTileTest, AFailingCheckShowsNoBadgeAndIsReported) {
    putPost("newest", {});
    // Only queries whose query map names global_announcements fail; every other database call goes
    // through.
    refuseCalls(channels::kDocumentDatabase, [](const engine::MethodCall &call) {
        return call.method == QLatin1String(cloud::method::kQuery) &&
               call.arguments.toMap()
                       .value(cloud::key::kQuery)
                       .toMap()
                       .value(cloud::key::kCollection)
                       .toString() == "global_announcements";
    });
    openTab();
    EXPECT_FALSE(badgeAfterCheck());
    EXPECT_TRUE(spinUntil([this] { return crashReasons() == QStringList{"check_new_announcements"}; }));
    EXPECT_EQ(log_.startingWith("Error checking for new announcements: ").size(), 1);
}

TEST_F(AnnouncementTileTest, WithoutPostsATapStoresNothingAndTheChannelSaysSo) {
    openTab();
    tapTile();
    AnnouncementChatScreen *screen = channel();
    ASSERT_NE(screen, nullptr);
    // The empty channel says so, once its list has loaded.
    EXPECT_TRUE(spinUntil([screen] { return visibleTexts(screen).contains("No announcements yet."); }));
    EXPECT_FALSE(seenTime().has_value());
}

TEST_F(AnnouncementTileTest, ATapStoresTheNewestTimeAndThePostsMadeWhileOpenBringTheBadgeBack) {
    putPost("newest");
    openTab();
    ASSERT_TRUE(badgeAfterCheck());

    tapTile();
    ASSERT_NE(channel(), nullptr);
    // The tap has already stored the newest post's time in milliseconds by the time the channel is
    // on top.
    EXPECT_EQ(seenTime(), kPostedMillis);
    navigator().pop();
    EXPECT_TRUE(spinUntil([this] { return !badgeShown(); }));

    tapTile();
    ASSERT_NE(channel(), nullptr);
    // Posted with the server's time while the channel is open, so it is later than the stored seen
    // time.
    putPost("later", {{"timestamp", FieldValue::serverTimestamp()}});
    navigator().pop();
    EXPECT_TRUE(spinUntil([this] { return badgeShown(); }));
    // Leaving the channel stores nothing; only a tap does, so the seen time stays at the first
    // post.
    EXPECT_EQ(seenTime(), kPostedMillis);
}

TEST_F(AnnouncementTileTest, TheSeenTimeBelongsToTheDeviceAndOutlivesSigningOut) {
    putPost("newest");
    openTab();
    tapTile();
    ASSERT_NE(channel(), nullptr);
    navigator().pop();

    // The stored preference survives the sign-out.
    blockingWait(UserModel::instance().signOut());
    EXPECT_EQ(seenTime(), kPostedMillis);

    // The next member on this device starts from it.
    holdMember(storedMember("ben"));
    // ben needs one conversation for the tab to list the announcement row.
    blockingWait(DocumentDatabase::instance()
                     .doc("Connections/ben/Conversations/anna")
                     .set({{"user_id", "anna"}, {"timestamp", FieldValue::serverTimestamp()}}));
    // A fresh tab replaces the first page, so the row runs a new check for ben.
    tab_ = new ConversationsTab;
    navigator().popToFirstAndReplace(tab_);
    // The seen time stored before signing out still covers the newest post, so ben gets no badge.
    EXPECT_FALSE(badgeAfterCheck());
}

} // namespace
} // namespace vemora::testing
