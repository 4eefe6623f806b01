/*
 * Tests document writes on every store kind: add, set, update and remove, the field transforms
 * FieldDelete, Increment and ServerTimestamp, and rejection of bad paths and values. Table-driven
 * cases use StoreCaseTest, and each bad write must leave the stored document as it was.
 * ForeignFields opens a SQLite store directly and writes JSON that the store itself would refuse.
 * It then checks that updates of other fields succeed and keep that field as it was read.
 */
#include "store_fixture.h"

#include "tests/support/table_cases.h"

#include <sqlite3.h>

#include <regex>

using namespace vemora::backend;

namespace {

using vemora::testing::PrintTo;

using FieldChanges = std::vector<std::pair<FieldPath, Value>>;

class DocumentWrites : public StoreTest {};
INSTANTIATE_ON_EVERY_STORE(DocumentWrites);

TEST_P(DocumentWrites, AddGivesATwentyCharacterIdAndStoresEveryType) {
    // One field of each value type, with text holding quotes, a backslash, a newline and non-ASCII
    // characters, and a map key that starts with $.
    const Map data{{"null", nullptr},
                   {"bool", true},
                   {"int", 7},
                   {"double", 7.0},
                   {"text", "Thai ภาษาไทย \"quoted\" \\ \n"},
                   {"when", Timestamp{1700000000, 123456789}},
                   {"where", GeoPoint{13.75, 100.5}},
                   {"list", List{1, "two", List{3.5}}},
                   {"map", Map{{"$dollar", 1}, {"nested", Map{{"deep", false}}}}}};
    const DocumentPath path = store->add(collection("Users"), data);
    EXPECT_TRUE(std::regex_match(path.id(), std::regex("[A-Za-z0-9]{20}"))) << path.id();
    EXPECT_EQ(path.parent().str(), "Users");

    // Reads back through open() rather than through the store that wrote the data.
    const DocumentSnapshot read = open()->get(path);
    ASSERT_TRUE(read.exists);
    EXPECT_EQ(read.data, data);
    // 7 and 7.0 compare equal, so these checks confirm that the integer and the double keep their
    // own types.
    EXPECT_TRUE(read.data.at("int").is<std::int64_t>());
    EXPECT_TRUE(read.data.at("double").is<double>());
}

TEST_P(DocumentWrites, MissingDocumentReadsAsNotExisting) {
    // A missing document under a subcollection path reads as not existing, with empty data, while
    // id() still gives the last segment.
    const DocumentSnapshot read = store->get(document("Users/nobody/Sub/none"));
    EXPECT_FALSE(read.exists);
    EXPECT_TRUE(read.data.empty());
    EXPECT_EQ(read.id(), "none");
}

TEST_P(DocumentWrites, SetReplacesTheWholeDocumentAndRemoveIsIdempotent) {
    const DocumentPath path = document("AppInfo/settings");
    store->set(path, {{"a", 1}, {"b", 2}});
    store->set(path, {{"c", 3}});
    EXPECT_EQ(store->get(path).data, (Map{{"c", 3}}));
    store->remove(path);
    EXPECT_FALSE(store->get(path).exists);
    // Removing a document that is already gone does not throw.
    EXPECT_NO_THROW(store->remove(path));
}

TEST_P(DocumentWrites, UpdateOfAMissingDocumentFailsAndCreatesNothing) {
    const DocumentPath path = document("Users/nobody");
    try {
        // An update needs an existing document: it fails with NotFound and must not create one.
        store->update(path, {{field("a"), 1}});
        FAIL() << "no error";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::NotFound);
    }
    EXPECT_FALSE(store->get(path).exists);
}

// One update case: the data set first, the field changes applied in one update, and the data
// expected afterwards.
struct UpdateCase {
    const char *name;
    Map before;
    FieldChanges changes;
    Map after;
};

class DocumentUpdates : public StoreCaseTest<UpdateCase> {};

TEST_P(DocumentUpdates, GiveTheExpectedData) {
    const DocumentPath path = document("Users/u");
    store->set(path, testCase().before);
    store->update(path, testCase().changes);
    EXPECT_EQ(store->get(path).data, testCase().after);
}

// Nested map plus a sibling field, so each case can check that keep stays untouched.
const Map gallery{{"user_gallery", Map{{"image_0", "a"}, {"image_1", "b"}}}, {"keep", 1}};

// Rules in order: dotted paths merge into maps, create missing ones and replace a non-map on the
// way, while a top-level path replaces the whole map. Deleting a missing field is a no-op.
// Increment starts a missing field from 0, keeps integers integral unless a side is a double,
// treats text as 0 (so "x" + 3 gives 3) and stops at the int64 maximum instead of wrapping.
const UpdateCase updates[] = {
    UpdateCase{"DottedPathIntoExistingMap",
               gallery,
               {{FieldPath::parse("user_gallery.image_1"), "c"}},
               {{"user_gallery", Map{{"image_0", "a"}, {"image_1", "c"}}}, {"keep", 1}}},
    UpdateCase{"DottedPathCreatesIntermediateMaps",
               {{"keep", 1}},
               {{FieldPath::parse("user_settings.user_hide_location"), true}},
               {{"keep", 1}, {"user_settings", Map{{"user_hide_location", true}}}}},
    UpdateCase{"DottedPathThroughANonMapReplacesIt",
               {{"a", 5}},
               {{FieldPath::parse("a.b.c"), 1}},
               {{"a", Map{{"b", Map{{"c", 1}}}}}}},
    UpdateCase{"TopLevelReplacesAWholeMap",
               gallery,
               {{FieldPath::parse("user_gallery"), Map{}}},
               {{"user_gallery", Map{}}, {"keep", 1}}},
    UpdateCase{"FieldDeleteNested",
               gallery,
               {{FieldPath::parse("user_gallery.image_0"), FieldDelete{}}},
               {{"user_gallery", Map{{"image_1", "b"}}}, {"keep", 1}}},
    UpdateCase{"FieldDeleteOfAMissingFieldChangesNothing",
               gallery,
               {{FieldPath::parse("nothing.here"), FieldDelete{}}},
               gallery},
    UpdateCase{"IncrementOfAMissingFieldStaysAnInteger",
               {},
               {{FieldPath::parse("user_total_likes"), Increment{std::int64_t{1}}}},
               {{"user_total_likes", 1}}},
    UpdateCase{
        "IncrementDownward", {{"n", 5}}, {{FieldPath::parse("n"), Increment{std::int64_t{-1}}}}, {{"n", 4}}},
    UpdateCase{"IncrementOfADoubleGivesADouble",
               {{"n", 1.5}},
               {{FieldPath::parse("n"), Increment{std::int64_t{1}}}},
               {{"n", 2.5}}},
    UpdateCase{"DoubleIncrementOfAnIntegerGivesADouble",
               {{"n", 1}},
               {{FieldPath::parse("n"), Increment{0.5}}},
               {{"n", 1.5}}},
    UpdateCase{"IncrementOfTextCountsFromZero",
               {{"n", "x"}},
               {{FieldPath::parse("n"), Increment{std::int64_t{3}}}},
               {{"n", 3}}},
    UpdateCase{"IncrementSaturates",
               {{"n", std::numeric_limits<std::int64_t>::max()}},
               {{FieldPath::parse("n"), Increment{std::int64_t{1}}}},
               {{"n", std::numeric_limits<std::int64_t>::max()}}}};
INSTANTIATE_CASES_ON_EVERY_STORE(DocumentUpdates, ::testing::ValuesIn(updates));

TEST_P(DocumentWrites, ServerTimestampsBecomeTheCommitTime) {
    // A server's clock may count in microseconds only.
    Timestamp before = Timestamp::now();
    // Truncates to whole microseconds, because a server clock may have no finer precision. For
    // example, nanos 123456789 becomes 123456000, so a stamp taken just after is never below
    // before.
    before.nanos -= before.nanos % 1000;
    const DocumentPath path = store->add(
        collection("Rooms"), {{"created_at", ServerTimestamp{}}, {"nested", Map{{"at", ServerTimestamp{}}}}});
    store->update(path, {{field("updated_at"), ServerTimestamp{}}});
    const Timestamp after = Timestamp::now();
    const Map data = store->get(path).data;
    // Checks a top-level stamp, a nested one written by add and one written by update, each
    // between before and after.
    for (const Value *stamp :
         {&data.at("created_at"), &data.at("nested").get<Map>().at("at"), &data.at("updated_at")}) {
        ASSERT_TRUE(stamp->is<Timestamp>());
        EXPECT_GE(stamp->get<Timestamp>(), before);
        EXPECT_LE(stamp->get<Timestamp>(), after);
    }
}

TEST_P(DocumentWrites, IncrementInASetStartsFromZero) {
    // An increment inside set counts from 0 because set ignores any earlier data.
    store->set(document("Users/u"), {{"n", Increment{std::int64_t{2}}}});
    EXPECT_EQ(store->get(document("Users/u")).data, (Map{{"n", 2}}));
}

// Each bad write fails with invalid-argument and leaves the stored document as it was.
struct BadWrite {
    const char *name;
    std::function<void(DocumentStore &)> write;
};

class BadWrites : public StoreCaseTest<BadWrite> {};

TEST_P(BadWrites, FailClearlyAndWriteNothing) {
    const DocumentPath path = document("Users/u");
    store->set(path, {{"keep", 1}});
    try {
        testCase().write(*store);
        FAIL() << "no error";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::InvalidArgument) << error.what();
        EXPECT_FALSE(std::string(error.what()).empty());
    }
    // The document is unchanged and Users still holds one document, so a failing add writes
    // nothing either.
    EXPECT_EQ(store->get(path).data, (Map{{"keep", 1}}));
    EXPECT_EQ(store->count(Query{.collection = CollectionPath::parse("Users")}), 1);
}

const BadWrite badWrites[] = {
    BadWrite{"EmptySegment", [](DocumentStore &) { DocumentPath::parse("Users//u"); }},
    BadWrite{"DotDot", [](DocumentStore &) { DocumentPath::parse("Users/.."); }},
    BadWrite{"DocumentPathAsCollection", [](DocumentStore &) { CollectionPath::parse("Users/u"); }},
    BadWrite{"CollectionPathAsDocument", [](DocumentStore &) { DocumentPath::parse("Users"); }},
    BadWrite{"LeadingSlash", [](DocumentStore &) { DocumentPath::parse("/Users/u"); }},
    BadWrite{"EmptyFieldSegment", [](DocumentStore &) { FieldPath::parse("user_settings..x"); }},
    BadWrite{"EmptyFieldPath", [](DocumentStore &) { FieldPath::parse(""); }},
    BadWrite{"NotFiniteDouble",
             [](DocumentStore &s) {
                 s.set(DocumentPath::parse("Users/u"), {{"x", std::nan("")}});
             }},
    BadWrite{"TextNotUtf8",
             [](DocumentStore &s) {
                 s.set(DocumentPath::parse("Users/u"), {{"x", "\xff\xfe"}});
             }},
    BadWrite{"EmptyKey",
             [](DocumentStore &s) {
                 s.set(DocumentPath::parse("Users/u"), {{"", 1}});
             }},
    BadWrite{"TimestampNanosOutOfRange",
             [](DocumentStore &s) {
                 s.set(DocumentPath::parse("Users/u"), {{"x", Timestamp{0, 1'000'000'000}}});
             }},
    BadWrite{"GeoPointOutOfRange",
             [](DocumentStore &s) {
                 s.set(DocumentPath::parse("Users/u"), {{"x", GeoPoint{91, 0}}});
             }},
    BadWrite{"FieldDeleteInSet",
             [](DocumentStore &s) {
                 s.set(DocumentPath::parse("Users/u"), {{"x", FieldDelete{}}});
             }},
    BadWrite{
        "FieldDeleteNestedInUpdate",
        [](DocumentStore &s) {
            s.update(DocumentPath::parse("Users/u"), {{FieldPath::parse("a"), Map{{"b", FieldDelete{}}}}});
        }},
    BadWrite{"SentinelInList",
             [](DocumentStore &s) {
                 s.add(CollectionPath::parse("Users"), {{"x", List{ServerTimestamp{}}}});
             }},
    BadWrite{"OverlappingUpdatePaths",
             [](DocumentStore &s) {
                 // a and a.b overlap, so the update is refused rather than applying both.
                 s.update(DocumentPath::parse("Users/u"),
                          {{FieldPath::parse("a"), 1}, {FieldPath::parse("a.b"), 2}});
             }},
    BadWrite{"UpdateNamingNothing", [](DocumentStore &s) { s.update(DocumentPath::parse("Users/u"), {}); }},
    BadWrite{"UnsupportedValueInUpdate",
             [](DocumentStore &s) {
                 s.update(DocumentPath::parse("Users/u"), {{FieldPath::parse("keep"), std::nan("")}});
             }},
    // An update writes back the fields it leaves as they were read, but checks the ones it names.
    BadWrite{"TextNotUtf8InUpdate",
             [](DocumentStore &s) {
                 s.update(DocumentPath::parse("Users/u"), {{FieldPath::parse("name"), "\xff"}});
             }},
    BadWrite{"FieldNotUtf8InUpdate",
             [](DocumentStore &s) {
                 s.update(DocumentPath::parse("Users/u"), {{FieldPath({"a", "\xff"}), 1}});
             }},
    BadWrite{"EmptyKeyInUpdate",
             [](DocumentStore &s) {
                 s.update(DocumentPath::parse("Users/u"), {{FieldPath::parse("a"), Map{{"", 1}}}});
             }},
    BadWrite{"GeoPointOutOfRangeInUpdate", [](DocumentStore &s) {
                 s.update(DocumentPath::parse("Users/u"), {{FieldPath::parse("where"), GeoPoint{91, 0}}});
             }}};
INSTANTIATE_CASES_ON_EVERY_STORE(BadWrites, ::testing::ValuesIn(badWrites));

// What another program may write straight into the database file, which the store would refuse to write.
struct ForeignField {
    const char *name;
    const char *json; // the field as written, after "odd":
};

class ForeignFields : public ::testing::TestWithParam<ForeignField> {};

// The member's own document keeps what the other program wrote, and the member's updates still succeed:
// an update writes the fields it names and never fails on another one.
TEST_P(ForeignFields, NeverStopAnUpdateOfAnotherField) {
    // Runs on a SQLite store only, since the odd field is written into its file directly.
    QTemporaryDir dir;
    DocumentStore store(std::filesystem::path(dir.path().toStdString()));
    const DocumentPath path = DocumentPath::parse("Users/u");
    store.set(path, {{"latitude", 1.0}});
    // The stored JSON keeps latitude and adds the field odd with the case's raw text.
    const std::string foreign = std::string(R"({"latitude":1.0,"odd":)") + GetParam().json + "}";
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(store.file().c_str(), &db), SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        // Only Users/u exists, so matching by id alone replaces that document's data.
        sqlite3_prepare_v2(db, "UPDATE documents SET data = ? WHERE id = 'u'", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, foreign.data(), static_cast<int>(foreign.size()), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    // Keeps odd as the store reads it, so it can be compared after the updates.
    const Value odd = store.get(path).data.at("odd");

    // Updates other fields with a plain value and a server timestamp, then with an increment;
    // neither may fail because of odd.
    store.update(path, {{FieldPath::parse("latitude"), 2.0}, {FieldPath::parse("when"), ServerTimestamp{}}});
    store.update(path, {{FieldPath::parse("visits"), Increment{std::int64_t{1}}}});

    // A fresh store on the same file reads back what was persisted.
    const Map after = DocumentStore(store.file()).get(path).data;
    EXPECT_EQ(after.at("latitude"), Value(2.0));
    EXPECT_EQ(after.at("visits"), Value(1));
    EXPECT_TRUE(after.at("when").is<Timestamp>());
    // The foreign field survives both updates exactly as it was first read.
    EXPECT_EQ(after.at("odd"), odd);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForeignFields,
    ::testing::Values(ForeignField{"TextNotUtf8", "\"caf\xe9 \xff\""},
                      ForeignField{"KeyNotUtf8", "{\"\xc3\":1}"}, ForeignField{"EmptyKey", "{\"\":1}"},
                      ForeignField{"TimestampNanosOutOfRange", R"({"$timestamp":{"seconds":1,"nanos":-5}})"},
                      ForeignField{"GeoPointOutOfRange",
                                   R"({"$geopoint":{"latitude":91.5,"longitude":0.0}})"}),
    vemora::testing::caseName);

} // namespace
