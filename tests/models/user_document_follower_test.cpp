#include "app/models/user_document_follower.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "backend/document_store.h"
#include "tests/models/model_fixture.h"

#include <QSignalSpy>

#include <sqlite3.h>

#include <optional>

namespace vemora::testing {
namespace {

// "me" held by the model. Changes come from another store on the same cloud folder, as another program
// writes them; a watch of this program's own sees each change too, and once it has, a follower's
// listening has had it as well.
class UserDocumentFollowerTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        putMember(memberDocument("me"));
        holdMember(memberDocument("me"));
        witness();
    }

    // (Re)opens this program's own watch of "me" and waits for its first reading.
    void witness() {
        witnessed_.clear();
        witness_ = DocumentDatabase::instance()
                       .doc("Users/me")
                       .snapshots(
                           [this](const DocumentSnapshot &snapshot) {
                               witnessed_ = snapshot.data().value("user_fullname").toString();
                           },
                           [](const engine::PlatformException &) {});
        ASSERT_TRUE(spinUntil([this] { return witnessed_ == "Anna Lee"; }));
    }

    // Renames "me" through the other store and waits until this program has seen the change.
    void renameElsewhere(const std::string &name) {
        backend::DocumentStore other(cloudDir_.path().toStdString());
        other.update(backend::DocumentPath::parse("Users/me"),
                     {{backend::FieldPath::parse("user_fullname"), backend::Value(name)}});
        ASSERT_TRUE(spinUntil([&] { return witnessed_ == QString::fromStdString(name); }));
        // What the same reading gave the other watches is delivered by the next turn.
        spinUntil([] { return false; }, 20);
    }
    // Stores a row the store cannot read back (half an emoji), as a hand-made one can be.
    void breakTheDocument() {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(cloudDir_.filePath("documents.sqlite").toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        EXPECT_EQ(sqlite3_exec(db,
                               "UPDATE documents SET data = '{\"user_fullname\": \"\\ud83d\\u0041\"}' "
                               "WHERE collection = 'Users' AND id = 'me'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    static QString heldName() { return UserModel::instance().user().userFullname; }
    static UserDocumentFollower::ErrorCallback collectInto(QStringList &errors) {
        return [&errors](const engine::PlatformException &error) { errors.append(error.code()); };
    }

    engine::EventSubscription witness_;
    QString witnessed_;
};

TEST_F(UserDocumentFollowerTest, AChangeWrittenByAnotherStoreReachesTheModel) {
    UserDocumentFollower follower(UserModel::instance(), nullptr);

    renameElsewhere("Anna Maria Lee");

    EXPECT_EQ(heldName(), "Anna Maria Lee");
}

TEST_F(UserDocumentFollowerTest, AfterItsFollowerGoesNothingChanges) {
    std::optional<UserDocumentFollower> follower(std::in_place, UserModel::instance(), nullptr);
    renameElsewhere("Anna Maria Lee");
    ASSERT_EQ(heldName(), "Anna Maria Lee");

    follower.reset();
    QSignalSpy changes(&UserModel::instance(), &UserModel::changed);
    renameElsewhere("Someone Else");

    EXPECT_EQ(heldName(), "Anna Maria Lee");
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(UserDocumentFollowerTest, FollowersListenOnceAndTheLastOneEndsTheListening) {
    std::optional<UserDocumentFollower> first(std::in_place, UserModel::instance(), nullptr);
    std::optional<UserDocumentFollower> second(std::in_place, UserModel::instance(), nullptr);
    QSignalSpy changes(&UserModel::instance(), &UserModel::changed);

    renameElsewhere("Anna Maria Lee");
    EXPECT_EQ(heldName(), "Anna Maria Lee");
    EXPECT_EQ(changes.count(), 1) << "one change of the document, one change of the model";

    first.reset();
    renameElsewhere("Anna Lee Chan");
    EXPECT_EQ(heldName(), "Anna Lee Chan") << "the second follower still follows";

    second.reset();
    renameElsewhere("Someone Else");
    EXPECT_EQ(heldName(), "Anna Lee Chan");
}

TEST_F(UserDocumentFollowerTest, AFailureIsToldToEachFollowerAndTheNextFollowerStartsAnew) {
    QStringList toldFirst;
    QStringList toldSecond;
    UserDocumentFollower first(UserModel::instance(), collectInto(toldFirst));
    UserDocumentFollower silent(UserModel::instance(), nullptr);
    UserDocumentFollower second(UserModel::instance(), collectInto(toldSecond));

    breakTheDocument();
    ASSERT_TRUE(spinUntil([&] { return !toldFirst.isEmpty() && !toldSecond.isEmpty(); }));
    EXPECT_EQ(toldFirst.size(), 1);
    EXPECT_EQ(toldSecond, toldFirst);

    putMember(memberDocument("me"));
    witness();
    UserDocumentFollower renewed(UserModel::instance(), nullptr);
    renameElsewhere("Anna Maria Lee");
    EXPECT_EQ(heldName(), "Anna Maria Lee");
}

} // namespace
} // namespace vemora::testing
