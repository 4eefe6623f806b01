#include "backend/document_json.h"
#include "backend/store_error.h"
#include "tests/support/table_cases.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vemora::backend;

namespace {

using vemora::testing::PrintTo;

// A value nested `levels` deep: lists around `inner`, the whole the value of one field.
Map nested(int levels, Value inner) {
    for (int i = 1; i < levels; ++i)
        inner = List{std::move(inner)};
    return {{"deep", std::move(inner)}};
}

struct RoundTrip {
    const char *name;
    Map data;
};

class DocumentJsonRoundTrips : public ::testing::TestWithParam<RoundTrip> {};

// Equality of values also compares their types: an integer never comes back as a double.
TEST_P(DocumentJsonRoundTrips, GiveBackTheSameValues) {
    const Map &data = GetParam().data;
    EXPECT_EQ(DocumentJson::decodeMap(DocumentJson::encode(data)), data);
}

constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Table, DocumentJsonRoundTrips,
    ::testing::Values(
        RoundTrip{"Empty", {}},
        RoundTrip{"Scalars", {{"null", nullptr}, {"no", false}, {"yes", true}, {"text", "plain"}}},
        RoundTrip{"IntegersAndDoubles",
                  {{"int", 1}, {"double", 1.0}, {"negative", -7}, {"fraction", -0.25}, {"huge", 1e300}}},
        RoundTrip{"LargeIntegers", {{"max", int64Max}, {"min", int64Min}, {"big", std::int64_t{1} << 60}}},
        RoundTrip{"TextsWithEscapes",
                  {{"quotes", "\"a\\b\"/"},
                   {"controls", "\n\t\r\x01\x1f"},
                   {"unicode", "ภาษาไทย é 😀"},
                   {"long", std::string(300, 'x') + "\"" + std::string(7, 'y')}}},
        RoundTrip{"TimestampsAndGeoPoints",
                  {{"when", Timestamp{1700000000, 123456789}},
                   {"before1970", Timestamp{-5, 0}},
                   {"where", GeoPoint{-2.353321119193751, 178.36156479576204}},
                   {"whole", GeoPoint{90, -180}}}},
        RoundTrip{"NestedMapsAndLists",
                  {{"map", Map{{"inner", Map{{"list", List{1, "two", List{3.5, Map{}}, List{}}}}}}},
                   {"empty_map", Map{}},
                   {"empty_list", List{}},
                   {"typed_in_list", List{Timestamp{1, 2}, GeoPoint{3, 4}}}}},
        RoundTrip{"KeysThatLookLikeTypedValues",
                  {{"$timestamp", Map{{"seconds", 1}, {"nanos", 2}}},
                   {"alone", Map{{"$timestamp", Map{{"seconds", 1}, {"nanos", 2}}}}},
                   {"alone_too", Map{{"$geopoint", Map{{"latitude", 1.0}, {"longitude", 2.0}}}}},
                   {"$$", "dollars"},
                   {"key with \"quotes\" and \\", 1}}},
        // A typed value at the deepest level the store accepts.
        RoundTrip{"DeepestTimestamp", nested(64, Timestamp{1, 2})},
        RoundTrip{"DeepestGeoPoint", nested(64, GeoPoint{1, 2})}),
    vemora::testing::caseName);

struct StoredText {
    const char *name;
    const char *json;
    Map data;
};

class DocumentJsonStoredTexts : public ::testing::TestWithParam<StoredText> {};

// Text as someone at the sqlite3 prompt may write it, not only as the store does.
TEST_P(DocumentJsonStoredTexts, ReadAsTheirValues) {
    EXPECT_EQ(DocumentJson::decodeMap(GetParam().json), GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DocumentJsonStoredTexts,
    ::testing::Values(
        StoredText{"SpacesAndOtherKeyOrder",
                   R"( { "b" : [ 1 , 2.5 ] , "a" : { "$timestamp" : { "nanos" : 2 , "seconds" : 1 } } } )",
                   {{"a", Timestamp{1, 2}}, {"b", List{1, 2.5}}}},
        StoredText{"IntegerDegrees",
                   R"({"g":{"$geopoint":{"latitude":1,"longitude":-2}}})",
                   {{"g", GeoPoint{1.0, -2.0}}}},
        StoredText{"ExtraFieldsInsideATypedValue",
                   R"({"t":{"$timestamp":{"seconds":1,"nanos":2,"x":3}}})",
                   {{"t", Timestamp{1, 2}}}},
        StoredText{"TypedKeyBesideAnother",
                   R"({"t":{"$timestamp":{"seconds":1,"nanos":2},"x":3}})",
                   {{"t", Map{{"$timestamp", Map{{"seconds", 1}, {"nanos", 2}}}, {"x", 3}}}}},
        StoredText{"TypedKeyWithADoubleInside",
                   R"({"t":{"$timestamp":{"seconds":1.5,"nanos":2}}})",
                   {{"t", Map{{"$timestamp", Map{{"seconds", 1.5}, {"nanos", 2}}}}}}},
        StoredText{
            "RepeatedKeysKeepTheLast", R"({"b":1,"a":{"x":1},"b":[2],"a":3})", {{"a", 3}, {"b", List{2}}}},
        StoredText{
            "NumberSpellings",
            R"({"a":-0,"b":1e2,"c":1E-2,"d":9223372036854775807,"e":9223372036854775808,"f":-42})",
            {{"a", 0}, {"b", 100.0}, {"c", 0.01}, {"d", int64Max}, {"e", 9223372036854775808.0}, {"f", -42}}},
        StoredText{"UnicodeEscapes", R"({"\u0061":"\u00e9\ud83d\ude00\u0e20\/\b\f"})", {{"a", "é😀ภ/\b\f"}}}),
    vemora::testing::caseName);

// Texts are searched for their end sixteen and eight bytes at a time: a quote or backslash at any place
// of those blocks still ends or escapes the text where it is.
TEST(DocumentJson, QuotesAndBackslashesAtEveryPlaceReadBack) {
    for (const char special : {'"', '\\'})
        for (std::size_t at = 0; at < 40; ++at) {
            const Map data{{"t", std::string(at, 'a') + special + std::string(40 - at, 'b')},
                           {std::string(at, 'k') + special, 1}};
            EXPECT_EQ(DocumentJson::decodeMap(DocumentJson::encode(data)), data) << special << " at " << at;
        }
}

// The documents of a page are read in turn with one shape, each map made first at the size its place had
// in the document before: documents of other shapes, and one after a damaged text, read as themselves.
TEST(DocumentJson, DocumentsOfOtherShapesReadInTurnAsThemselves) {
    const Map member{{"a", 1}, {"m", Map{{"x", 1}, {"y", 2}}}, {"s", Map{{"k", "v"}}}, {"z", "last"}};
    const std::vector<Map> documents = {
        member,
        member,
        {{"only", Map{}}},
        {{"m", Map{{"n", Map{{"deep", Map{{"k", 1}, {"l", 2}, {"m", 3}}}}}}}, {"t", Timestamp{1, 2}}},
        {},
        {{"b", List{Map{{"in", 1}}, Map{}}},
         {"c", Map{{"$timestamp", Map{{"seconds", 1}, {"nanos", 2}}}, {"x", 3}}},
         {"g", GeoPoint{1, 2}}},
        member,
    };
    DocumentJson::Shape shape;
    for (const Map &document : documents) {
        EXPECT_EQ(DocumentJson::decodeMap(DocumentJson::encode(document), &shape), document);
        EXPECT_THROW(DocumentJson::decodeMap(R"({"a":{"b":1,"c":{"d":)", &shape), StoreError);
    }
}

TEST(DocumentJson, TextThatIsNotADocumentIsDataLoss) {
    for (const char *json :
         {"", "[]", "{", R"({"a":1)", R"({"a":1} x)", R"({"a":tru})", R"({"a":"x)", R"({"a":"\q"})",
          R"({"a":"\ud83d\u0041"})", R"({a:1})", R"({"$timestamp":{"seconds":1,"nanos":2}})"}) {
        try {
            DocumentJson::decodeMap(json);
            ADD_FAILURE() << "read: " << json;
        } catch (const StoreError &error) {
            EXPECT_EQ(error.code(), StoreError::Code::DataLoss) << json;
        }
    }
}

TEST(DocumentJson, NumbersNoDoubleHoldsReadAsNull) {
    EXPECT_EQ(DocumentJson::decodeMap(R"({"a":1e400,"b":-1e400,"c":1e-400,"d":2.5})"),
              (Map{{"a", nullptr}, {"b", nullptr}, {"c", nullptr}, {"d", 2.5}}));
    EXPECT_EQ(DocumentJson::decodeMap(R"({"t":{"$timestamp":{"seconds":1e400,"nanos":0}}})"),
              (Map{{"t", Map{{"$timestamp", Map{{"seconds", nullptr}, {"nanos", 0}}}}}}));
}

TEST(DocumentJson, ATimestampWithNanosecondsOutOfRangeStaysAMap) {
    EXPECT_EQ(DocumentJson::decodeMap(R"({"t":{"$timestamp":{"seconds":1,"nanos":5000000000}}})"),
              (Map{{"t", Map{{"$timestamp", Map{{"seconds", 1}, {"nanos", 5000000000}}}}}}));
}

TEST(DocumentJson, ARowThatIsNotADocumentReadsAsNothing) {
    EXPECT_EQ(DocumentJson::decodeRow("Things/a", R"({"a":1})"), (Map{{"a", 1}}));
    EXPECT_EQ(DocumentJson::decodeRow("Things/b", std::string(70, '[')), std::nullopt);
    EXPECT_EQ(
        DocumentJson::decodeRow("Things/c", R"({"a":)" + std::string(70, '[') + std::string(70, ']') + "}"),
        std::nullopt);
}

} // namespace
