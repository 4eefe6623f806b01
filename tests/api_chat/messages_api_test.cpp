/*
 * Exercises MessagesApi and ConversationsApi against the fixture's document database and storage.
 * Every message lives in two copies, Messages/<owner>/<peer>, one for each side. Each save also
 * rewrites that owner's conversation row under Connections/<owner>/Conversations/<peer>. The tests
 * check both writes, what a failing write in either place does, and that live queries give the
 * newest first. The deleteChat tests check which copies, rows and stored pictures go, depending on
 * isDoubleDel and on the link a picture message holds. SetUp stores three members and holds "me",
 * so every api_ call acts for her.
 */
#include "app/api/conversations_api.h"
#include "app/api/messages_api.h"

#include "app/platform/cloud_app.h"
#include "app/platform/cloud_storage.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "common/cloud_protocol.h"
#include "tests/api_chat/chat_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

using vemora::testing::PrintTo;

using vemora::testing::ApiChatTest;
using vemora::testing::blockingWait;
using vemora::testing::memberDocument;
using vemora::testing::spinUntil;

// The fields of a stored member that send() copies into a conversation row as the peer's name and
// photo.
struct Member {
    QString id;
    QString fullname;
    QString photoLink;
};

// The id "me" is the one SetUp holds, so the bare "me" strings in the tests name this same member.
const Member kMe{"me", "Mia Chan", "https://pictures.example/mia.jpg"};
const Member kAnna{"anna", "Anna Lee", "https://pictures.example/anna.jpg"};
const Member kBen{"ben", "Ben Park", "https://pictures.example/ben.jpg"};

// The row that owner sees about peer in her chat list, e.g. rowPath("me", "anna") gives
// "Connections/me/Conversations/anna".
QString rowPath(const QString &ownerId, const QString &peerId) {
    return "Connections/" + ownerId + "/Conversations/" + peerId;
}

// Owner's copy of the chat with peer; one message is stored once in "Messages/me/anna" and once in
// "Messages/anna/me".
QString copyPath(const QString &ownerId, const QString &peerId) {
    return "Messages/" + ownerId + "/" + peerId;
}

// Keeps the order the messages came in, so comparing the result to a list also checks how the
// query sorted them.
QStringList texts(const QList<DocumentSnapshot> &messages) {
    QStringList found;
    for (const DocumentSnapshot &message : messages)
        found.append(message.data().value("message_text").toString());
    return found;
}

// A picture uploaded by `sender`; gives its download address.
QString upload(const QString &sender, const QString &name) {
    // The path puts the picture in the sender's own folder, and that is how the deleteChat tests
    // tell the member's pictures from the peer's.
    const StorageReference picture = CloudStorage::instance().ref("uploads/messages/" + sender + "/" + name);
    // The upload has to finish before its download address is asked for.
    blockingWait(picture.putData("jpeg bytes"));
    return blockingWait(picture.getDownloadURL());
}

class MessagesApiTest : public ApiChatTest {
protected:
    // Stores all three members, each with the name and photo that rows will repeat, but holds only
    // kMe as the signed-in member.
    void SetUp() override {
        ApiChatTest::SetUp();
        for (const Member &member : {kMe, kAnna, kBen}) {
            QVariantMap document = memberDocument(member.id);
            document.insert("user_fullname", member.fullname);
            document.insert("user_photo_link", member.photoLink);
            putMember(document);
            if (member.id == kMe.id)
                holdMember(document);
        }
    }

    // Both copies, as the chat screen stores one message: the sender's copy read, the receiver's not.
    void send(const Member &from, const Member &to, const QString &type, const QString &text,
              const QString &imgLink = {}) {
        // Judging by what the tests read back, the fifth argument owns the copy and the row
        // written and the fourth is the peer. This call writes the sender's copy and her row about
        // the receiver, marked read and carrying the receiver's name and photo.
        blockingWait(
            api_.saveMessage(from.id, imgLink, true, to.id, from.id, text, type, to.fullname, to.photoLink));
        // The mirrored call writes the receiver's copy and her row about the sender, unread and
        // carrying the sender's name and photo.
        blockingWait(api_.saveMessage(from.id, imgLink, false, from.id, to.id, text, type, from.fullname,
                                      from.photoLink));
    }

    static bool rowExists(const QString &ownerId, const QString &peerId) {
        return document(rowPath(ownerId, peerId)).exists();
    }

    // The predicate is never true, so this always waits out the whole timeout, letting late
    // asynchronous writes land before a check that something is still there.
    static void settle() {
        spinUntil([] { return false; }, 150);
    }

    MessagesApi api_;
};

// Two sends, one each way, must leave the same two messages in both copies, and each member's row
// must describe the last message.
TEST_F(MessagesApiTest, EachMessageIsStoredInBothCopiesAndRewritesBothRows) {
    send(kMe, kAnna, "text", "Hello");
    const QString picture = upload(kAnna.id, "anna1");
    send(kAnna, kMe, "image", "", picture);

    for (const QString &copy : {copyPath(kMe.id, kAnna.id), copyPath(kAnna.id, kMe.id)}) {
        SCOPED_TRACE(copy.toStdString());
        const QList<DocumentSnapshot> messages = documents(copy);
        ASSERT_EQ(messages.size(), 2);
        QList<QVariantMap> stored;
        for (const DocumentSnapshot &message : messages) {
            // Stored under generated ids of 20 characters, not under ids chosen by the test.
            EXPECT_EQ(message.id().size(), 20);
            QVariantMap data = message.data();
            // The server timestamp differs on every write, so only its type is checked, and it is
            // taken out before the rest is compared.
            EXPECT_EQ(data.take("timestamp").metaType(), QMetaType::fromType<Timestamp>());
            stored.append(data);
        }
        const QVariantMap text{
            {"user_id", "me"}, {"message_type", "text"}, {"message_text", "Hello"}, {"message_img_link", ""}};
        const QVariantMap image{{"user_id", "anna"},
                                {"message_type", "image"},
                                {"message_text", ""},
                                {"message_img_link", picture}};
        // Uses contains rather than position, because this test does not check the order of the
        // copy's documents.
        EXPECT_TRUE(stored.contains(text));
        EXPECT_TRUE(stored.contains(image));
    }

    struct Row {
        QString owner;
        Member peer;
        bool read;
    };
    // The picture came last: Anna's row about me is read, mine about her is not.
    for (const Row &row : {Row{kMe.id, kAnna, false}, Row{kAnna.id, kMe, true}}) {
        // Each row names the peer with that peer's name and photo and holds the last message's
        // type and text; the image had empty text, so last_message is empty.
        QVariantMap data = document(rowPath(row.owner, row.peer.id)).data();
        EXPECT_EQ(data.take("timestamp").metaType(), QMetaType::fromType<Timestamp>());
        EXPECT_EQ(data, (QVariantMap{{"user_id", row.peer.id},
                                     {"user_photo_link", row.peer.photoLink},
                                     {"user_fullname", row.peer.fullname},
                                     {"message_type", "image"},
                                     {"last_message", ""},
                                     {"message_read", row.read}}))
            << row.owner.toStdString();
    }
    // Two sends of two saveMessage calls each write four rows, and each write logs this exact line
    // once.
    EXPECT_EQ(log_.count("saveConversation() -> succes"), 4);
}

TEST_F(MessagesApiTest, AFailedMessageWriteFailsTheSaveAndLeavesTheRow) {
    // Refuses only the message add, which leaves the row write as the thing to observe.
    refuseDatabaseCalls([](const QString &method, const QString &path) {
        return method == vemora::cloud::method::kAdd && path.startsWith("Messages/");
    });
    EXPECT_ANY_THROW(
        blockingWait(api_.saveMessage("me", "", true, "anna", "me", "Hi", "text", "Anna Lee", "")));
    // The row is not written either, because saveMessage fails on the message before it reaches
    // the row.
    EXPECT_FALSE(rowExists("me", "anna"));
}

TEST_F(MessagesApiTest, AFailedRowWriteIsLoggedAndTheMessageStays) {
    // Refuses only row writes; the message add still goes through.
    refuseDatabaseCalls([](const QString &method, const QString &path) {
        return method == vemora::cloud::method::kSet && path.startsWith("Connections/");
    });
    // No throw: a failed row write ends in a log line, not in a failed save.
    blockingWait(api_.saveMessage("me", "", true, "anna", "me", "Hi", "text", "Anna Lee", ""));
    EXPECT_EQ(texts(documents(copyPath("me", "anna"))), QStringList({"Hi"}));
    EXPECT_FALSE(rowExists("me", "anna"));
    EXPECT_EQ(log_.startingWith("saveConversation() -> error: permission-denied").size(), 1);
}

TEST_F(MessagesApiTest, LiveQueriesGiveMessagesAndRowsNewestFirst) {
    QList<DocumentSnapshot> messages;
    QList<DocumentSnapshot> rows;
    // Any stream error fails the test, since the streams report only through these callbacks.
    const auto onError = [](const engine::PlatformException &error) { ADD_FAILURE() << error.what(); };
    const engine::EventSubscription messageStream =
        api_.getMessages("anna").snapshots([&](const QList<DocumentSnapshot> &r) { messages = r; }, onError);
    const engine::EventSubscription rowStream = ConversationsApi().getConversations().snapshots(
        [&](const QList<DocumentSnapshot> &r) { rows = r; }, onError);

    send(kMe, kAnna, "text", "one");
    // Waits between sends so each message gets a later timestamp than the one before it.
    settle();
    send(kAnna, kMe, "text", "two");
    settle();
    // Ben's message goes only into the chats with Ben, so it must not reach the stream for Anna,
    // but it does bring Ben's row to the top of the member's list.
    send(kBen, kMe, "text", "from Ben");

    // The stream for Anna holds both directions of that chat, latest first: "two" was sent after
    // "one".
    EXPECT_TRUE(spinUntil([&] {
        return texts(messages) == QStringList({"two", "one"});
    })) << texts(messages).join(",").toStdString();
    // Two rows, with Ben's first because his message came last.
    EXPECT_TRUE(spinUntil(
        [&] { return rows.size() == 2 && rows.first().id() == "ben" && rows.last().id() == "anna"; }));
}

// The member sends a text and a picture, and the peer sends a picture back. With or without
// isDoubleDel, deleteChat must remove the picture the member uploaded and nothing the peer
// uploaded.
TEST_F(MessagesApiTest, DeleteChatRemovesThePicturesTheMemberSentAndNoneOfThePeers) {
    struct Case {
        Member peer;
        bool isDoubleDel;
    };
    for (const Case &c : {Case{kAnna, false}, Case{kBen, true}}) {
        SCOPED_TRACE(c.isDoubleDel ? "both copies" : "the member's copy");
        // The names carry the peer's id so the second case's uploads do not overwrite the first's.
        const QString mine = upload(kMe.id, "me-to-" + c.peer.id);
        const QString theirs = upload(c.peer.id, c.peer.id + "-to-me");
        send(kMe, c.peer, "text", "Hi");
        send(kMe, c.peer, "image", "", mine);
        send(c.peer, kMe, "image", "", theirs);

        blockingWait(api_.deleteChat(c.peer.id, c.isDoubleDel));

        EXPECT_TRUE(documents(copyPath(kMe.id, c.peer.id)).isEmpty());
        // Each case sent three messages, so without isDoubleDel all three stay in the peer's copy.
        EXPECT_EQ(documents(copyPath(c.peer.id, kMe.id)).size(), c.isDoubleDel ? 0 : 3)
            << "without isDoubleDel the peer's copy still names the member's deleted picture";
        EXPECT_FALSE(storedObjects().contains("uploads/messages/me/me-to-" + c.peer.id));
        EXPECT_TRUE(storedObjects().contains("uploads/messages/" + c.peer.id + "/" + c.peer.id + "-to-me"))
            << "the peer uploaded it: only the peer's program deletes it";
        // The member's row goes away asynchronously, so the test waits for it.
        EXPECT_TRUE(spinUntil([&] { return !rowExists(kMe.id, c.peer.id); }));
        // Waits out pending writes so that a late removal of the peer's row would show up here.
        settle();
        EXPECT_TRUE(rowExists(c.peer.id, kMe.id)) << "the peer's row stays";
    }
}

// A link that the peer plants in picture messages that name the member as their sender, in both copies
// of their chat. The folder `outside` lies beyond the cloud folder and holds "secret.jpg".
struct PlantedLinkCase {
    // Used by caseName to name each instantiated test.
    const char *name;
    std::function<QString(const QString &outside)> link;
};

// The storage address read as a local folder, so a case can create a folder and a link inside the
// store on disk.
QString storageFolder() {
    return QDir::cleanPath(QUrl(CloudApp::storageAddress()).toLocalFile());
}

// Each link points somewhere other than a picture the member uploaded into her own messages
// folder, so deleting the chat must remove none of them.
const PlantedLinkCase kPlantedLinks[] = {
    {"MembersProfilePhoto",
     [](const QString &) {
         // The member's own profile photo: it is hers, but it is not in her messages folder.
         const StorageReference photo = CloudStorage::instance().ref("uploads/users/profiles/me/photo.jpg");
         blockingWait(photo.putData("jpeg bytes"));
         return blockingWait(photo.getDownloadURL());
     }},
    {"PeersChatPicture", [](const QString &) { return upload(kAnna.id, "anna1"); }},
    {"FolderOfAMemberWhoseIdStartsLikeTheMembers", [](const QString &) { return upload("mex", "1"); }},
    {"ClimbingOutOfTheMembersFolder",
     [](const QString &) {
         upload(kAnna.id, "anna1");
         // The encoded ".." climbs from the member's folder into Anna's, where the picture
         // uploaded above lies.
         return CloudApp::storageAddress() + "uploads/messages/me/%2E%2E/anna/anna1";
     }},
    {"FolderLinkedOutOfTheStore",
     [](const QString &outside) {
         // Makes the member's messages folder exist on disk so a symbolic link can be placed
         // inside it.
         QDir().mkpath(storageFolder() + "/uploads/messages/me");
         // The link "linked" inside the member's folder points at the folder outside the store, so
         // the path looks like hers but leads out of it.
         QFile::link(outside, storageFolder() + "/uploads/messages/me/linked");
         return CloudApp::storageAddress() + "uploads/messages/me/linked/secret.jpg";
     }},
    {"FileOutsideTheStore",
     [](const QString &outside) { return QUrl::fromLocalFile(outside + "/secret.jpg").toString(); }},
};

class PlantedLinkTest : public MessagesApiTest, public ::testing::WithParamInterface<PlantedLinkCase> {};

// A planted picture message names the member as its sender in both copies. Deleting the chat with
// isDoubleDel must remove the messages and leave every stored object and the outside file as they
// were.
TEST_P(PlantedLinkTest, DeletingTheChatDeletesNothingButTheMessages) {
    QTemporaryDir outside;
    QFile secret(outside.filePath("secret.jpg"));
    // The outside file must really exist, or its survival at the end proves nothing.
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly) && secret.write("not the store's") > 0);
    secret.close();
    const QString link = GetParam().link(outside.path());
    // Taken after the case has built its link, because some cases upload the very object their
    // link points at.
    const QStringList storedBefore = storedObjects();
    const QVariantMap planted{{"user_id", kMe.id}, {"message_type", "image"}, {"message_img_link", link}};
    put(copyPath(kMe.id, kAnna.id) + "/planted", planted);
    put(copyPath(kAnna.id, kMe.id) + "/planted", planted);

    blockingWait(api_.deleteChat(kAnna.id, true));

    EXPECT_TRUE(documents(copyPath(kMe.id, kAnna.id)).isEmpty());
    EXPECT_TRUE(documents(copyPath(kAnna.id, kMe.id)).isEmpty());
    // Nothing was removed from the store, not even the case's own upload.
    EXPECT_EQ(storedObjects(), storedBefore);
    EXPECT_TRUE(QFile::exists(outside.filePath("secret.jpg")));
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedLinkTest, ::testing::ValuesIn(kPlantedLinks),
                         vemora::testing::caseName);

// With both copies empty, deleteChat still has a row to remove, and it removes it only with
// isDoubleDel.
TEST_F(MessagesApiTest, DeleteChatOnEmptyCopiesRemovesTheRowOnlyWithIsDoubleDel) {
    for (bool isDoubleDel : {false, true}) {
        SCOPED_TRACE(isDoubleDel);
        // Written again on each pass, because the second pass expects it to be gone.
        put(rowPath("me", "anna"), {{"user_id", "anna"}});
        blockingWait(api_.deleteChat("anna", isDoubleDel));
        // Lets any late row removal land before the check that the row stayed.
        settle();
        EXPECT_EQ(rowExists("me", "anna"), !isDoubleDel);
    }
}

// The link a picture message of the member's holds when its chat is deleted.
struct PictureLinkCase {
    const char *name;
    std::function<QString()> link;
};

class DeleteChatPictureTest : public MessagesApiTest,
                              public ::testing::WithParamInterface<PictureLinkCase> {};

// Whatever the picture link is, the chat is emptied and the member's row goes. An empty store
// means her one upload, if it still existed, was removed, and no removal made the call throw.
TEST_P(DeleteChatPictureTest, EveryMessageIsDeletedAndNoPictureOfTheMemberIsLeft) {
    const QString link = GetParam().link();
    send(kMe, kAnna, "text", "Hi");
    send(kMe, kAnna, "image", "", link);
    send(kAnna, kMe, "text", "Hello");

    blockingWait(api_.deleteChat(kAnna.id, true));

    EXPECT_TRUE(documents(copyPath(kMe.id, kAnna.id)).isEmpty());
    EXPECT_TRUE(documents(copyPath(kAnna.id, kMe.id)).isEmpty());
    EXPECT_TRUE(storedObjects().isEmpty());
    EXPECT_TRUE(spinUntil([&] { return !rowExists(kMe.id, kAnna.id); }));
}

INSTANTIATE_TEST_SUITE_P(
    Links, DeleteChatPictureTest,
    ::testing::Values(PictureLinkCase{"Stored", [] { return upload(kMe.id, "me1"); }},
                      // Deleted by an earlier attempt that failed afterwards.
                      PictureLinkCase{"AlreadyGone",
                                      [] {
                                          // Uploaded and then removed, so deleteChat meets a link
                                          // to an object that no longer exists and must not fail
                                          // on it.
                                          const QString link = upload(kMe.id, "me1");
                                          blockingWait(CloudStorage::instance().refFromURL(link).remove());
                                          return link;
                                      }},
                      PictureLinkCase{"OfAnotherStore",
                                      [] { return QString("https://elsewhere.example/a.jpg"); }}),
    vemora::testing::caseName);

// deleteChat throws at a message it cannot handle. Everything before that message is gone, while
// the message itself, every later one and the member's row stay.
TEST_F(MessagesApiTest, DeleteChatStopsAtAMessageItCannotHandle) {
    struct Case {
        const char *name;
        QVariantMap message;
    };
    // A message with no type, and a picture message with no link to delete.
    const QList<Case> cases{
        {"no type", {{"user_id", "me"}, {"message_text", "Hi"}}},
        {"picture without a link", {{"user_id", "me"}, {"message_type", "image"}}},
    };
    const QVariantMap text{{"user_id", "me"}, {"message_type", "text"}, {"message_text", "Hi"}};
    const QString copy = copyPath("me", "anna");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read in the order of their ids: the first goes, the failing one and the rest stay.
        put(copy + "/a-before", text);
        put(copy + "/bad", c.message);
        put(copy + "/z-after", text);
        put(rowPath("me", "anna"), {{"user_id", "anna"}});
        // Uses deleteChat's default isDoubleDel, so only the member's copy is checked.
        EXPECT_ANY_THROW(blockingWait(api_.deleteChat("anna")));
        settle();
        EXPECT_FALSE(document(copy + "/a-before").exists());
        EXPECT_TRUE(document(copy + "/bad").exists());
        EXPECT_TRUE(document(copy + "/z-after").exists());
        EXPECT_TRUE(rowExists("me", "anna"));
        // Clears what the failed call left, so the next case starts with only its own three
        // messages.
        for (const DocumentSnapshot &left : documents(copy))
            blockingWait(left.reference().remove());
    }
}

// The member's row always goes; the peer's row about her goes only with isDoubleDel.
TEST_F(MessagesApiTest, DeleteConversationRemovesThePeersRowOnlyWithIsDoubleDel) {
    ConversationsApi conversations;
    for (bool isDoubleDel : {false, true}) {
        SCOPED_TRACE(isDoubleDel);
        // Both rows are written again on each pass, since the first pass removes at least one of
        // them.
        put(rowPath("me", "anna"), {{"user_id", "anna"}});
        put(rowPath("anna", "me"), {{"user_id", "me"}});
        blockingWait(conversations.deleteConversation("anna", isDoubleDel));
        EXPECT_FALSE(rowExists("me", "anna"));
        EXPECT_EQ(rowExists("anna", "me"), !isDoubleDel);
    }
}

// isNotExist answers for the Users document of the given id: false while it is stored, true once
// it is removed.
TEST_F(MessagesApiTest, IsNotExistIsTrueOnceTheMemberDocumentIsGone) {
    EXPECT_FALSE(blockingWait(api_.isNotExist("anna")));
    blockingWait(DocumentDatabase::instance().doc("Users/anna").remove());
    EXPECT_TRUE(blockingWait(api_.isNotExist("anna")));
}

} // namespace
