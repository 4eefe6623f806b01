/*
 * Checks the two administrator actions, clearing a member's images and blocking her, against the
 * members, chats and pictures the fixture stores. Each test runs an action to completion with
 * blockingWait, then compares the stored documents, both copies of every chat and the stored
 * objects with what the action must leave. One test swaps the storage channel's handler so that
 * deletions fail, then restores it before a retry. The parameterized suite runs both actions after
 * the administrator right is revoked and requires that nothing they could touch has changed.
 */
#include "app/platform/cloud_storage.h"
#include "app/screens/admin_actions.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "host/services/cloud_backend.h"
#include "tests/admin/admin_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <functional>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

using AdminActions::Outcome;

// The only objects that must survive clearing: anna's message picture and anna's profile photo, in
// the sorted order picturesLeft returns.
const QStringList kPicturesNotMias{"uploads/messages/anna/1.jpg", "uploads/users/profiles/anna/photo.jpg"};

class AdminActionsTest : public AdminTest {
protected:
    // Mia's links are empty, her picture messages are texts in both copies (their links kept), anna's
    // picture message and the text are as they were, and only pictures that are not mia's are stored.
    void expectMiasPicturesCleared() const {
        const QVariantMap mia = storedMember("mia");
        EXPECT_EQ(mia.value("user_photo_link"), QVariant(""));
        EXPECT_EQ(mia.value("user_gallery").toMap(), QVariantMap());
        EXPECT_EQ(mia.value("user_status"), QVariant("active"));
        EXPECT_EQ(mia.value("user_fullname"), QVariant("Anna Lee"));
        // Sorted "sender|type|text|link" lines: anna's picture message first, then "Hi" (since 'H'
        // sorts before '['), then mia's former picture message, now a text that still carries its
        // old link.
        const QStringList withAnna{"anna|image||" + annaToMia_, "mia|text|Hi|",
                                   QString("mia|text|%1|%2").arg(kRemovedImageText, miaToAnna_)};
        EXPECT_EQ(chatCopy("mia", "anna"), withAnna);
        EXPECT_EQ(chatCopy("anna", "mia"), withAnna);
        const QStringList withBen{QString("mia|text|%1|%2").arg(kRemovedImageText, miaToBen_)};
        EXPECT_EQ(chatCopy("mia", "ben"), withBen);
        EXPECT_EQ(chatCopy("ben", "mia"), withBen);
        // An exact match, so mia's photo, both gallery pictures and both of her message pictures
        // must be gone.
        EXPECT_EQ(picturesLeft(), kPicturesNotMias);
    }
};

TEST_F(AdminActionsTest, ClearingEmptiesTheLinksRewritesBothCopiesAndDeletesOnlyTheMembersPictures) {
    EXPECT_EQ(blockingWait(AdminActions::clearUserImages(shownMember())), Outcome::done);
    expectMiasPicturesCleared();
}

TEST_F(AdminActionsTest, ClearingSparesTheDeploymentsKeptPicture) {
    // The variable names a picture URL that clearing must not delete. Here it is mia's own photo.
    // It is unset before any assertion can fail, so it cannot leak into later tests.
    qputenv("VEMORA_KEPT_PICTURE_URL", miaPhoto_.toUtf8());
    const Outcome outcome = blockingWait(AdminActions::clearUserImages(shownMember()));
    qunsetenv("VEMORA_KEPT_PICTURE_URL");
    EXPECT_EQ(outcome, Outcome::done);
    // The link is still emptied even though its object is kept.
    EXPECT_EQ(storedMember("mia").value("user_photo_link"), QVariant(""));
    EXPECT_TRUE(picturesLeft().contains("uploads/users/profiles/mia/photo.jpg"))
        << picturesLeft().join(", ").toStdString();
}

TEST_F(AdminActionsTest, ClearingAgainOrTwiceAtOnceFinishes) {
    const User shown = shownMember();
    // A picture someone else removed already counts as deleted.
    blockingWait(CloudStorage::instance().refFromURL(miaGallery1_).remove());
    // Both tasks exist before either is awaited, so the two runs overlap. A third run after both
    // have finished must still answer done.
    QCoro::Task<Outcome> first = AdminActions::clearUserImages(shown);
    QCoro::Task<Outcome> second = AdminActions::clearUserImages(shown);
    EXPECT_EQ(blockingWait(std::move(first)), Outcome::done);
    EXPECT_EQ(blockingWait(std::move(second)), Outcome::done);
    EXPECT_EQ(blockingWait(AdminActions::clearUserImages(shown)), Outcome::done);
    expectMiasPicturesCleared();
}

TEST_F(AdminActionsTest, ClearingStoppedByAFailedDeletionHasEmptiedTheLinksFirstAndARetryFinishes) {
    engine::BinaryMessenger &messenger = engine::BinaryMessenger::instance();
    const QString channel = QString::fromLatin1(channels::kStorage);
    // The real handler is kept so that non-delete calls still reach the store and so it can be put
    // back later.
    const engine::MethodCallHandler service = *messenger.methodCallHandler(channel);
    std::optional<backend::Value> photoLinkAtFirstDeletion;
    // Every method other than delete is forwarded. Every delete answers an "unavailable" error.
    messenger.setMethodCallHandler(channel, [&](const engine::MethodCall &call, engine::MethodResult result) {
        if (call.method != cloud::method::kDelete)
            return service(call, std::move(result));
        // Only the first delete reads mia's document, straight from the backend, to show that the
        // link was emptied before any deletion was tried.
        if (!photoLinkAtFirstDeletion) {
            const backend::Map mia = openDocuments(CloudBackend::instance().location())
                                         ->get(backend::DocumentPath::parse("Users/mia"))
                                         .data;
            // The iterator is dereferenced unchecked, so the stored document must still have the
            // field at this point.
            photoLinkAtFirstDeletion = mia.find("user_photo_link")->second;
        }
        result.error("unavailable", "the store is not reachable");
    });

    // The failed deletion comes out of the task as an exception, not as an Outcome.
    EXPECT_ANY_THROW(blockingWait(AdminActions::clearUserImages(shownMember())));
    EXPECT_EQ(photoLinkAtFirstDeletion, backend::Value(""));
    // Gallery picture 0 survives, so the failure stopped the deletions.
    EXPECT_TRUE(picturesLeft().contains("uploads/users/gallery/mia/0.jpg"));

    messenger.setMethodCallHandler(channel, service);
    // The record the profile was opened with still names the pictures, so the retry finds them.
    User openedWith = User::fromDocument(memberDocument("mia"));
    openedWith.userPhotoLink = miaPhoto_;
    openedWith.userGallery = {{"image_0", miaGallery0_}, {"image_1", miaGallery1_}};
    EXPECT_EQ(blockingWait(AdminActions::clearUserImages(openedWith)), Outcome::done);
    expectMiasPicturesCleared();
}

TEST_F(AdminActionsTest, BlockingSetsTheStatusAndBlockingAgainWritesItAgain) {
    // The second pass blocks a member who is already blocked, and it must still answer done.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(blockingWait(AdminActions::blockUser("mia")), Outcome::done);
        EXPECT_EQ(storedMember("mia").value("user_status"), QVariant("blocked"));
    }
    // Blocking leaves the photo link and other members alone.
    EXPECT_EQ(storedMember("mia").value("user_photo_link"), QVariant(miaPhoto_));
    EXPECT_EQ(storedMember("anna").value("user_status"), QVariant("active"));
}

struct ActionCase {
    const char *name;
    // Block takes only an id and clearing takes the whole record, so every case wraps its action
    // in this one signature.
    std::function<QCoro::Task<Outcome>(User shown)> run;
};

class LostAdminTest : public AdminTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(LostAdminTest, AMemberNoLongerAdministratorChangesNothing) {
    // Only the stored administrator document loses the right, so the action must read the stored
    // right and not the held one.
    revokeAdmin();
    const QStringList before = everythingTouchable();
    EXPECT_EQ(blockingWait(GetParam().run(shownMember())), Outcome::notAdmin);
    // everythingTouchable covers mia's fields, all four chat copies and the stored objects, so
    // this compares every effect either action could have.
    EXPECT_EQ(everythingTouchable(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, LostAdminTest,
    ::testing::Values(ActionCase{"block", [](User shown) { return AdminActions::blockUser(shown.userId); }},
                      ActionCase{"clear_images",
                                 [](User shown) { return AdminActions::clearUserImages(shown); }}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
