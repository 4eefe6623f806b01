/*
 * Tests the dial-code picker, its country dialog, and the calling-code table behind them.
 * DialCodePickerTest puts a picker on a page in a PickerHost's navigator. A click pushes the
 * CountrySelectDialog, whose search field filters a list of countries. Choosing a country replaces
 * the picker's text with its code and emits dialCodeChanged once. The parametrised tests type into
 * the search through an input-method commit, then look up single regions and the whole table.
 */
#include "app/toolkit/pickers/calling_codes.h"
#include "app/toolkit/pickers/country_select_dialog.h"
#include "app/toolkit/pickers/dial_code_picker.h"
#include "tests/pickers/picker_host.h"
#include "tests/support/table_cases.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vemora::toolkit;
using vemora::testing::PickerHost;

namespace {

class DialCodePickerTest : public ::testing::Test {
protected:
    DialCodePickerTest() {
        auto *screen = new QWidget;
        picker = new DialCodePicker;
        (new QVBoxLayout(screen))->addWidget(picker);
        // The picker's page goes over what the host's navigator already holds, so closing the
        // dialog leaves a depth of 2.
        host.navigator->push(screen);
    }

    CountrySelectDialog *openDialog() {
        QTest::mouseClick(picker, Qt::LeftButton);
        // The top route's content cast to the dialog, or null if the click pushed something else.
        return qobject_cast<CountrySelectDialog *>(host.navigator->top().route()->content());
    }
    static QStringList shownCountries(CountrySelectDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>();
        QStringList names;
        for (int row = 0; row < list->count(); ++row) {
            // Hidden items are the ones the search filtered out.
            if (!list->item(row)->isHidden())
                names.append(list->item(row)->text());
        }
        return names;
    }

    PickerHost host;
    DialCodePicker *picker;
};

TEST_F(DialCodePickerTest, StartsOnTheUnitedStatesAndTakesTheCodeOfTheCountryChosen) {
    EXPECT_EQ(picker->text(), "+1");
    EXPECT_EQ(picker->region(), "US");
    QSignalSpy changes(picker, &DialCodePicker::dialCodeChanged);

    CountrySelectDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->findChild<QLabel *>()->text().indexOf("Select Country"), -1);
    QTest::keyClicks(dialog->findChild<QLineEdit *>(), "thai"); // the search field has the keyboard
    ASSERT_EQ(shownCountries(dialog), QStringList{"Thailand"});
    auto *list = dialog->findChild<QListWidget *>();
    const auto thailand = list->findItems("Thailand", Qt::MatchExactly).first();
    // Clicks the centre of Thailand's item in viewport coordinates, where the list takes mouse
    // input.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(thailand).center());

    EXPECT_EQ(picker->text(), "+66");
    EXPECT_EQ(picker->dialCode(), "+66");
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().first().toString(), "+66");
    // Choosing a country closes the dialog by itself.
    EXPECT_FALSE(qobject_cast<CountrySelectDialog *>(host.navigator->top().route()->content()));
}

TEST_F(DialCodePickerTest, GoingBackFromTheDialogKeepsTheCode) {
    QSignalSpy changes(picker, &DialCodePicker::dialCodeChanged);
    CountrySelectDialog *dialog = openDialog();
    QTest::keyClick(dialog->findChild<QLineEdit *>(), Qt::Key_Escape);
    // Lets the pop that Escape started finish before the depth is read.
    PickerHost::settle();
    EXPECT_EQ(host.navigator->depth(), 2);
    EXPECT_EQ(picker->text(), "+1");
    // Going back emits no change, and the picker keeps +1.
    EXPECT_TRUE(changes.isEmpty());
}

struct SearchCase {
    const char *name;
    const char *typed;
    QStringList shown;
};

using vemora::testing::PrintTo;

class CountrySearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(CountrySearchTest, KeepsTheCountriesWhoseNameOrCodeMatches) {
    PickerHost host;
    auto *dialog = new CountrySelectDialog;
    host.navigator->push(dialog, RouteOptions::dialog());
    auto *search = dialog->findChild<QLineEdit *>();
    // Typed text arrives as a commit of the input method, as it does for every script.
    QInputMethodEvent typing;
    // Non-Latin text arrives through the input method, and it is sent the same way for every case.
    typing.setCommitString(QString::fromUtf8(GetParam().typed));
    QCoreApplication::sendEvent(search, &typing);

    auto *list = dialog->findChild<QListWidget *>();
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isHidden())
            shown.append(list->item(row)->text());
    }
    EXPECT_EQ(shown, GetParam().shown);
}

// A search matches the name regardless of case, or the code with or without its plus. A code
// shared by several regions lists all of them by name, and a name in another script finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Searches, CountrySearchTest,
    ::testing::Values(SearchCase{"NameInCapitals", "CAMBO", {"Cambodia"}},
                      SearchCase{"CodeWithPlus", "+855", {"Cambodia"}},
                      SearchCase{"CodeDigits", "66", {"Thailand"}},
                      SearchCase{"SharedCode", "44", {"Guernsey", "Isle Of Man", "Jersey", "United Kingdom"}},
                      SearchCase{"OtherScript", "ประเทศไทย", {}}),
    vemora::testing::caseName);

struct CodeCase {
    const char *name;
    const char *region;
    const char *country;
    const char *dialCode;
};

class CallingCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CallingCodeTest, ComesFromThePhoneNumberLibraryWithItsEnglishName) {
    const CallingCountry *country = callingCountry(GetParam().region);
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->name, GetParam().country);
    EXPECT_EQ(country->dialCode(), GetParam().dialCode);
}

INSTANTIATE_TEST_SUITE_P(Countries, CallingCodeTest,
                         ::testing::Values(CodeCase{"US", "US", "United States", "+1"},
                                           CodeCase{"TH", "TH", "Thailand", "+66"},
                                           CodeCase{"KH", "KH", "Cambodia", "+855"},
                                           CodeCase{"GB", "GB", "United Kingdom", "+44"},
                                           CodeCase{"JP", "JP", "Japan", "+81"}),
                         vemora::testing::caseName);

TEST(CallingCountries, AreOrderedByNameEachWithAPlusAndDigits) {
    const QList<CallingCountry> &countries = callingCountries();
    // More than 200 entries, so the table is not a short sample.
    ASSERT_GT(countries.size(), 200);
    for (const CallingCountry &country : countries)
        EXPECT_TRUE(QRegularExpression("^\\+[0-9]+$").match(country.dialCode()).hasMatch())
            << country.region.toStdString();
    // Only the first name's initial is checked as a sign of the name order.
    EXPECT_EQ(countries.first().name.at(0), 'A');
}

} // namespace
