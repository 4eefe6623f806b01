/*
 * Tests the announcements channel screen through its widgets. It covers which members get a
 * composer, how post cards show pictures, text and relative times, paging of a long channel, and
 * posting text or pictures along with their failures. Each test stores posts with putPost, opens
 * the screen with openChannel and reads cards, the text field and the send button. It polls with
 * spinUntil wherever a result arrives asynchronously. Failures come from refusing one channel
 * method, and each failure test checks the message bar, what stays on screen and how many uncaught
 * errors were recorded.
 */
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/announcements/announcement_chat_screen.h"
#include "app/screens/announcements/announcement_message_card.h"
#include "app/toolkit/lazy_list.h"
#include "app/toolkit/network_image_view.h"
#include "app/widgets/image_source_sheet.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/announcements/announcements_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"
#include "tests/toolkit/manual_clock.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

struct ComposerCase {
    const char *name;
    // A QVariant, so one case can store no right at all rather than false.
    QVariant isAdmin;
    bool composer;
};

class ComposerOfferTest : public ChannelTest, public ::testing::WithParamInterface<ComposerCase> {};

TEST_P(ComposerOfferTest, OnlyAnAdministratorGetsTheComposer) {
    putPost("p1");
    openChannel(GetParam().isAdmin);
    ASSERT_NE(card(0), nullptr);
    // field() is null when the screen offers no composer.
    EXPECT_EQ(field() != nullptr, GetParam().composer);
    // The channel's title shows in every case.
    EXPECT_EQ(visibleTexts(screen_).contains("Announcements"), true);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComposerOfferTest,
                         ::testing::Values(ComposerCase{"Administrator", true, true},
                                           ComposerCase{"NotAdministrator", false, false},
                                           ComposerCase{"NoRightStored", QVariant(), false}),
                         vemora::testing::caseName);

// One post whose time is not a time reads as one not yet given its time; the others show theirs, and
// theirs move on.
TEST_F(ChannelTest, APostWithoutAProperTimeShowsWithoutOneBesideTheOthers) {
    // The clock starts 5 min 30 s after kPostedSeconds. The default post is expected to read "5
    // minutes ago", so partial minutes are dropped. After the 10-minute advance it reads 15 min 30
    // s, shown as "15 minutes ago".
    ManualClock clock(QDateTime::fromSecsSinceEpoch(kPostedSeconds + 5 * 60 + 30));
    const RelativeTimesOn times(clock);
    putPost("good", {{"text", "Good"}});
    // A string where a time belongs.
    putPost("bad", {{"text", "Bad"}, {"timestamp", "yesterday"}});
    openChannel(false);
    ASSERT_NE(card(0), nullptr);
    ASSERT_NE(card(1), nullptr);
    const QStringList first = visibleTexts(card(0));
    // The two cards' order is not fixed, since one has no usable time, so they are told apart by
    // their text.
    AnnouncementMessageCard *good = first.contains("Good") ? card(0) : card(1);
    AnnouncementMessageCard *bad = good == card(0) ? card(1) : card(0);
    EXPECT_EQ(visibleTexts(good), (QStringList{"Good", "5 minutes ago"}));
    EXPECT_EQ(visibleTexts(bad), (QStringList{"Bad", "..."}));
    clock.advance(std::chrono::minutes(10));
    // Only the good card's label moves with the clock. The bad one keeps "...".
    EXPECT_EQ(visibleTexts(good), (QStringList{"Good", "15 minutes ago"}));
}

TEST_F(ChannelTest, PostsShowNewestFirstAndArriveLive) {
    putPost("old", {{"text", "First"}, {"timestamp", postedAt(kPostedSeconds - 60)}});
    putPost("new", {{"text", "Second"}});
    openChannel(false);
    ASSERT_NE(card(1), nullptr);
    EXPECT_EQ(visibleTexts(card(0)).first(), "Second");
    EXPECT_EQ(visibleTexts(card(1)).first(), "First");

    // A server timestamp makes this post the newest. Polled because it arrives through the live
    // listener.
    putPost("latest", {{"text", "Third"}, {"timestamp", FieldValue::serverTimestamp()}});
    EXPECT_TRUE(spinUntil([this] { return card(0) && visibleTexts(card(0)).first() == "Third"; }));
}

// Longer than the live page: the newest page shows, the next as the member scrolls to the end, and a
// new post arrives at the top all the same.
TEST_F(ChannelTest, ALongChannelShowsItsNewestPageReadsTheNextOnScrollingAndANewPostComesFirst) {
    constexpr int kPosts = 70;
    // With 70 posts and a page of 50, the first read shows 50 posts. Scrolling to the end must
    // fetch the other 20.
    constexpr int kLivePage = 50;
    // Ids are zero-padded (p01 to p70) and the times rise with the number, so "Post 70" is newest
    // and shows first.
    for (int number = 1; number <= kPosts; ++number)
        putPost(QStringLiteral("p%1").arg(number, 2, 10, QLatin1Char('0')),
                {{"text", QStringLiteral("Post %1").arg(number)},
                 {"timestamp", postedAt(kPostedSeconds + number)}});
    openChannel(false);
    auto *list = screen_->findChild<toolkit::LazyList *>();
    ASSERT_NE(card(0), nullptr);
    EXPECT_EQ(list->count(), kLivePage);
    EXPECT_EQ(visibleTexts(card(0)).first(), "Post 70");
    EXPECT_TRUE(screen_->state()->hasOlder());

    // The scroll is repeated on every poll because each loaded page lengthens the list and moves
    // its end.
    ASSERT_TRUE(spinUntil([&] {
        list->scrollTo(list->maximum());
        // A built cell at index 69 shows the oldest post has been laid out, not just counted.
        return list->count() == kPosts && list->builtCell(kPosts - 1) != nullptr;
    }));
    EXPECT_EQ(visibleTexts(card(kPosts - 1)).first(), "Post 1");
    EXPECT_FALSE(screen_->state()->hasOlder());

    // Scrolling back to the top lets card 0 be built once the new post arrives.
    list->scrollTo(0);
    putPost("latest", {{"text", "Latest"}, {"timestamp", FieldValue::serverTimestamp()}});
    // 70 + 1 = 71 rows: the live post is added on top of both pages.
    ASSERT_TRUE(spinUntil([&] { return list->count() == kPosts + 1 && card(0) != nullptr; }));
    EXPECT_EQ(visibleTexts(card(0)).first(), "Latest");
    EXPECT_EQ(visibleTexts(card(1)).first(), "Post 70");
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

struct CardCase {
    const char *name;
    QVariantMap fields;
    bool picture;
    QStringList texts;
};

class CardTest : public ChannelTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardTest, ShowsThePictureOfAPicturePostItsTextOnceAndItsTime) {
    QVariantMap fields = GetParam().fields;
    // Unless a case sets its own time, a server timestamp makes every card read "just now".
    if (!fields.contains("timestamp"))
        fields.insert("timestamp", FieldValue::serverTimestamp());
    putPost("p1", fields);
    openChannel(false);
    AnnouncementMessageCard *shown = card(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->findChild<toolkit::NetworkImageView *>() != nullptr, GetParam().picture);
    EXPECT_EQ(visibleTexts(shown), GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardTest,
    ::testing::Values(
        CardCase{"TextPost", {}, false, {"Hello", "just now"}},
        CardCase{"PicturePost",
                 {{"type", "image"}, {"text", ""}, {"imageUrl", "file:///missing.jpg"}},
                 true,
                 {"just now"}},
        CardCase{"PictureWithText",
                 {{"type", "image"}, {"text", "Look"}, {"imageUrl", "file:///missing.jpg"}},
                 true,
                 {"Look", "just now"}},
        CardCase{"ImageTypeWithoutAddressShowsItsTextOnce",
                 {{"type", "image"}, {"imageUrl", QVariant()}},
                 false,
                 {"Hello", "just now"}},
        CardCase{
            "TextTypeIgnoresAnAddress", {{"imageUrl", "file:///missing.jpg"}}, false, {"Hello", "just now"}},
        CardCase{
            "MissingTimeReadsDots", {{"timestamp", QVariant::fromValue(nullptr)}}, false, {"Hello", "..."}}),
    vemora::testing::caseName);

TEST_F(ChannelTest, ATextPostIsStoredTrimmedAndClearsTheField) {
    openChannel();
    ASSERT_NE(field(), nullptr);
    // Send stays disabled while the field is empty.
    EXPECT_FALSE(send()->isEnabled());
    type("  Hello all  ");
    ASSERT_TRUE(send()->isEnabled());
    tap(send());

    ASSERT_TRUE(spinUntil([] { return storedPosts().size() == 1; }));
    const QVariantMap post = storedPosts().first();
    EXPECT_EQ(post.value("type"), "text");
    EXPECT_EQ(post.value("text"), "Hello all");
    // A text post stores an empty image link, the author's name and id, and a real timestamp.
    EXPECT_EQ(post.value("imageUrl"), "");
    EXPECT_EQ(post.value("authorName"), "Admin Team");
    EXPECT_EQ(post.value("authorId"), "me");
    EXPECT_TRUE(post.value("timestamp").canConvert<Timestamp>());
    EXPECT_TRUE(field()->toPlainText().isEmpty());
    // After posting, the field is cleared and send is disabled again.
    EXPECT_FALSE(send()->isEnabled());
    EXPECT_TRUE(spinUntil([this] { return card(0) && visibleTexts(card(0)).first() == "Hello all"; }));
}

TEST_F(ChannelTest, EnterPostsAndShiftEnterStartsANewLine) {
    openChannel();
    type("Hello");
    // Shift+Return inserts a newline. A plain Return (two lines later) posts.
    QTest::keyClick(field(), Qt::Key_Return, Qt::ShiftModifier);
    type("all");
    EXPECT_EQ(field()->toPlainText(), "Hello\nall");
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([] { return storedPosts().size() == 1; }));
    EXPECT_EQ(storedPosts().first().value("text"), "Hello\nall");
    EXPECT_TRUE(field()->toPlainText().isEmpty());
}

TEST_F(ChannelTest, BlanksAloneNeverOfferToPost) {
    openChannel();
    type("   ");
    EXPECT_FALSE(send()->isEnabled());
    tap(send());
    // The condition never holds, so this only spins the event loop for a fixed wait, giving any
    // wrongly written post time to appear.
    spinUntil([] { return false; }, 200);
    EXPECT_TRUE(storedPosts().isEmpty());
    // Text that is refused is not cleared.
    EXPECT_EQ(field()->toPlainText(), "   ");
}

TEST_F(ChannelTest, APicturePostIsUploadedStoredWithoutTextAndClosesTheSheet) {
    openChannel();
    // Sets the file that the picker hands back when Gallery is chosen.
    filePanel_->pick = decodablePictureFile("notice.jpg");
    tap(screen_->findChild<QToolButton *>("cameraButton"));
    ASSERT_NE(waitForTop<ImageSourceSheet>(), nullptr);
    tap(pressable(top(), "Gallery"));

    ASSERT_TRUE(spinUntil([] { return storedPosts().size() == 1; }));
    const QVariantMap post = storedPosts().first();
    EXPECT_EQ(post.value("type"), "image");
    EXPECT_EQ(post.value("text"), "");
    EXPECT_EQ(post.value("authorId"), "me");
    const QStringList objects = storedObjects();
    ASSERT_EQ(objects.size(), 1);
    // The upload lands under the poster's folder, and the post's link ends with that object's
    // path.
    EXPECT_TRUE(objects.first().startsWith("uploads/announcements/me/")) << objects.first().toStdString();
    EXPECT_TRUE(post.value("imageUrl").toString().endsWith(objects.first()));
    // Both the source sheet and any upload progress must have closed, leaving the channel on top.
    EXPECT_TRUE(spinUntil([this] { return top() == screen_ && navigator().modalsOnTop() == 0; }));
    AnnouncementMessageCard *shown = card(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->findChild<toolkit::NetworkImageView *>(), nullptr);
    EXPECT_EQ(visibleTexts(shown), QStringList{"just now"});
}

TEST_F(ChannelTest, AFailedUploadClosesTheProgressSaysSoAndLeavesTheSheetOpen) {
    openChannel();
    // Refuses every putData on the storage channel, whatever the collection.
    refuse(channels::kStorage, cloud::method::kPutData, nullptr);
    filePanel_->pick = decodablePictureFile("notice.jpg");
    tap(screen_->findChild<QToolButton *>("cameraButton"));
    ASSERT_NE(waitForTop<ImageSourceSheet>(), nullptr);
    tap(pressable(top(), "Gallery"));

    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Something went wrong. Please try again."; }));
    EXPECT_TRUE(spinUntil([] { return topIsA<ImageSourceSheet>(); }));
    // Exactly one modal, the sheet, is left, so the progress indicator has closed.
    EXPECT_EQ(navigator().modalsOnTop(), 1);
    EXPECT_TRUE(storedPosts().isEmpty());
    // The refused upload counts as one uncaught error.
    EXPECT_EQ(uncaughtErrors_.size(), 1);
}

TEST_F(ChannelTest, AFailedTextPostPutsTheTextBackAndSaysSo) {
    openChannel();
    // Only adds to the announcements collection are refused, so other writes still go through.
    refuse(channels::kDocumentDatabase, cloud::method::kAdd, "global_announcements");
    type("Hello all");
    tap(send());

    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Something went wrong. Please try again."; }));
    EXPECT_EQ(field()->toPlainText(), "Hello all");
    // The restored text re-enables send for a retry.
    EXPECT_TRUE(send()->isEnabled());
    EXPECT_TRUE(storedPosts().isEmpty());
    EXPECT_EQ(uncaughtErrors_.size(), 1);
}

TEST_F(ChannelTest, AMemberWhoseRightWasTakenAwayIsRefusedAndKeepsTheText) {
    openChannel();
    // The right is taken away after the screen opened, so the composer is still shown and only
    // posting refuses.
    blockingWait(DocumentDatabase::instance().doc("Users/me").update({{"isAdmin", false}}));
    type("Hello all");
    tap(send());

    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Only administrators can do this."; }));
    EXPECT_EQ(field()->toPlainText(), "Hello all");
    EXPECT_TRUE(storedPosts().isEmpty());
    // The refusal shows a bar but is not an uncaught error, unlike a refused write.
    EXPECT_TRUE(uncaughtErrors_.isEmpty());
}

} // namespace
} // namespace vemora::testing
