/*
 * Writes four documents, each holding every kind of value the client handles, then reads them back
 * in two pages of a query ordered by n, the second page starting after the last snapshot of the
 * first. Each case runs on the folder store and on the server store. Values must come back equal
 * to what was written and keep their types. Integers stay LongLong, a whole double stays Double, a
 * map keyed like a stored timestamp stays a map, and null stays Nullptr.
 */
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/blocking_wait.h"

#include <gtest/gtest.h>

namespace {

using vemora::testing::blockingWait;
using vemora::testing::CloudOnEitherTest;
using vemora::testing::kCloudInFolder;
using vemora::testing::kCloudOnServer;

// Pages of a query read through the client, on either store.
using CloudPagesTest = CloudOnEitherTest;

// Every kind of value, with keys that look like the stored form's own and texts beyond Latin-1.
QVariantMap everyKind(qlonglong n) {
    return {
        {"n", n},
        {"null", QVariant::fromValue(nullptr)},
        {"flag", n % 2 == 0},
        {"integer", qlonglong(-9007199254740993)},
        {"whole double", 5.0},
        {"double", -0.125},
        {"text", QStringLiteral("สวัสดี 😀 \"quoted\" \\ line\nbreak")},
        {"empty", ""},
        {"time", QVariant::fromValue(Timestamp{1700000000 + n, 123456789})},
        {"place", QVariant::fromValue(GeoPoint{13.75, -100.5})},
        {"$timestamp", QVariantMap{{"seconds", qlonglong(1)}, {"nanos", qlonglong(2)}}},
        {"$$dollars", "kept"},
        {"nested", QVariantMap{{"inner", QVariantMap{{"deep", qlonglong(1)}, {"list", QVariantList{}}}},
                               {"ä", QVariantMap{}}}},
        {"list", QVariantList{qlonglong(1), "two", 3.5, QVariant::fromValue(nullptr), QVariantList{false},
                              QVariantMap{{"in list", QVariant::fromValue(GeoPoint{-90, 180})}}}},
    };
}

TEST_P(CloudPagesTest, APageOfEveryKindOfValueReadsAsWrittenAndSoDoesThePageAfterIt) {
    DocumentDatabase &db = DocumentDatabase::instance();
    for (qlonglong n = 0; n < 4; ++n)
        blockingWait(db.doc(QStringLiteral("Kinds/k%1").arg(n)).set(everyKind(n)));
    const Query ordered = db.collection("Kinds").orderBy("n");

    const QList<DocumentSnapshot> page = blockingWait(ordered.limit(2).get());
    ASSERT_EQ(page.size(), 2);
    const QList<DocumentSnapshot> after = blockingWait(ordered.startAfterDocument(page.back()).get());
    ASSERT_EQ(after.size(), 2);
    qlonglong n = 0;
    // page + after joins the two pages; expecting k0 to k3 in order also shows startAfterDocument
    // neither repeats k1 nor skips k2.
    for (const DocumentSnapshot &snapshot : page + after) {
        EXPECT_EQ(snapshot.path(), QStringLiteral("Kinds/k%1").arg(n));
        EXPECT_TRUE(snapshot.exists());
        EXPECT_EQ(snapshot.data(), everyKind(n)) << snapshot.path().toStdString();
        // Beyond equal values, these fields must keep the exact type they were written with.
        EXPECT_EQ(snapshot.data()["integer"].typeId(), QMetaType::LongLong);
        EXPECT_EQ(snapshot.data()["whole double"].typeId(), QMetaType::Double);
        EXPECT_EQ(snapshot.data()["$timestamp"].typeId(), QMetaType::QVariantMap);
        EXPECT_EQ(snapshot.data()["null"].typeId(), QMetaType::Nullptr);
        ++n;
    }
}

// Each test runs once with the cloud in the folder and once on the server, named by caseName.
INSTANTIATE_TEST_SUITE_P(Stores, CloudPagesTest, ::testing::Values(kCloudInFolder, kCloudOnServer),
                         vemora::testing::caseName);

} // namespace
