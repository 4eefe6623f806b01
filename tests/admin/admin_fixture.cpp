/*
 * Builds the world the admin tests share. An administrator is stored and held as the signed-in
 * member, and other members are stored with pictures and chats. Readers then flatten documents,
 * chat copies and stored objects into sorted string lists so tests can compare them whole. SetUp
 * must run before any reader. Each store call goes through blockingWait, so every write has
 * finished before the next line runs.
 */
#include "tests/admin/admin_fixture.h"

#include "app/api/messages_api.h"
#include "app/platform/cloud_storage.h"
#include "app/platform/document_database.h"
#include "tests/support/blocking_wait.h"

namespace vemora::testing {
namespace {

// Uploads placeholder bytes at path and returns the download URL, which documents and messages
// then hold as their link.
QString storePicture(const QString &path) {
    const StorageReference picture = CloudStorage::instance().ref(path);
    blockingWait(picture.putData("jpeg bytes"));
    return blockingWait(picture.getDownloadURL());
}

// Both copies of one message, as the chat page stores them.
void send(const QString &from, const QString &to, const QString &type, const QString &text,
          const QString &imgLink = {}) {
    MessagesApi api;
    // The two calls differ in the boolean and in the swapped from/to owner arguments, so each side
    // of the chat gets its own copy.
    blockingWait(api.saveMessage(from, imgLink, true, to, from, text, type, to, ""));
    blockingWait(api.saveMessage(from, imgLink, false, from, to, text, type, from, ""));
}

// QVariantMap iterates in key order, so equal maps always give the same "key=value,..." string.
QString describe(const QVariantMap &map) {
    QStringList entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries.append(it.key() + "=" + it.value().toString());
    return entries.join(",");
}

} // namespace

void AdminTest::SetUp() {
    UiTest::SetUp();
    QVariantMap admin = memberDocument("admin", "+66800000009");
    admin.insert("isAdmin", true);
    putMember(admin);
    // Holding the same document makes the signed-in record keep isAdmin even after revokeAdmin
    // rewrites the stored one.
    holdMember(admin);
    putMember(memberDocument("anna", "+66800000001"));
    putMember(memberDocument("ben", "+66800000002"));

    // The pictures are stored before mia's document so that her links name objects that exist.
    miaPhoto_ = storePicture("uploads/users/profiles/mia/photo.jpg");
    miaGallery0_ = storePicture("uploads/users/gallery/mia/0.jpg");
    miaGallery1_ = storePicture("uploads/users/gallery/mia/1.jpg");
    QVariantMap mia = memberDocument("mia", "+66800000003");
    mia.insert("user_photo_link", miaPhoto_);
    mia.insert("user_gallery",
               QVariantMap{{"image_0", miaGallery0_}, {"image_1", miaGallery1_}, {"image_2", ""}});
    putMember(mia);

    // Stored but linked from nowhere here. The clearing tests require it to survive.
    storePicture("uploads/users/profiles/anna/photo.jpg");
    miaToAnna_ = storePicture("uploads/messages/mia/1.jpg");
    annaToMia_ = storePicture("uploads/messages/anna/1.jpg");
    miaToBen_ = storePicture("uploads/messages/mia/2.jpg");
    send("mia", "anna", "text", "Hi");
    send("mia", "anna", "image", "", miaToAnna_);
    send("anna", "mia", "image", "", annaToMia_);
    send("mia", "ben", "image", "", miaToBen_);
    // Only the conversation row is written for cara. No messages go with it.
    blockingWait(
        DocumentDatabase::instance().doc("Connections/mia/Conversations/cara").set({{"user_id", "cara"}}));
}

User AdminTest::shownMember() {
    // Read fresh each time, so it reflects whatever the stored document holds when called.
    return User::fromDocument(storedMember("mia"));
}

void AdminTest::revokeAdmin() {
    // Changes only the stored document. The held record from SetUp keeps isAdmin true.
    blockingWait(DocumentDatabase::instance().doc("Users/admin").update({{"isAdmin", false}}));
}

QStringList AdminTest::chatCopy(const QString &owner, const QString &peer) {
    QStringList messages;
    for (const DocumentSnapshot &message : blockingWait(
             DocumentDatabase::instance().collection(QString("Messages/%1/%2").arg(owner, peer)).get())) {
        const QVariantMap &data = message.data();
        messages.append(QStringList{data.value("user_id").toString(), data.value("message_type").toString(),
                                    data.value("message_text").toString(),
                                    data.value("message_img_link").toString()}
                            .join("|"));
    }
    // Sorting makes comparisons independent of the order the store returns messages in.
    messages.sort();
    return messages;
}

QStringList AdminTest::everythingTouchable() const {
    const QVariantMap mia = storedMember("mia");
    QStringList all{mia.value("user_status").toString(), mia.value("user_photo_link").toString(),
                    describe(mia.value("user_gallery").toMap())};
    // Both directions of both of mia's chats.
    for (const auto &[owner, peer] :
         {std::pair{"mia", "anna"}, {"anna", "mia"}, {"mia", "ben"}, {"ben", "mia"}})
        all += chatCopy(owner, peer);
    all += picturesLeft();
    return all;
}

QStringList AdminTest::picturesLeft() const {
    QStringList pictures = storedObjects();
    pictures.sort();
    return pictures;
}

} // namespace vemora::testing
