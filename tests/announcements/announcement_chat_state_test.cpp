/*
 * Exercises AnnouncementChatScreenState directly, with no screen: the live stream of posts and the
 * outcome of posting text and pictures. SetUp stores and holds "me" as an administrator, then
 * builds the state from UserModel. refuse makes a cloud channel fail calls that match a method
 * and, optionally, a collection. Each parameterized case pairs an input with its outcome, what is
 * left in the store and the count of uncaught errors.
 */
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/screens/announcements/announcement_chat_screen_state.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/announcements/announcements_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QSignalSpy>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

using Outcome = AnnouncementChatScreenState::PostOutcome;
using Stream = AnnouncementChatScreenState::Stream;

// The channel's state for "me", an administrator as held since signing in, without a screen.
class ChannelStateTest : public AnnouncementsTest {
protected:
    void SetUp() override {
        AnnouncementsTest::SetUp();
        QVariantMap me = storedMember("me");
        me.insert("isAdmin", true);
        putMember(me);
        holdMember(me);
        // Built after holding "me", so the state sees the held administrator right from the start.
        state_ = std::make_unique<AnnouncementChatScreenState>(UserModel::instance());
    }
    static void refuse(const char *channel, const char *method, const char *collection) {
        // A null collection matches calls to any collection. Otherwise the call's collection
        // argument must equal it.
        refuseCalls(channel, [method, collection](const engine::MethodCall &call) {
            return call.method == QLatin1String(method) &&
                   (!collection ||
                    call.arguments.toMap().value(cloud::key::kCollection).toString() == collection);
        });
    }

    std::unique_ptr<AnnouncementChatScreenState> state_;
};

TEST_F(ChannelStateTest, TheLiveListWaitsThenHoldsThePostsNewestFirst) {
    putPost("old", {{"text", "First"}, {"timestamp", postedAt(kPostedSeconds - 60)}});
    putPost("new", {{"text", "Second"}});
    EXPECT_TRUE(state_->offersComposer());
    state_->listen();
    // Straight after listen, before the first result has arrived, the stream is still waiting.
    EXPECT_EQ(state_->stream(), Stream::waiting);
    ASSERT_TRUE(spinUntil([this] { return state_->stream() == Stream::showing; }));
    ASSERT_EQ(state_->posts().size(), 2);
    EXPECT_EQ(state_->posts().first().id(), "new");
    EXPECT_EQ(state_->posts().last().id(), "old");
}

struct PostCase {
    const char *name;
    QString text;
    bool rightTakenAway;
    bool writeRefused;
    Outcome outcome;
    QStringList storedTexts;
    int uncaught;
};

class PostTextTest : public ChannelStateTest, public ::testing::WithParamInterface<PostCase> {};

TEST_P(PostTextTest, ATextPostAnswersItsOutcome) {
    if (GetParam().rightTakenAway)
        blockingWait(DocumentDatabase::instance().doc("Users/me").update({{"isAdmin", false}}));
    if (GetParam().writeRefused)
        refuse(channels::kDocumentDatabase, cloud::method::kAdd, "global_announcements");
    EXPECT_EQ(blockingWait(state_->postText(GetParam().text)), GetParam().outcome);
    QStringList texts;
    for (const QVariantMap &post : storedPosts())
        texts.append(post.value("text").toString());
    EXPECT_EQ(texts, GetParam().storedTexts);
    EXPECT_EQ(uncaughtErrors_.size(), GetParam().uncaught);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostTextTest,
    ::testing::Values(
        PostCase{"PostedTrimmed", "  Hello all ", false, false, Outcome::posted, {"Hello all"}, 0},
        PostCase{"BlankIsNotPosted", "  \n ", false, false, Outcome::nothing, {}, 0},
        PostCase{"RightTakenAway", "Hello", true, false, Outcome::notAdmin, {}, 0},
        PostCase{"RefusedWrite", "Hello", false, true, Outcome::failed, {}, 1}),
    vemora::testing::caseName);

struct PictureCase {
    const char *name;
    bool uploadRefused;
    Outcome outcome;
    int posts;
    int uncaught;
};

class PostPictureTest : public ChannelStateTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PostPictureTest, APicturePostUploadsThenPostsAndSaysWhenItUploads) {
    if (GetParam().uploadRefused)
        refuse(channels::kStorage, cloud::method::kPutData, nullptr);
    QSignalSpy uploading(state_.get(), &AnnouncementChatScreenState::uploading);
    EXPECT_EQ(blockingWait(state_->postPicture(decodablePictureFile("notice.jpg"))), GetParam().outcome);
    // uploading fires exactly twice, true then false, whether or not the upload is refused.
    ASSERT_EQ(uploading.size(), 2);
    EXPECT_EQ(uploading.at(0).at(0), true);
    EXPECT_EQ(uploading.at(1).at(0), false);
    const QList<QVariantMap> posts = storedPosts();
    ASSERT_EQ(posts.size(), GetParam().posts);
    if (!posts.isEmpty()) {
        EXPECT_EQ(posts.first().value("type"), "image");
        EXPECT_EQ(posts.first().value("text"), "");
        // The stored link must name the poster's upload folder.
        EXPECT_TRUE(posts.first().value("imageUrl").toString().contains("uploads/announcements/me/"));
    }
    EXPECT_EQ(uncaughtErrors_.size(), GetParam().uncaught);
}

INSTANTIATE_TEST_SUITE_P(Cases, PostPictureTest,
                         ::testing::Values(PictureCase{"Posted", false, Outcome::posted, 1, 0},
                                           PictureCase{"UploadRefused", true, Outcome::failed, 0, 1}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
