#include "app/constants/country_names.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

struct LookUp {
    const char *name;
    std::optional<QString> code;
};

class CountryNameToCode : public ::testing::TestWithParam<LookUp> {};

TEST_P(CountryNameToCode, FindsTheFirstMatchingCountryOfThePasses) {
    EXPECT_EQ(countryNameToCode(QString::fromUtf8(GetParam().name)), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Names, CountryNameToCode,
                         ::testing::Values(
                             // exact, then any case
                             LookUp{"Thailand", "TH"}, LookUp{"thailand", "TH"}, LookUp{"HONG KONG", "HK"},
                             // a part of a name: the first in table order that contains it
                             LookUp{"Korea", "KR"}, LookUp{"United", "GB"}, LookUp{"a", "TH"},
                             LookUp{"Niger", "NG"},
                             // a longer name that contains a country's name
                             LookUp{"Republic of South Korea", "KR"}, LookUp{"Hong Kong SAR", "HK"},
                             // the place name of a hidden location, nothing, and a country not listed
                             LookUp{"Unknown", std::nullopt}, LookUp{"", std::nullopt},
                             LookUp{"Guinea", std::nullopt}));

TEST(CountryNames, HoldDistinctTwoLetterCodesAndNames) {
    QSet<QString> codes;
    QSet<QString> names;
    for (const CountryName &country : countryNames) {
        const QString code = QString::fromLatin1(country.code);
        EXPECT_EQ(code.size(), 2);
        EXPECT_EQ(code, code.toUpper());
        codes.insert(code);
        names.insert(QString::fromLatin1(country.name));
    }
    EXPECT_EQ(codes.size(), int(countryNames.size()));
    EXPECT_EQ(names.size(), int(countryNames.size()));
}

} // namespace
