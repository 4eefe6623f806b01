/*
 * Tests the likes screen, whose state holds two lists: list 0 of members who liked "me" and list 1
 * of members "me" liked. kLikedMe and kLiked share one collection with the two keys swapped, so
 * relate fills each side with 25 relation documents. The fixture opens the screen and waits for
 * the first page of 20 in both lists; swap taps the swap button, and shownIndex tells which list
 * is shown. The tests check that each list keeps its own pages and that a page held over a swap
 * still joins the list that asked for it.
 */
#include "app/api/likes_api.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/member_lists/member_list_fixture.h"

#include <QAbstractButton>

namespace vemora::testing {
namespace {

// "me" is stored under the liked key and the other member under the liked-by key; the swapped keys
// in kLiked give the other direction.
const ListCase kLikedMe{"LikedMe",
                        [] { return new ProfileLikesScreen; },
                        LikesApi::kCollection,
                        LikesApi::kLikedUserId,
                        LikesApi::kLikedByUserId,
                        "Likes",
                        "People who liked you",
                        "",
                        "matches",
                        false,
                        true,
                        true};
const ListCase kLiked{"Liked",
                      [] { return new ProfileLikesScreen; },
                      LikesApi::kCollection,
                      LikesApi::kLikedByUserId,
                      LikesApi::kLikedUserId,
                      "Likes",
                      "People you liked",
                      "",
                      "matches",
                      false,
                      true,
                      true};

// "me" was liked by 25 members and liked 25 others.
class LikesSwapTest : public MemberListTest {
protected:
    void SetUp() override {
        MemberListTest::SetUp();
        relate(kLikedMe, "fan", 25);
        relate(kLiked, "crush", 25);
        openList(kLikedMe);
        // Opening the screen loads the first page of both lists, not only of the one shown.
        ASSERT_TRUE(spinUntil([&] {
            return screen_->grid() && screen_->state().list(0).length() == 20 &&
                   screen_->state().list(1).length() == 20;
        }));
    }
    void swap() const { tap(screen_->findChild<QAbstractButton *>("swapButton")); }
    qsizetype likedMe() const { return screen_->state().list(0).length(); }
    qsizetype liked() const { return screen_->state().list(1).length(); }
};

TEST_F(LikesSwapTest, TheSwapShowsTheOtherListWithItsOwnPagesAndTitle) {
    EXPECT_TRUE(visibleTexts(screen_).contains("People who liked you"));
    scrollToEnd();
    ASSERT_TRUE(spinUntil([&] { return likedMe() == 25; }));

    swap();
    ASSERT_TRUE(spinUntil([&] { return visibleTexts(screen_).contains("People you liked"); }));
    EXPECT_EQ(screen_->grid()->count(), 20);
    // After three taps in all, the shown list has gone 0, 1, 0, 1.
    for (int toggles = 0; toggles < 2; ++toggles)
        swap();
    ASSERT_EQ(screen_->state().shownIndex(), 1);
    scrollToEnd();
    ASSERT_TRUE(spinUntil([&] { return liked() == 25; }));
    settle();
    EXPECT_EQ(likedMe(), 25);
    // One "load more users: 5" for each list's last five members.
    EXPECT_EQ(log_.count("load more users: 5"), 2);
    EXPECT_EQ(screen_->grid()->count(), 25);
}

TEST_F(LikesSwapTest, APageThatArrivesAfterTheSwapJoinsTheListItWasAskedFor) {
    // Holds only next-page queries, those with a start-after value, so first pages still pass.
    auto held = deferCalls([](const engine::MethodCall &call) {
        return call.method == cloud::method::kQuery &&
               call.arguments.toMap().value(cloud::key::kQuery).toMap().contains(cloud::key::kStartAfter);
    });
    scrollToEnd();
    // The single held query is list 0's next page, asked before the swap.
    ASSERT_TRUE(spinUntil([&] { return held->count() == 1; }));
    swap();
    ASSERT_EQ(screen_->state().shownIndex(), 1);
    held->release();
    ASSERT_TRUE(spinUntil([&] { return likedMe() == 25; }));
    settle();
    // List 1 and the grid still hold 20, so the late page went only to list 0.
    EXPECT_EQ(liked(), 20);
    EXPECT_EQ(screen_->grid()->count(), 20);
}

} // namespace
} // namespace vemora::testing
