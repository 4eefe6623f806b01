#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using vemora::testing::blockingWait;
using vemora::testing::CloudTest;
using vemora::testing::failure;

class CloudDocumentsTest : public CloudTest {
protected:
    DocumentDatabase &db = DocumentDatabase::instance();

    DocumentSnapshot read(const QString &path) { return blockingWait(db.doc(path).get()); }
    void write(const QString &path, const QVariantMap &data) { blockingWait(db.doc(path).set(data)); }
    QStringList ids(const Query &query) {
        QStringList ids;
        for (const DocumentSnapshot &snapshot : blockingWait(query.get()))
            ids.append(snapshot.id());
        return ids;
    }
};

TEST_F(CloudDocumentsTest, SetThenGetGivesTheDocumentAndAMissingOneDoesNotExist) {
    write("Users/u1", {{"user_fullname", "Ada"}});

    const DocumentSnapshot found = read("Users/u1");
    EXPECT_TRUE(found.exists());
    EXPECT_EQ(found.id(), "u1");
    EXPECT_EQ(found.reference().path(), "Users/u1");
    EXPECT_EQ(found.data(), (QVariantMap{{"user_fullname", "Ada"}}));

    const DocumentSnapshot missing = read("Users/nobody");
    EXPECT_FALSE(missing.exists());
    EXPECT_TRUE(missing.data().isEmpty());
}

TEST_F(CloudDocumentsTest, TypedValuesComeBackWithTheirTypes) {
    const QVariantMap stored{
        {"null", QVariant::fromValue(nullptr)},
        {"flag", true},
        {"integer", qlonglong(3)},
        {"double", 3.0},
        {"text", "สวัสดี"},
        {"time", QVariant::fromValue(Timestamp{1700000000, 123456789})},
        {"place", QVariant::fromValue(GeoPoint{13.75, 100.5})},
        {"nested", QVariantMap{{"inner", QVariantMap{{"deep", qlonglong(1)}}}}},
        {"list", QVariantList{qlonglong(1), "two", 3.5, QVariantList{}}},
    };
    write("Types/t", stored);

    const QVariantMap data = read("Types/t").data();
    EXPECT_EQ(data, stored);
    EXPECT_EQ(data["integer"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(data["double"].typeId(), QMetaType::Double);
    EXPECT_TRUE(data.contains("null"));
    EXPECT_TRUE(data["null"].isNull());
}

TEST_F(CloudDocumentsTest, StrictReadsFailOnAMissingKeyWhereLenientOnesGiveNoValue) {
    write("Users/u1", {{"user_settings", QVariantMap{{"user_min_age", qlonglong(18)}}}, {"empty", ""}});
    const DocumentSnapshot snapshot = read("Users/u1");

    EXPECT_EQ(snapshot.get("user_settings.user_min_age"), qlonglong(18));
    EXPECT_EQ(snapshot.get("empty"), "");
    for (const QString field : {"user_pin", "user_settings.user_hide_location", "empty.below"}) {
        EXPECT_THROW(snapshot.get(field), MissingFieldError) << field.toStdString();
        EXPECT_FALSE(snapshot.data().value(field).isValid()) << field.toStdString();
    }
}

TEST_F(CloudDocumentsTest, UpdateChangesDottedFieldsAndSpecialValues) {
    write("Users/u1", {{"user_total_likes", qlonglong(4)},
                       {"user_gallery", QVariantMap{{"image_0", "a"}, {"image_1", "b"}}},
                       {"user_status", "active"}});

    blockingWait(db.doc("Users/u1")
                     .update({
                         {"user_total_likes", FieldValue::increment(qint64(-1))},
                         {"user_total_visits", FieldValue::increment(qint64(1))},
                         {"score", FieldValue::increment(0.5)},
                         {"user_gallery.image_0", FieldValue::deleteField()},
                         {"user_settings.user_hide_location", true},
                         {"user_last_login", FieldValue::serverTimestamp()},
                     }));

    const DocumentSnapshot after = read("Users/u1");
    EXPECT_EQ(after.get("user_total_likes"), qlonglong(3));
    EXPECT_EQ(after.get("user_total_visits").typeId(), QMetaType::LongLong)
        << "a missing field counts from 0";
    EXPECT_EQ(after.get("user_total_visits"), qlonglong(1));
    EXPECT_EQ(after.get("score"), 0.5);
    EXPECT_EQ(after.get("user_gallery"), (QVariantMap{{"image_1", "b"}}));
    EXPECT_EQ(after.get("user_settings.user_hide_location"), true);
    EXPECT_EQ(after.get("user_status"), "active");
    const auto written = after.get("user_last_login").value<Timestamp>();
    EXPECT_LE(std::abs(written.millisecondsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()), 5000);
}

TEST_F(CloudDocumentsTest, UpdateOfAMissingDocumentFailsAndDeleteOfOneIsFine) {
    EXPECT_EQ(failure(db.doc("Users/nobody").update({{"user_status", "blocked"}})), "not-found");
    EXPECT_FALSE(read("Users/nobody").exists());

    write("Users/u1", {{"a", 1}});
    blockingWait(db.doc("Users/u1").remove());
    EXPECT_FALSE(read("Users/u1").exists());
    blockingWait(db.doc("Users/u1").remove());
}

TEST_F(CloudDocumentsTest, AddAndDocGiveGeneratedIdsUnderSubCollectionsOfUnwrittenDocuments) {
    const QRegularExpression idShape("^[A-Za-z0-9]{20}$");
    const CollectionReference messages = db.collection("Messages").doc("a").collection("b");

    const DocumentReference added = blockingWait(messages.add({{"message_text", "hi"}}));
    EXPECT_TRUE(idShape.match(added.id()).hasMatch()) << added.id().toStdString();
    EXPECT_EQ(added.parent().path(), "Messages/a/b");

    const DocumentReference chosen = messages.doc();
    EXPECT_TRUE(idShape.match(chosen.id()).hasMatch());
    blockingWait(chosen.set({{"message_text", "again"}}));

    EXPECT_EQ(blockingWait(messages.count()), 2);
    EXPECT_FALSE(read("Messages/a").exists());
}

TEST_F(CloudDocumentsTest, BadPathsAndValuesFailClearlyAndWriteNothing) {
    write("Users/u0", {{"a", 1}});
    struct {
        const char *what;
        QCoro::Task<> call;
    } cases[] = {
        {"empty segment", db.doc("Users//u1").set({{"a", 1}})},
        {"collection path for a document", db.doc("Users").set({{"a", 1}})},
        {"dot-dot segment", db.doc("Users/..").set({{"a", 1}})},
        {"empty field path segment", db.doc("Users/u0").update({{"a..b", 1}})},
        {"value of an unsupported type", db.doc("Users/u1").set({{"bytes", QByteArray("x")}})},
    };
    for (auto &c : cases)
        EXPECT_EQ(failure(std::move(c.call)), "invalid-argument") << c.what;
    EXPECT_EQ(failure(db.collection("Users/u1").add({{"a", 1}})), "invalid-argument");
    EXPECT_EQ(blockingWait(db.collection("Users").count()), 1);
    EXPECT_EQ(read("Users/u0").data(), (QVariantMap{{"a", qlonglong(1)}}));
}

class CloudQueryTest : public CloudDocumentsTest {
protected:
    void SetUp() override {
        CloudDocumentsTest::SetUp();
        // Two with the same geohash, one inactive, one without the order field.
        write("Users/a", member("active", "w4rqa"));
        write("Users/b", member("active", "w4rqb"));
        write("Users/c", member("active", "w4rqb"));
        write("Users/d", member("hidden", "w4rqa"));
        write("Users/e", {{"user_status", "active"}, {"user_level", "user"}});
        write("Users/f", member("active", "w4rqc"));
    }
    static QVariantMap member(const QString &status, const QString &geohash) {
        return {{"user_status", status},
                {"user_level", "user"},
                {"user_geo_point", QVariantMap{{"geohash", geohash}}}};
    }
    Query discover() const {
        return db.collection("Users").where("user_status", "active").where("user_level", "user");
    }
};

TEST_F(CloudQueryTest, EqualitiesOrderCursorsAndLimits) {
    const Query ascending = discover().orderBy("user_geo_point.geohash");
    const Query descending = discover().orderBy("user_geo_point.geohash", true);
    const DocumentSnapshot b = read("Users/b");
    const DocumentSnapshot f = read("Users/f");

    const struct {
        const char *what;
        Query query;
        QStringList expected;
    } cases[] = {
        {"ascending, ties by id, documents without the field left out", ascending, {"a", "b", "c", "f"}},
        {"descending, ties by id descending", descending, {"f", "c", "b", "a"}},
        {"after a tie", ascending.startAfterDocument(b), {"c", "f"}},
        {"after the last", ascending.startAfterDocument(f), {}},
        {"descending after a tie", descending.startAfterDocument(b), {"a"}},
        {"limit", ascending.limit(2), {"a", "b"}},
        {"cursor and limit", ascending.startAfterDocument(b).limit(1), {"c"}},
        {"no order: by id", discover(), {"a", "b", "c", "e", "f"}},
        {"two orders, after a tie on the first",
         discover().orderBy("user_level").orderBy("user_geo_point.geohash", true).startAfterDocument(b),
         {"a"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ids(c.query), c.expected) << c.what;
}

TEST_F(CloudQueryTest, CountFollowsTheQueryAndACursorFromAnotherCollectionOrWithoutTheOrderFieldFails) {
    EXPECT_EQ(blockingWait(discover().count()), 5);
    EXPECT_EQ(blockingWait(discover().orderBy("user_geo_point.geohash").count()), 4);
    EXPECT_EQ(blockingWait(db.collection("Nothing").count()), 0);

    write("Other/x", member("active", "w4rqa"));
    EXPECT_EQ(failure(discover().orderBy("user_geo_point.geohash").startAfterDocument(read("Other/x")).get()),
              "invalid-argument");
    EXPECT_EQ(failure(discover().orderBy("user_geo_point.geohash").startAfterDocument(read("Users/e")).get()),
              "invalid-argument");
}

} // namespace
