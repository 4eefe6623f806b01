/*
 * Tests drive the account deletion page against the local cloud backend. They seed the signed-in
 * member "me" with pictures, relation documents, matches, chats and referral points, open the
 * deletion screen as the only page, and then check that only the other members' data is left and
 * the sign-in page shows. Helpers in the anonymous namespace read the backend's store directly to
 * see its state at a given moment, while `ids` reads through the program's own database client.
 * One parameterized suite varies the member's picture links. Another refuses one kind of delete
 * call until a shared flag is cleared, then taps the retry button and expects the same end state
 * as a clean run.
 */
#include "app/api/blocked_users_api.h"
#include "app/api/dislikes_api.h"
#include "app/api/likes_api.h"
#include "app/api/matches_api.h"
#include "app/api/messages_api.h"
#include "app/api/notifications_api.h"
#include "app/api/points_api.h"
#include "app/api/visits_api.h"
#include "app/platform/cloud_app.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/delete_account_screen.h"
#include "app/screens/sign_in_screen.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "host/services/cloud_backend.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QDirIterator>
#include <QLabel>
#include <QUrl>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// A kind of relation document between two members, named here "from-to".
struct RelationKind {
    const char *collection;
    const char *fromKey;
    const char *toKey;
    // Whether the deletion removes those made to the member as well as those the member made.
    bool bothWays;
};

// Each relation document's id is "from-to". For kinds with `bothWays`, `giveMeEverything` adds a
// third relation with "me" as the receiver. For Likes that gives me-anna, anna-ben and ben-me; for
// Visits it gives only me-anna and anna-ben. After the deletion every collection must hold exactly
// "anna-ben".
const RelationKind kRelationKinds[] = {
    {LikesApi::kCollection, LikesApi::kLikedByUserId, LikesApi::kLikedUserId, true},
    {DislikesApi::kCollection, DislikesApi::kDislikedByUserId, DislikesApi::kDislikedUserId, true},
    {VisitsApi::kCollection, VisitsApi::kVisitedByUserId, VisitsApi::kVisitedUserId, false},
    {NotificationsApi::kCollection, NotificationsApi::kSenderId, NotificationsApi::kReceiverId, true},
    {BlockedUsersApi::kCollection, BlockedUsersApi::kBlockedByUserId, BlockedUsersApi::kBlockedUserId, false},
};

// The object store's folders named after the member, as paths below the store's folder.
QStringList storageFoldersOf(const QString &userId) {
    // `cleanPath` drops any trailing separator, so `mid(folder.size() + 1)` cuts off exactly the
    // folder and one slash. For example, "/s/uploads/users/gallery/me" under "/s" becomes
    // "uploads/users/gallery/me".
    const QString folder = QDir::cleanPath(QUrl(CloudApp::storageAddress()).toLocalFile());
    QStringList found;
    // Directories are searched at every depth, so a match is found wherever the member's folder
    // sits: under profiles, gallery or messages. A folder left empty after its objects are deleted
    // still counts.
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == userId)
            found.append(path.mid(folder.size() + 1));
    }
    return found;
}

// Documents get fixed, repeatable times: a constant base plus `seconds`, with no nanoseconds.
QVariant at(qint64 seconds) {
    return QVariant::fromValue(Timestamp{1700000000 + seconds, 0});
}

// How many documents `collectionPath` holds at this moment, read from the store itself without waiting.
std::size_t documentsNow(const char *collectionPath) {
    // The query sets only the collection, so every document in it is counted.
    return openDocuments(CloudBackend::instance().location())
        ->query({.collection = backend::CollectionPath::parse(collectionPath)})
        .size();
}

// Whether the document at `path` is, at this moment, a message in the member's copies of a chat with a
// picture the member sent.
bool isMyPictureMessage(const QString &path) {
    // Only the member's own copies qualify, so a refusal never touches the other member's copy of
    // the same chat.
    if (!path.startsWith("Messages/me/"))
        return false;
    const backend::Map data = openDocuments(CloudBackend::instance().location())
                                  ->get(backend::DocumentPath::parse(path.toStdString()))
                                  .data;
    // A missing key gives an empty Value, so the comparisons below come out false instead of
    // failing.
    const auto field = [&](const char *key) {
        const auto found = data.find(key);
        return found == data.end() ? backend::Value() : found->second;
    };
    // Both fields must match. This leaves out the text message and the picture the other member
    // sent, which also sit under Messages/me/.
    return field("message_type") == backend::Value("image") && field("user_id") == backend::Value("me");
}

void put(const QString &path, const QVariantMap &data) {
    blockingWait(DocumentDatabase::instance().doc(path).set(data));
}

// These are the five lines the deletion logs, in their expected order. Because `sequenceLines`
// keeps only these lines, comparing it to this list checks the order and also that no line is
// logged twice.
const QStringList kSequenceLines{"Profile images -> deleted...", "Matches -> deleted...",
                                 "Conversations -> deleted...", "Profile account -> deleted...",
                                 "All deleted..."};

class AccountDeletionTest : public AccountRemovalTest {
protected:
    void SetUp() override {
        AccountRemovalTest::SetUp();
        // The kept picture's download address goes into the environment before any screen opens.
        // The fixture's TearDown unsets it again.
        keptPicture_ = storePicture("uploads/defaults/kept.jpg");
        qputenv("VEMORA_KEPT_PICTURE_URL", keptPicture_.toUtf8());
        // Another member's photo is stored so the tests can show that the deletion leaves other
        // members' objects alone.
        storePicture("uploads/users/profiles/anna/photo.jpg");
    }

    // The member "me" with a photo, two gallery pictures and an empty gallery link, and every kind of
    // relation with the others; anna and ben have the same relations between them.
    void giveMeEverything() {
        // The empty "image_2" link must be passed over without making the deletion fail.
        holdMe(storePicture("uploads/users/profiles/me/photo.jpg"),
               {{"image_0", storePicture("uploads/users/gallery/me/0.jpg")},
                {"image_1", storePicture("uploads/users/gallery/me/1.jpg")},
                {"image_2", ""}});
        for (const RelationKind &kind : kRelationKinds) {
            relate(kind, "me", "anna");
            relate(kind, "anna", "ben");
            if (kind.bothWays)
                relate(kind, "ben", "me");
        }
        // Each match is stored under both members. Only the two pairs that include "me" should
        // disappear.
        for (const auto &[owner, other] :
             {std::pair{"me", "anna"}, {"anna", "me"}, {"anna", "ben"}, {"ben", "anna"}})
            put(QString("%1/%2/%3/%4").arg(MatchesApi::kConnections, owner, MatchesApi::kMatches, other),
                {{"timestamp", at(1)}});
        send("me", "anna", "text", "Hi");
        // Both image messages point at stored objects. The member's own upload must go, while the
        // picture sent by the other member must stay.
        send("me", "anna", "image", "", storePicture("uploads/messages/me/1.jpg"));
        send("anna", "me", "image", "", storePicture("uploads/messages/anna/1.jpg"));
        send("anna", "ben", "text", "Hello");
        // Points get generated ids, so the later checks count them instead of naming them.
        for (const char *owner : {"me", "anna"})
            blockingWait(
                DocumentDatabase::instance()
                    .collection(QString("%1/%2/%3").arg(PointsApi::kReferrals, owner, PointsApi::kPoints))
                    .add({{PointsApi::kPointAmount, qlonglong(10)}}));
    }

    static void relate(const RelationKind &kind, const QString &from, const QString &to) {
        // The document id is "from-to". This is why the expected survivor of each kind is
        // "anna-ben".
        put(QString("%1/%2-%3").arg(kind.collection, from, to),
            {{kind.fromKey, from}, {kind.toKey, to}, {"timestamp", at(2)}});
    }

    // Both copies of one message, as the chat page stores it.
    static void send(const QString &from, const QString &to, const QString &type, const QString &text,
                     const QString &imgLink = {}) {
        MessagesApi api;
        blockingWait(api.saveMessage(from, imgLink, true, to, from, text, type, to, ""));
        blockingWait(api.saveMessage(from, imgLink, false, from, to, text, type, from, ""));
    }

    // Nothing of "me" is left, all of anna's and ben's is (the picture anna sent me too: only her own
    // program deletes what she uploaded), and the member is signed out on the sign-in page.
    void expectOnlyTheOthersLeft() {
        // An ASSERT inside a void helper returns only from the helper, not from the test. The
        // caller goes on to its own checks.
        ASSERT_TRUE(onlyPageBecomes<SignInScreen>());
        // `ids` sorts its result, so these comparisons do not depend on the order the store
        // returns.
        EXPECT_EQ(ids("Users"), (QStringList{"anna", "ben"}));
        QStringList pictures = storedObjects();
        pictures.sort();
        EXPECT_EQ(pictures, (QStringList{"uploads/defaults/kept.jpg", "uploads/messages/anna/1.jpg",
                                         "uploads/users/profiles/anna/photo.jpg"}));
        EXPECT_EQ(storageFoldersOf("me"), QStringList());
        for (const RelationKind &kind : kRelationKinds)
            EXPECT_EQ(ids(kind.collection), QStringList{"anna-ben"}) << kind.collection;
        EXPECT_TRUE(ids("Connections/me/Matches").isEmpty());
        EXPECT_EQ(ids("Connections/anna/Matches"), QStringList{"ben"});
        EXPECT_EQ(ids("Connections/ben/Matches"), QStringList{"anna"});
        EXPECT_TRUE(ids("Connections/me/Conversations").isEmpty());
        EXPECT_EQ(ids("Connections/anna/Conversations"), QStringList{"ben"});
        EXPECT_TRUE(ids("Messages/me/anna").isEmpty());
        EXPECT_TRUE(ids("Messages/anna/me").isEmpty());
        EXPECT_EQ(ids("Messages/anna/ben").size(), 1);
        EXPECT_EQ(ids("Messages/ben/anna").size(), 1);
        EXPECT_TRUE(ids("Referrals/me/points").isEmpty());
        EXPECT_EQ(ids("Referrals/anna/points").size(), 1);
        // The stored login is polled for because it is cleared only when the sign-out call
        // finishes, which can be after the page change.
        EXPECT_TRUE(spinUntil([] { return !preferenceText("userLogin"); }));
    }

    // The deletion's own lines, in the order they came.
    QStringList sequenceLines() const {
        QStringList lines;
        for (const QString &line : log_.lines()) {
            if (kSequenceLines.contains(line))
                lines.append(line);
        }
        return lines;
    }

    QString keptPicture_;
};

TEST_F(AccountDeletionTest, RemovesTheMembersDocumentsAndPicturesThenSignsOut) {
    giveMeEverything();
    // Enough likes that deleting them outlasts the rest of the sequence unless it waits for them.
    for (int i = 0; i < 40; ++i)
        relate(kRelationKinds[0], "me", QString("fan%1").arg(i));
    QList<std::size_t> leftAtSignOut;
    // The watcher runs when the sign-out call reaches the auth channel, before the service answers
    // it. It records each kind's count at that moment.
    watchCalls(channels::kAuth, [&](const engine::MethodCall &call) {
        if (call.method != cloud::method::kSignOut)
            return;
        for (const RelationKind &kind : kRelationKinds)
            leftAtSignOut.append(documentsNow(kind.collection));
    });

    openAsOnlyPage(new DeleteAccountScreen);

    expectOnlyTheOthersLeft();
    // Only anna's and ben's relation of each kind was there when the sign-out began.
    EXPECT_EQ(leftAtSignOut, QList<std::size_t>(std::size(kRelationKinds), 1));
    EXPECT_EQ(sequenceLines(), kSequenceLines);
    EXPECT_EQ(log_.count("signOut() -> success"), 1);
    // On failure, the collected errors are printed one per line.
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

// The member's picture links, as the profile holds them.
struct PictureCase {
    const char *name;
    bool photoIsTheKeptPicture;
    int storedGalleryPictures;
    QStringList otherGalleryLinks;
};

class ProfilePicturesTest : public AccountDeletionTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(ProfilePicturesTest, EveryStoredPictureOfTheMemberGoesButTheKeptOne) {
    const PictureCase &pictures = GetParam();
    QVariantMap gallery;
    // Stored gallery pictures take keys image_0 up to image_(n-1).
    for (int i = 0; i < pictures.storedGalleryPictures; ++i)
        gallery.insert(QString("image_%1").arg(i),
                       storePicture(QString("uploads/users/gallery/me/%1.jpg").arg(i)));
    // Each extra link's key comes from the gallery's current size. For EmptyAndForeignLinks, the
    // stored picture is image_0, "" becomes image_1 and the outside address becomes image_2.
    for (const QString &link : pictures.otherGalleryLinks)
        gallery.insert(QString("image_%1").arg(gallery.size()), link);
    // When the photo is the kept picture, the deletion must skip it. That is why kept.jpg is
    // expected to remain in every case.
    holdMe(pictures.photoIsTheKeptPicture ? keptPicture_
                                          : storePicture("uploads/users/profiles/me/photo.jpg"),
           gallery);

    openAsOnlyPage(new DeleteAccountScreen);

    // Without matches or conversations those steps only log.
    ASSERT_TRUE(onlyPageBecomes<SignInScreen>());
    QStringList left = storedObjects();
    left.sort();
    // Only the two objects stored in SetUp may be left.
    EXPECT_EQ(left, (QStringList{"uploads/defaults/kept.jpg", "uploads/users/profiles/anna/photo.jpg"}));
    EXPECT_EQ(storageFoldersOf("me"), QStringList());
    EXPECT_FALSE(memberExists("me"));
    EXPECT_EQ(sequenceLines(), kSequenceLines);
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfilePicturesTest,
                         ::testing::Values(PictureCase{"PhotoAndGallery", false, 2, {}},
                                           PictureCase{"PhotoIsTheKeptPicture", true, 2, {}},
                                           PictureCase{"EmptyGallery", false, 0, {}},
                                           PictureCase{"EmptyAndForeignLinks",
                                                       false,
                                                       1,
                                                       {"", "https://pictures.example/mia.jpg"}}),
                         vemora::testing::caseName);

// A call the deletion makes that the services refuse until the test lets them through.
struct FailureCase {
    const char *name;
    const char *channel;
    // `refused` picks the delete call to refuse from that call's arguments.
    std::function<bool(const QVariantMap &arguments)> refused;
};

class DeletionFailureTest : public AccountDeletionTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    // Taps the button that shows `text`.
    static void tapButtonShowing(const QString &text) {
        // The first visible label with exactly this text wins, and its parent widget is tapped as
        // the button.
        for (QLabel *label : top()->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text) {
                tap(label->parentWidget());
                return;
            }
        }
        // FAIL records the failure and returns from this helper only.
        FAIL() << "no button shows " << text.toStdString();
    }
};

TEST_P(DeletionFailureTest, TheFailureIsShownWithARetryThatFinishesTheJob) {
    giveMeEverything();
    // The flag is shared so that the handler already installed on the channel sees it being
    // cleared before the retry.
    auto refusing = std::make_shared<bool>(true);
    divertCalls(
        GetParam().channel,
        [refusing, refused = GetParam().refused](const engine::MethodCall &call) {
            // `*refusing` is checked first, so once it is cleared `refused` is no longer called.
            // Calls other than delete go to the service unchanged.
            return *refusing && call.method == cloud::method::kDelete && refused(call.arguments.toMap());
        },
        [](const engine::MethodCall &, engine::MethodResult result) {
            // The refused call gets an error answer and never reaches the service.
            result.error("unavailable", "refused by the test");
        });

    openAsOnlyPage(new DeleteAccountScreen);

    ASSERT_TRUE(spinUntil([] { return visibleTexts(top()).contains("Try again"); }));
    EXPECT_EQ(visibleTexts(top()),
              (QStringList{"Your account could not be deleted completely.", "Try again"}));
    EXPECT_TRUE(onlyPageIs<DeleteAccountScreen>());
    // In every case the member document is still there, so a refusal at any of these steps stops
    // the sequence before the member document is removed.
    EXPECT_TRUE(memberExists("me"));
    EXPECT_EQ(preferenceText("userLogin"), "+66800000000");
    // The refusal must reach the error collector.
    EXPECT_FALSE(uncaughtErrors_.isEmpty());
    EXPECT_FALSE(log_.lines().contains("All deleted..."));

    *refusing = false;
    tapButtonShowing("Try again");

    expectOnlyTheOthersLeft();
    // The final line is logged once, only by the successful retry.
    EXPECT_EQ(log_.count("All deleted..."), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DeletionFailureTest,
    ::testing::Values(
        FailureCase{"AGalleryPicture", channels::kStorage,
                    [](const QVariantMap &arguments) {
                        return arguments.value(cloud::key::kUrl).toString().contains("/gallery/");
                    }},
        FailureCase{"ALike", channels::kDocumentDatabase,
                    [](const QVariantMap &arguments) {
                        return arguments.value(cloud::key::kPath).toString().startsWith("Likes/");
                    }},
        // Its picture is gone by then, which the retry must pass over.
        FailureCase{"AChatPicturesMessage", channels::kDocumentDatabase,
                    [](const QVariantMap &arguments) {
                        // The predicate runs before the service handles the delete, so the message
                        // document can still be read at that point.
                        return isMyPictureMessage(arguments.value(cloud::key::kPath).toString());
                    }},
        FailureCase{
            "TheMemberDocument", channels::kDocumentDatabase,
            [](const QVariantMap &arguments) { return arguments.value(cloud::key::kPath) == "Users/me"; }}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
