/*
 * Tests countryNameToCode over exact, any-case, part-of-a-name and around-a-name matches, plus
 * inputs that find nothing. It also checks that the countryNames table holds distinct upper-case
 * two-letter codes and distinct names.
 */
#include "app/constants/country_names.h"
#include "tests/support/table_cases.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// `name` names the case, `text` is the UTF-8 input, and `code` is the expected result, or nullopt
// when nothing should match.
struct LookUp {
    const char *name;
    const char *text;
    std::optional<QString> code;
};

using vemora::testing::PrintTo;

class CountryNameToCode : public ::testing::TestWithParam<LookUp> {};

TEST_P(CountryNameToCode, FindsTheFirstMatchingCountryOfThePasses) {
    // std::optional compares equal only when both are empty or both hold equal strings.
    EXPECT_EQ(countryNameToCode(QString::fromUtf8(GetParam().text)), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Names, CountryNameToCode,
                         ::testing::Values(
                             // exact, then any case
                             LookUp{"Exact", "Thailand", "TH"}, LookUp{"LowerCase", "thailand", "TH"},
                             LookUp{"UpperCase", "HONG KONG", "HK"},
                             // a part of a name: the first in table order that contains it
                             LookUp{"PartOfOne", "Korea", "KR"}, LookUp{"PartOfSeveral", "United", "GB"},
                             LookUp{"OneLetter", "a", "TH"}, LookUp{"PartOfALongerName", "Niger", "NG"},
                             // a longer name that contains a country's name
                             LookUp{"AroundOne", "Republic of South Korea", "KR"},
                             LookUp{"AroundAnother", "Hong Kong SAR", "HK"},
                             // the place name of a hidden location, nothing, and a country not listed
                             LookUp{"HiddenPlace", "Unknown", std::nullopt},
                             LookUp{"Nothing", "", std::nullopt},
                             LookUp{"NotListed", "Guinea", std::nullopt}),
                         vemora::testing::caseName);

TEST(CountryNames, HoldDistinctTwoLetterCodesAndNames) {
    QSet<QString> codes;
    QSet<QString> names;
    // The sets drop duplicates, so their sizes equal the table's size only when no code and no
    // name repeats.
    for (const CountryName &country : countryNames) {
        const QString code = QString::fromLatin1(country.code);
        EXPECT_EQ(code.size(), 2);
        // Comparing with its upper-case form rejects any lower-case letter.
        EXPECT_EQ(code, code.toUpper());
        codes.insert(code);
        names.insert(QString::fromLatin1(country.name));
    }
    EXPECT_EQ(codes.size(), int(countryNames.size()));
    EXPECT_EQ(names.size(), int(countryNames.size()));
}

} // namespace
