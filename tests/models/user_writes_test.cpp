/*
 * Checks the write paths of the UserModel singleton against the document database and object store
 * the test harness provides: sign-up, picture upload and removal, profile and location saves,
 * reports, referral codes, age and the search-distance cap. Each call that returns a coroutine
 * task is driven to completion with blockingWait, which rethrows its failure. Writes that land
 * after a call returns are awaited by polling with spinUntil. Members are seeded twice: putMember
 * writes the document into the store, and holdMember makes it the model's own member, so a test
 * can compare the stored document with the model's copy. Two parameterized suites repeat one
 * scenario over several flows, one with database updates refused and one with pictures that link
 * to a kept picture.
 */
#include "app/models/app_model.h"
#include "app/models/user_model.h"
#include "app/platform/cloud_storage.h"
#include "app/platform/document_database.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "tests/models/model_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/environment.h"
#include "tests/support/table_cases.h"

#include <gtest/gtest.h>

namespace {

using vemora::testing::PrintTo;

using vemora::testing::blockingWait;
using vemora::testing::Environment;
using vemora::testing::memberDocument;
using vemora::testing::ModelTest;
using vemora::testing::spinUntil;

// Shared fixture for the member-model tests: it sets the free-account distance cap and offers
// helpers that run a sign-up, list the Users collection and put raw objects in the store.
class UserWritesTest : public ModelTest {
protected:
    // The base set-up runs first, then the app info gets a free-account maximum distance of 50,
    // which the capping test relies on (an 80 setting is stored as 50).
    void SetUp() override {
        ModelTest::SetUp();
        // The cap is given as an integer, while the capping test expects a capped distance stored
        // as a double, so the model has to convert it.
        AppModel::instance().setAppInfo({{"free_account_max_distance", qlonglong(50)}});
    }

    // Signs up Anna with a phone number; throws what the sign-up fails with.
    static void signUp(const QString &phone, const QString &photo, const QString &gender = "Female") {
        // The fields other than phone, photo and gender are fixed, and the first test expects them
        // to match memberDocument(id, phone).
        blockingWait(UserModel::instance().signUp({.bio = "Hello",
                                                   .birthday = QDate(1995, 7, 4),
                                                   .fullname = "Anna Lee",
                                                   .gender = gender,
                                                   .jobTitle = "Nurse",
                                                   .phoneNumber = phone,
                                                   .photoFile = photo,
                                                   .school = "Hill School"}));
    }

    // Reads the Users collection straight from the database rather than through the model, so
    // tests see what was actually written.
    static QList<DocumentSnapshot> members() {
        return blockingWait(DocumentDatabase::instance().collection("Users").get());
    }
    // Stores `bytes` at `path` in the object store; gives its download address.
    static QString storeObject(const QString &path, const QByteArray &bytes) {
        // The coroutine lambda takes its arguments by value, so the suspended task owns copies
        // instead of references to the caller's parameters; the returned address is what photo
        // links and gallery slots hold in later tests.
        return blockingWait([](QString at, QByteArray content) -> QCoro::Task<QString> {
            const StorageReference ref = CloudStorage::instance().ref(at);
            co_await ref.putData(content);
            co_return co_await ref.getDownloadURL();
        }(path, bytes));
    }

    // KeptPictureTest publishes the kept picture's address to the model through this member, as
    // VEMORA_KEPT_PICTURE_URL.
    Environment environment_;
};

TEST_F(UserWritesTest, SignUpWritesTheWholeMemberDocument) {
    // Records isLoading at each changed signal during sign-up, so the test can check that the flag
    // rose to true and ended false.
    QList<bool> loading;
    QObject::connect(&UserModel::instance(), &UserModel::changed, &UserModel::instance(),
                     [&] { loading.append(UserModel::instance().isLoading()); });
    ASSERT_NO_THROW(signUp("0123456789", pictureFile("me.jpg")));
    // The lambda holds a reference to the local list, so disconnecting here stops later signals
    // from the singleton from appending to it after the test ends.
    QObject::disconnect(&UserModel::instance(), &UserModel::changed, nullptr, nullptr);

    const QList<DocumentSnapshot> all = members();
    ASSERT_EQ(all.size(), 1);
    const QString id = all.first().id();
    const QVariantMap stored = all.first().data();
    // The member's document id must be 20 characters long; the storage path check below reuses it.
    EXPECT_EQ(id.size(), 20);
    // The whole member document, but for what only the store knows (photo address, server times).
    QVariantMap expected = memberDocument(id, "0123456789");
    for (const char *key : {"user_photo_link", "user_reg_date", "user_last_login"})
        expected.remove(key);
    // Each expected key is compared on its own, with the key streamed into the failure message, so
    // a mismatch names its field.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(stored.value(it.key()), it.value()) << it.key().toStdString();
    // The distance must be stored as a double, and both dates must be stored as Timestamps.
    EXPECT_EQ(stored.value("user_settings").toMap().value("user_max_distance").typeId(), QMetaType::Double);
    EXPECT_EQ(stored.value("user_reg_date").typeId(), qMetaTypeId<Timestamp>());
    EXPECT_EQ(stored.value("user_last_login").typeId(), qMetaTypeId<Timestamp>());
    // The stored document holds exactly the expected keys plus the three removed ones, so no extra
    // field may be written.
    EXPECT_EQ(stored.size(), expected.size() + 3) << "photo link and the two timestamps";

    const QString photo = stored.value("user_photo_link").toString();
    // pictureFile without a content argument is expected to write "jpeg bytes", and the photo link
    // must download exactly those bytes.
    EXPECT_EQ(blockingWait(CloudStorage::instance().getData(photo)), "jpeg bytes");
    ASSERT_EQ(storedObjects().size(), 1);
    // Exactly one object is uploaded, and its path starts with uploads/users/profiles/<id>/<id>;
    // the prefix check allows anything after the second id.
    EXPECT_TRUE(storedObjects().first().startsWith("uploads/users/profiles/" + id + "/" + id));

    EXPECT_EQ(UserModel::instance().user().userId, id);
    EXPECT_FALSE(UserModel::instance().isLoading());
    // first and last assume at least one changed signal fired: the flag was true first and false
    // at the end.
    EXPECT_EQ(loading.first(), true);
    EXPECT_EQ(loading.last(), false);
    // The test polls because the login preference may not yet hold the phone number when signUp
    // returns.
    EXPECT_TRUE(spinUntil([] { return preferenceText("userLogin") == "0123456789"; }));
}

TEST_F(UserWritesTest, SignUpShowsMembersOfTheOwnGender) {
    // Each gender signs up with its own number, because the last digit comes from the name's
    // length: Male gives +66812345674, Female +66812345676 and Transgender +668123456711.
    for (const QString gender : {"Male", "Female", "Transgender"}) {
        ASSERT_NO_THROW(
            signUp("+6681234567" + QString::number(gender.size()), pictureFile("me.jpg"), gender));
        // user_show_me starts as the member's own gender in lower case.
        EXPECT_EQ(UserModel::instance().user().userSettings->value("user_show_me"), gender.toLower());
    }
}

TEST_F(UserWritesTest, SignUpWithAShortPhoneNumberWritesNothing) {
    // Eight characters is the same length createReferralCode rejects below; the refusal must come
    // before any write or upload and must leave the loading flag clear.
    EXPECT_THROW(signUp("12345678", pictureFile("me.jpg")), std::invalid_argument);
    EXPECT_TRUE(members().isEmpty());
    EXPECT_TRUE(storedObjects().isEmpty());
    EXPECT_FALSE(UserModel::instance().isLoading());
}

TEST_F(UserWritesTest, AFailedSignUpLeavesNoMemberBehind) {
    // The photo path names a file that does not exist in the device directory, so the upload fails
    // and the member document must not be left half written.
    EXPECT_ANY_THROW(signUp("0123456789", deviceDir_.filePath("missing.jpg")));
    EXPECT_TRUE(members().isEmpty()) << "no member that only holds a phone number";
    EXPECT_TRUE(storedObjects().isEmpty());
    EXPECT_FALSE(UserModel::instance().isLoading());
}

TEST_F(UserWritesTest, ASignUpThatFailsAfterTheUploadRemovesTheMemberAndThePhoto) {
    // The database refuses whole-document writes from now on; everything else still works.
    engine::BinaryMessenger &messenger = engine::BinaryMessenger::instance();
    const QString channel = QString::fromLatin1(vemora::channels::kDocumentDatabase);
    // The current database handler is copied before it is replaced, so the wrapper can forward
    // every other call to it; the dereference needs a handler already registered on the channel.
    const engine::MethodCallHandler database = *messenger.methodCallHandler(channel);
    messenger.setMethodCallHandler(channel,
                                   [database](const engine::MethodCall &call, engine::MethodResult result) {
                                       // Only kSet calls fail with permission-denied; every other
                                       // method reaches the original handler, so the upload
                                       // succeeds and the failure comes after it.
                                       if (call.method == QLatin1String(vemora::cloud::method::kSet))
                                           result.error("permission-denied", "no whole-document writes");
                                       else
                                           database(call, std::move(result));
                                   });

    // Sign-up must undo its work: no member document and no uploaded object may remain.
    EXPECT_ANY_THROW(signUp("0123456789", pictureFile("me.jpg")));
    EXPECT_TRUE(members().isEmpty());
    EXPECT_TRUE(storedObjects().isEmpty()) << "the uploaded photo is removed";
    EXPECT_FALSE(UserModel::instance().isLoading());
}

TEST(ReferralCode, TakesTheLastNineCharacters) {
    // A fixed number must give this fixed nine-character code; the test pins the output rather
    // than deriving it.
    EXPECT_EQ(UserModel::createReferralCode("0123456789"), "CBA97531Z");
    // Every character of a nine-character number counts.
    const QString nine = "123456789";
    // Replacing any one of the nine characters with 'x' must change the code, so no position is
    // ignored.
    for (int i = 0; i < nine.size(); ++i) {
        QString changed = nine;
        changed[i] = 'x';
        EXPECT_NE(UserModel::createReferralCode(changed), UserModel::createReferralCode(nine)) << i;
    }
    // Of a twenty-character number only the last nine count.
    EXPECT_EQ(UserModel::createReferralCode("00000000000123456789"),
              UserModel::createReferralCode("99999999999123456789"));
    // Twelve characters with a leading plus still give nine, because only the last nine are used.
    EXPECT_EQ(UserModel::createReferralCode("+66812345678").size(), 9);
    EXPECT_THROW(UserModel::createReferralCode("12345678"), std::invalid_argument);
}

TEST_F(UserWritesTest, ANewPictureReplacesTheOldOneAfterItIsStored) {
    // The same document is made the model's member and written to the store, so the model's writes
    // have a document to update.
    holdMember(memberDocument("m1"));
    putMember(memberDocument("m1"));
    UserModel &model = UserModel::instance();

    // An empty old address means there is nothing to delete; the link is written after the call
    // returns, so the test polls for it.
    blockingWait(model.updateProfileImage(pictureFile("a.jpg", "first"), QString(), "profile"));
    ASSERT_TRUE(spinUntil([] { return !storedMember("m1").value("user_photo_link").toString().isEmpty(); }));
    const QString first = storedMember("m1").value("user_photo_link").toString();

    // The predicate never holds, so this only waits out its limit of 5 before going on.
    spinUntil([] { return false; }, 5); // a later millisecond, so a new path
    // Passing the first address as the old picture makes the model delete it once the second is
    // stored.
    blockingWait(model.updateProfileImage(pictureFile("b.jpg", "second"), first, "profile"));
    ASSERT_TRUE(spinUntil([&] { return storedMember("m1").value("user_photo_link") != first; }));
    const QString second = storedMember("m1").value("user_photo_link").toString();
    EXPECT_EQ(blockingWait(CloudStorage::instance().getData(second)), "second");
    EXPECT_EQ(storedObjects().size(), 1) << "the first picture is gone";

    // A gallery upload to slot 3 must land under image_3 and under the gallery path for m1,
    // leaving the profile picture alone.
    blockingWait(model.updateProfileImage(pictureFile("c.jpg", "gallery"), QString(), "gallery", 3));
    ASSERT_TRUE(
        spinUntil([] { return storedMember("m1").value("user_gallery").toMap().contains("image_3"); }));
    EXPECT_EQ(storedObjects().filter("uploads/users/gallery/m1/m1").size(), 1);
}

TEST_F(UserWritesTest, AnOldPictureThatCannotBeDeletedDoesNotStopTheReplacement) {
    holdMember(memberDocument("m1"));
    putMember(memberDocument("m1"));
    // Stores an object, takes its address and then deletes it, which leaves an address whose
    // deletion will fail.
    const QString gone = blockingWait([]() -> QCoro::Task<QString> {
        const StorageReference ref = CloudStorage::instance().ref("uploads/users/profiles/m1/m10");
        co_await ref.putData("old");
        const QString url = co_await ref.getDownloadURL();
        co_await ref.remove();
        co_return url;
    }());

    // The replacement must still write a new link even though removing the old address fails.
    blockingWait(UserModel::instance().updateProfileImage(pictureFile("a.jpg"), gone, "profile"));
    EXPECT_TRUE(spinUntil([&] {
        const QString link = storedMember("m1").value("user_photo_link").toString();
        return !link.isEmpty() && link != gone;
    }));
}

TEST_F(UserWritesTest, GalleryPictureRemovalDeletesTheObjectAndTheSlot) {
    holdMember(memberDocument("m1"));
    putMember(memberDocument("m1"));
    UserModel &model = UserModel::instance();
    blockingWait(model.updateProfileImage(pictureFile("a.jpg"), QString(), "gallery", 2));
    ASSERT_TRUE(
        spinUntil([] { return storedMember("m1").value("user_gallery").toMap().contains("image_2"); }));
    const QString url = storedMember("m1").value("user_gallery").toMap().value("image_2").toString();

    // Removing slot 2 deletes both the stored object and the image_2 key; with no other slots the
    // gallery becomes an empty map.
    blockingWait(model.deleteGalleryImage(url, 2));
    EXPECT_TRUE(spinUntil([] { return storedMember("m1").value("user_gallery").toMap().isEmpty(); }));
    EXPECT_TRUE(storedObjects().isEmpty());
}

TEST_F(UserWritesTest, ProfileImagesListThePhotoThenTheGallery) {
    User user = User::fromDocument(memberDocument("m1"));
    user.userGallery = {{"image_0", "g0"}, {"image_4", "g4"}};
    // The list starts with the photo link, which is empty for this member, then follows with
    // gallery pictures in slot order.
    EXPECT_EQ(UserModel::instance().getUserProfileImages(user), (QStringList{"", "g0", "g4"}));
    // What another program may add: a slot that is no text, keys beyond the nine slots.
    user.userGallery.insert("image_5", qlonglong(5));
    // image_5 holds a number, image_9 is past image_8 and cover is no slot key, so all three are
    // skipped and the list stays the same.
    user.userGallery.insert("image_9", "g9");
    user.userGallery.insert("cover", "c");
    EXPECT_EQ(UserModel::instance().getUserProfileImages(user), (QStringList{"", "g0", "g4"}));
}

TEST_F(UserWritesTest, ProfileFieldsAreWrittenAndTheSaveSaysSo) {
    holdMember(memberDocument("m1"));
    putMember(memberDocument("m1"));
    // saveProfile resolves to true when the write is stored.
    EXPECT_TRUE(blockingWait(UserModel::instance().saveProfile("New bio", "Male", "Pilot", "Sea School")));
    const QVariantMap stored = storedMember("m1");
    EXPECT_EQ(stored.value("user_bio"), "New bio");
    EXPECT_EQ(stored.value("user_gender"), "Male");
    EXPECT_EQ(stored.value("user_job_title"), "Pilot");
    EXPECT_EQ(stored.value("user_school"), "Sea School");
    // After the write the model reads its member again, so user() shows the new bio.
    EXPECT_EQ(UserModel::instance().user().userBio, "New bio") << "the held member is read again";
}

TEST_F(UserWritesTest, AStartedWriteToAMissingMemberReachesTheHook) {
    // The write is started without waiting for it; writing to a member that does not exist fails
    // later, and that failure must reach the uncaught-error hook without creating the document.
    UserModel::instance().updateUserData({{"user_bio", "x"}}, "ghost");
    EXPECT_TRUE(spinUntil([&] { return !uncaughtErrors_.isEmpty(); }));
    EXPECT_FALSE(memberExists("ghost"));
}

TEST_F(UserWritesTest, AReportFlagsTheMember) {
    holdMember(memberDocument("me"));
    putMember(memberDocument("other"));
    // The report writes one FlaggedUsers document naming the target, the reason and the held
    // member as reporter, with a Timestamp, and then sets the target's status.
    blockingWait(UserModel::instance().flagUserProfile("other", "Spam"));

    const auto flags = blockingWait(DocumentDatabase::instance().collection("FlaggedUsers").get());
    ASSERT_EQ(flags.size(), 1);
    EXPECT_EQ(flags.first().data().value("flagged_user_id"), "other");
    EXPECT_EQ(flags.first().data().value("flag_reason"), "Spam");
    EXPECT_EQ(flags.first().data().value("flagged_by_user_id"), "me");
    EXPECT_EQ(flags.first().data().value("timestamp").typeId(), qMetaTypeId<Timestamp>());
    // The status change may land after flagUserProfile returns, so the test polls for it.
    EXPECT_TRUE(spinUntil([] { return storedMember("other").value("user_status") == "flagged"; }));
}

// The location screen stores the device's fixed place at sign-up; a later refresh must not move the
// member far from everyone.
TEST_F(UserWritesTest, TheLocationWriteStoresTheDevicesFixedPlace) {
    QVariantMap document = memberDocument("m1");
    // The member starts at 0,0, so the new place shows up as a change.
    document["user_geo_point"] = GeoFactory().point(0, 0).data();
    holdMember(document);
    putMember(document);
    bool succeeded = false;
    // false selects the device's own place rather than a travel place; the first callback reports
    // failure and the second success, and the expected Bangkok values are what the test platform
    // reports for the device.
    blockingWait(UserModel::instance().updateUserLocation(
        false, [] { FAIL(); }, [&] { succeeded = true; }));
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(storedMember("m1").value("user_country"), "Thailand");
    EXPECT_EQ(storedMember("m1").value("user_locality"), "Bangkok");
    EXPECT_EQ(storedMember("m1").value("user_geo_point"), GeoFactory().point(13.7563, 100.5018).data());
}

// A flow of the member model run while the database refuses every update; what it reported.
struct RefusedFlowCase {
    const char *name;
    // "success" or "failure", as the flow told its caller; `picture` is a file to upload, `slotTwo` the
    // stored picture of the member's gallery slot 2.
    QString (*run)(const QString &picture, const QString &slotTwo);
};

// Maps a flow's boolean outcome to the strings that every case compares.
QString reported(bool succeeded) {
    return succeeded ? "success" : "failure";
}

// Gives flows that fail by throwing the same strings: any std::exception from blockingWait counts
// as failure, and other exception types propagate.
template <typename T> QString completion(QCoro::Task<T> flow) {
    try {
        blockingWait(std::move(flow));
    } catch (const std::exception &) {
        return "failure";
    }
    return "success";
}

class RefusedFlowTest : public UserWritesTest, public ::testing::WithParamInterface<RefusedFlowCase> {};

TEST_P(RefusedFlowTest, ReportsTheRefusedWriteAsAFailure) {
    // Slot 2 points at a real stored object, so GalleryRemoval has something to delete; "other" is
    // a second member for the Report case.
    const QString slotTwo = storeObject("uploads/users/gallery/m1/two.jpg", "two");
    QVariantMap me = memberDocument("m1");
    me["user_gallery"] = QVariantMap{{"image_2", slotTwo}};
    holdMember(me);
    putMember(me);
    putMember(memberDocument("other"));
    // Updates are refused only after seeding, so the set-up writes still succeed.
    refuseUpdates();

    // Every flow must report failure and must not leave the loading flag set.
    EXPECT_EQ(GetParam().run(pictureFile("new.jpg"), slotTwo), "failure");
    EXPECT_FALSE(UserModel::instance().isLoading());
}

INSTANTIATE_TEST_SUITE_P(
    Flows, RefusedFlowTest,
    ::testing::Values(
        RefusedFlowCase{"ProfileSave",
                        [](const QString &, const QString &) {
                            return reported(
                                blockingWait(UserModel::instance().saveProfile("Bio", "Male", "", "")));
                        }},
        RefusedFlowCase{"Location",
                        [](const QString &, const QString &) {
                            bool succeeded = false;
                            bool failed = false;
                            blockingWait(UserModel::instance().updateUserLocation(
                                false, [&] { failed = true; }, [&] { succeeded = true; }));
                            // This counts as success if the success callback ran or the failure
                            // callback did not, so a flow that calls neither is reported as
                            // success and fails the case.
                            return reported(succeeded || !failed);
                        }},
        RefusedFlowCase{"Travel",
                        [](const QString &, const QString &) {
                            bool succeeded = false;
                            // true with an explicit LocationResult stores that travel place
                            // instead of the device's; only the success callback is watched.
                            blockingWait(UserModel::instance().updateUserLocation(
                                true, [] {}, [&] { succeeded = true; },
                                LocationResult{18.7883, 98.9853, "Thailand", "Chiang Mai"}));
                            return reported(succeeded);
                        }},
        RefusedFlowCase{"Pin",
                        [](const QString &, const QString &) {
                            return reported(blockingWait(UserModel::instance().storePIN("123456")));
                        }},
        RefusedFlowCase{"Report",
                        [](const QString &, const QString &) {
                            // These three flows give tasks that throw on failure, so completion is
                            // used instead of reported.
                            return completion(UserModel::instance().flagUserProfile("other", "Spam"));
                        }},
        RefusedFlowCase{"NewPicture",
                        [](const QString &picture, const QString &) {
                            return completion(
                                UserModel::instance().updateProfileImage(picture, QString(), "gallery", 4));
                        }},
        RefusedFlowCase{"GalleryRemoval",
                        [](const QString &, const QString &slotTwo) {
                            return completion(UserModel::instance().deleteGalleryImage(slotTwo, 2));
                        }}),
    vemora::testing::caseName);

TEST_F(UserWritesTest, ARefusedProfileSaveIsRecordedAndSaysSo) {
    holdMember(memberDocument("m1"));
    putMember(memberDocument("m1"));
    refuseUpdates();
    // A refused save resolves to false rather than throwing.
    EXPECT_FALSE(blockingWait(UserModel::instance().saveProfile("New bio", "Male", "", "")));
    // The crash reporter must record the reason "update_profile", and the stored bio must stay as
    // seeded.
    EXPECT_TRUE(spinUntil([this] { return crashReasons().contains("update_profile"); }));
    EXPECT_EQ(storedMember("m1").value("user_bio"), memberDocument("m1").value("user_bio"));
}

TEST_F(UserWritesTest, AReplacementWhoseLinkIsRefusedKeepsTheOldPicture) {
    QVariantMap me = memberDocument("m1");
    // The old photo is a real stored object, so the test can check that it survives.
    me["user_photo_link"] = storeObject("uploads/users/profiles/m1/old.jpg", "old");
    holdMember(me);
    putMember(me);
    // The object list is captured before the attempt and must match afterwards, so the newly
    // uploaded picture must be removed when its link write is refused.
    const QStringList objectsBefore = storedObjects();
    refuseUpdates();

    // The refused link write makes updateProfileImage throw, and both the old link and its bytes
    // stay.
    EXPECT_ANY_THROW(blockingWait(UserModel::instance().updateProfileImage(
        pictureFile("new.jpg"), me.value("user_photo_link").toString(), "profile")));
    EXPECT_EQ(storedMember("m1").value("user_photo_link"), me.value("user_photo_link"));
    EXPECT_EQ(blockingWait(CloudStorage::instance().getData(me.value("user_photo_link").toString())), "old");
    EXPECT_EQ(storedObjects(), objectsBefore) << "the new picture is not kept";
}

// A picture operation on a slot or photo that links to the deployment's kept picture.
struct KeptPictureCase {
    const char *name;
    void (*run)(const QString &kept, const QString &picture);
    // The member field that must change after run, which shows the operation happened even though
    // the kept object stayed.
    const char *field;
};

class KeptPictureTest : public UserWritesTest, public ::testing::WithParamInterface<KeptPictureCase> {};

TEST_P(KeptPictureTest, TheKeptPictureStaysInTheStore) {
    const QString kept = storeObject("uploads/defaults/kept.jpg", "kept");
    // The kept address is published before the model acts, so the model can recognise links to it.
    environment_.set("VEMORA_KEPT_PICTURE_URL", kept.toUtf8());
    QVariantMap me = memberDocument("m1");
    // Both the photo and gallery slot 1 link to the kept picture, so each operation meets it.
    me["user_photo_link"] = kept;
    me["user_gallery"] = QVariantMap{{"image_1", kept}};
    holdMember(me);
    putMember(me);

    GetParam().run(kept, pictureFile("new.jpg"));

    // The field must differ from its seeded value, and the kept object must still hold its bytes.
    EXPECT_NE(storedMember("m1").value(GetParam().field), me.value(GetParam().field));
    EXPECT_EQ(blockingWait(CloudStorage::instance().getData(kept)), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Operations, KeptPictureTest,
    ::testing::Values(KeptPictureCase{"PhotoReplaced",
                                      [](const QString &kept, const QString &picture) {
                                          blockingWait(UserModel::instance().updateProfileImage(picture, kept,
                                                                                                "profile"));
                                      },
                                      "user_photo_link"},
                      KeptPictureCase{"GalleryPictureReplaced",
                                      [](const QString &kept, const QString &picture) {
                                          blockingWait(UserModel::instance().updateProfileImage(
                                              picture, kept, "gallery", 1));
                                      },
                                      "user_gallery"},
                      KeptPictureCase{"GalleryPictureDeleted",
                                      [](const QString &kept, const QString &) {
                                          blockingWait(UserModel::instance().deleteGalleryImage(kept, 1));
                                      },
                                      "user_gallery"}),
    vemora::testing::caseName);

TEST_F(UserWritesTest, AGalleryPictureAlreadyGoneStillEmptiesItsSlot) {
    const QString gone = storeObject("uploads/users/gallery/m1/gone.jpg", "gone");
    // The object is deleted first, so slot 5 links to nothing.
    blockingWait(CloudStorage::instance().refFromURL(gone).remove());
    QVariantMap me = memberDocument("m1");
    // Slot 6 holds a file URL that is not in the object store, and it must survive untouched.
    me["user_gallery"] = QVariantMap{{"image_5", gone}, {"image_6", "file:///kept/six.jpg"}};
    holdMember(me);
    putMember(me);

    blockingWait(UserModel::instance().deleteGalleryImage(gone, 5));

    // The failed object removal must not stop the slot from being cleared, so only image_6
    // remains.
    EXPECT_EQ(storedMember("m1").value("user_gallery").toMap(),
              (QVariantMap{{"image_6", "file:///kept/six.jpg"}}));
}

TEST_F(UserWritesTest, TheGenderConditionFollowsShowMe) {
    // Stores three members whose ids are the lower-case genders and whose user_gender is
    // capitalised.
    for (const char *gender : {"Male", "Female", "Transgender"}) {
        QVariantMap member = memberDocument(QString(gender).toLower());
        member["user_gender"] = gender;
        putMember(member);
    }
    // Each case pairs the held member's user_show_me with the ids the query must return;
    // "everyone" and a missing setting both return all three.
    const QList<std::pair<QVariant, QStringList>> cases{
        {"male", {"male"}},
        {"female", {"female"}},
        {"transgender", {"transgender"}},
        {"everyone", {"female", "male", "transgender"}},
        {QVariant(), {"female", "male", "transgender"}},
    };
    for (const auto &[showMe, expected] : cases) {
        QVariantMap me = memberDocument("me");
        QVariantMap settings = me["user_settings"].toMap();
        // For the null QVariant case the key is removed instead of stored.
        if (showMe.isValid())
            settings["user_show_me"] = showMe;
        else
            settings.remove("user_show_me");
        me["user_settings"] = settings;
        // Only the held member changes per case; "me" is never stored, so it never appears in the
        // results.
        holdMember(me);
        const Query query =
            UserModel::instance().filterUserGender(DocumentDatabase::instance().collection("Users"));
        QStringList ids;
        for (const DocumentSnapshot &found : blockingWait(query.get()))
            ids.append(found.id());
        EXPECT_EQ(ids, expected) << showMe.toString().toStdString();
    }
}

TEST(UserAge, CountsTheNewYearFromTheBirthdayOn) {
    const QDate today = QDate::currentDate();
    // Exactly 30 years ago gives 30; one day or one month later gives 29 because the birthday has
    // not yet come this year.
    EXPECT_EQ(UserModel::calculateUserAge(today.addYears(-30)), 30);
    EXPECT_EQ(UserModel::calculateUserAge(today.addYears(-30).addDays(1)), 29);
    EXPECT_EQ(UserModel::calculateUserAge(today.addYears(-30).addMonths(1)), 29);
    // One day earlier gives 30, and 18 years less one day gives 17.
    EXPECT_EQ(UserModel::calculateUserAge(today.addYears(-30).addDays(-1)), 30);
    EXPECT_EQ(UserModel::calculateUserAge(today.addYears(-18).addDays(1)), 17);
}

TEST_F(UserWritesTest, TheSearchDistanceIsCappedByTheFreeMaximum) {
    for (const auto &[distance, stored] :
         QList<std::pair<QVariant, double>>{{80.0, 50.0}, {qlonglong(80), 50.0}, {30.0, 30.0}}) {
        QVariantMap member = memberDocument("m1");
        QVariantMap settings = member["user_settings"].toMap();
        settings["user_max_distance"] = distance;
        member["user_settings"] = settings;
        putMember(member);
        holdMember(member);
        // checkUserMaxDistance returns no task, so the write is waited for by spinning 100 with a
        // predicate that never holds.
        UserModel::instance().checkUserMaxDistance();
        spinUntil([] { return false; }, 100);
        const QVariant now = storedMember("m1").value("user_settings").toMap().value("user_max_distance");
        EXPECT_EQ(now.toDouble(), stored);
        // The type is checked only where the cap applied, since that is where the model wrote a
        // new value.
        if (distance.toDouble() > stored) {
            EXPECT_EQ(now.typeId(), QMetaType::Double);
        }
        // The held copy keeps its original value, including the integer type in the qlonglong
        // case, because the check writes only to the store.
        EXPECT_EQ(UserModel::instance().user().userSettings->value("user_max_distance"), distance)
            << "the held record keeps its value";
    }
    // A held member without user_settings makes the check throw at once.
    QVariantMap noSettings = memberDocument("m1");
    noSettings.remove("user_settings");
    holdMember(noSettings);
    EXPECT_ANY_THROW(UserModel::instance().checkUserMaxDistance());
}

} // namespace
