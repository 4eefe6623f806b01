/*
 * Tests the wheel date picker, a sheet opened on the host's navigator with year, month and day
 * wheels held between fixed earliest and latest dates. A wheel is turned by tapping a row off its
 * middle, by dragging or by a key, and the test then reads the picker's date and each wheel's
 * current text. A QSignalSpy on dateChosen shows that a turn which changes the date reports it
 * once. The sheet fixture also spies on cancelled and closed to check confirming, Escape and a tap
 * on the barrier, and the panel test grabs the sheet's pixels to check its colour and contrast.
 */
#include "app/toolkit/pickers/wheel.h"
#include "app/toolkit/pickers/wheel_date_picker.h"
#include "tests/pickers/picker_host.h"
#include "tests/support/contrast.h"
#include "tests/support/table_cases.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vemora::toolkit;
using vemora::testing::PickerHost;

namespace {

// Fixed bounds keep the expected dates of the bound cases the same whenever the tests run.
const QDate kEarliest(1920, 1, 1);
const QDate kLatest(2024, 6, 15);

// Opening pushes the sheet as one route above the host's home screen.
WheelDatePicker *openPicker(PickerHost &host, QDate shown) {
    auto *picker = new WheelDatePicker(
        {.earliest = kEarliest, .latest = kLatest, .shown = shown, .confirmText = "DONE"});
    picker->open(host.navigator);
    return picker;
}

// A tap on the row `steps` rows below the middle one (above when negative), as a member turns it.
void tapRow(Wheel *wheel, int steps) {
    // rowRect(0) is the middle row, so steps 1 picks the row just below it.
    QTest::mouseClick(wheel, Qt::LeftButton, {}, wheel->rowRect(steps).center());
}

enum class Column { Year, Month, Day };

struct TurnCase {
    const char *name;
    QDate shown;
    Column column;
    int steps;
    QDate expected;
};

using vemora::testing::PrintTo;

class WheelTurnTest : public ::testing::TestWithParam<TurnCase> {};

// The three wheels must agree with the picker's date after the turn, not only the wheel that was
// tapped.
TEST_P(WheelTurnTest, ShowsAValidDateWithinTheBounds) {
    PickerHost host;
    WheelDatePicker *picker = openPicker(host, GetParam().shown);
    QSignalSpy chosen(picker, &WheelDatePicker::dateChosen);
    Wheel *wheel = GetParam().column == Column::Year    ? picker->yearWheel()
                   : GetParam().column == Column::Month ? picker->monthWheel()
                                                        : picker->dayWheel();
    tapRow(wheel, GetParam().steps);

    EXPECT_EQ(picker->date(), GetParam().expected);
    EXPECT_EQ(picker->yearWheel()->currentText(), QString::number(GetParam().expected.year()));
    EXPECT_EQ(picker->monthWheel()->currentText(),
              QLocale(QLocale::English).monthName(GetParam().expected.month()));
    EXPECT_EQ(picker->dayWheel()->currentText().toInt(), GetParam().expected.day());
    // A wheel already at its end does not turn, and reports nothing.
    const bool turned = GetParam().expected != GetParam().shown;
    ASSERT_EQ(chosen.size(), turned ? 1 : 0);
    if (turned) {
        EXPECT_EQ(chosen.first().first().toDate(), GetParam().expected);
    }
}

// MonthOntoAShorterOne: the 31st moved on by one month lands on a February of 28 days, so the day
// becomes 28. YearOntoTheLatestMonth: one year forward lands past the latest date, so month and
// day are pulled back to it too.
INSTANTIATE_TEST_SUITE_P(
    Turns, WheelTurnTest,
    ::testing::Values(TurnCase{"MonthOntoAShorterOne", {2023, 1, 31}, Column::Month, 1, {2023, 2, 28}},
                      TurnCase{"MonthOntoALeapFebruary", {2020, 1, 31}, Column::Month, 1, {2020, 2, 29}},
                      TurnCase{"YearFromALeapDay", {2020, 2, 29}, Column::Year, -1, {2019, 2, 28}},
                      TurnCase{"MonthOntoThirtyDays", {2023, 3, 31}, Column::Month, 1, {2023, 4, 30}},
                      TurnCase{"DaysBack", {2023, 5, 15}, Column::Day, -2, {2023, 5, 13}},
                      TurnCase{"YearOntoTheLatestMonth", {2023, 12, 31}, Column::Year, 1, {2024, 6, 15}},
                      TurnCase{"MonthOntoTheLatestDay", {2024, 5, 20}, Column::Month, 2, {2024, 6, 15}},
                      TurnCase{"DayBeforeTheEarliest", {1920, 1, 1}, Column::Day, -1, {1920, 1, 1}},
                      TurnCase{"YearsBeforeTheEarliest", {1921, 1, 1}, Column::Year, -2, {1920, 1, 1}}),
    vemora::testing::caseName);

// A shown date past either bound starts on that bound; one inside is kept as given. Each picker
// pushes its own sheet on the same host.
TEST(WheelDatePicker, StartsOnTheShownDateKeptWithinTheBounds) {
    PickerHost host;
    EXPECT_EQ(openPicker(host, {2030, 1, 1})->date(), kLatest);
    EXPECT_EQ(openPicker(host, {1900, 5, 5})->date(), kEarliest);
    EXPECT_EQ(openPicker(host, {2006, 6, 1})->date(), QDate(2006, 6, 1));
}

TEST(WheelDatePicker, NamesTheMonthsInEnglishWhateverTheLanguage) {
    // Keeps the default locale so it is restored for the following tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Thai, QLocale::Thailand));
    PickerHost host;
    WheelDatePicker *picker = openPicker(host, {2001, 3, 9});
    // Restored right after opening; the picker has already read the Thai default by then.
    QLocale::setDefault(before);
    EXPECT_EQ(picker->monthWheel()->currentText(), "March");
    // Key Down turns the month wheel one month forward.
    QTest::keyClick(picker->monthWheel(), Qt::Key_Down);
    EXPECT_EQ(picker->monthWheel()->currentText(), "April");
}

// Dragging up by two row heights brings the day two rows forward, from the 10th to the 12th.
TEST(WheelDatePicker, DraggingAWheelTurnsItByTheRowsMoved) {
    PickerHost host;
    WheelDatePicker *picker = openPicker(host, {2000, 1, 10});
    Wheel *days = picker->dayWheel();
    const QPoint start = days->rowRect(0).center();
    QTest::mousePress(days, Qt::LeftButton, {}, start);
    QTest::mouseMove(days, start - QPoint(0, 2 * Wheel::kRowHeight));
    QTest::mouseRelease(days, Qt::LeftButton, {}, start - QPoint(0, 2 * Wheel::kRowHeight));
    EXPECT_EQ(picker->date(), QDate(2000, 1, 12));
}

class WheelDatePickerSheetTest : public ::testing::Test {
protected:
    // Members start in their declared order: host, then the picker opened on it, then spies on
    // that picker.
    WheelDatePickerSheetTest()
        : picker(openPicker(host, {2000, 1, 10}))
        , chosen(picker, &WheelDatePicker::dateChosen)
        , cancelled(picker, &WheelDatePicker::cancelled)
        , closed(picker, &WheelDatePicker::closed) {}

    PickerHost host;
    WheelDatePicker *picker;
    QSignalSpy chosen;
    QSignalSpy cancelled;
    QSignalSpy closed;
};

TEST_F(WheelDatePickerSheetTest, ConfirmReportsTheShownDateAndClosesTheSheet) {
    EXPECT_EQ(host.navigator->depth(), 2);
    EXPECT_EQ(picker->confirmButton()->text(), "DONE");
    // The sheet is one title bar high plus one wheel.
    EXPECT_EQ(picker->height(), WheelDatePicker::kTitleBarHeight + Wheel::kHeight);
    tapRow(picker->yearWheel(), 1);
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);

    // Two reports: one when the year wheel turns, one on confirm, both carrying the turned date.
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen.at(0).first().toDate(), QDate(2001, 1, 10));
    EXPECT_EQ(chosen.at(1).first().toDate(), QDate(2001, 1, 10));
    EXPECT_EQ(cancelled.size(), 0);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(host.navigator->depth(), 1);
}

TEST_F(WheelDatePickerSheetTest, GoingBackCancelsAndClosesWithoutADate) {
    QTest::keyClick(picker->dayWheel(), Qt::Key_Escape);
    EXPECT_EQ(chosen.size(), 0);
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(host.navigator->depth(), 1);
}

// The click lands at 10, 10 of the top route, on the barrier; pushing another screen afterwards
// must not report a second cancel or close.
TEST_F(WheelDatePickerSheetTest, ATapOnTheBarrierCancelsAndClosesOnce) {
    QTest::mouseClick(host.navigator->top().route(), Qt::LeftButton, {}, QPoint(10, 10));
    host.navigator->push(new QLabel("another screen"));
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_EQ(closed.size(), 1);
}

struct PanelCase {
    const char *name;
    Theme theme;
};

class WheelDatePickerPanelTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(WheelDatePickerPanelTest, ThePanelTakesTheThemesCardColourAndItsRowsRead) {
    const Theme &theme = GetParam().theme;
    PickerHost host(theme);
    WheelDatePicker *picker = openPicker(host, QDate(2001, 1, 10));
    PickerHost::settle();
    const QImage shown = picker->grab().toImage();

    // The pixel four points below the title bar and four in from the edge must have exactly the
    // card colour.
    EXPECT_EQ(shown.pixel(4, WheelDatePicker::kTitleBarHeight + 4), theme.card.rgb());
    const Wheel *year = picker->yearWheel();
    // The year wheel's middle row is mapped into the picker's coordinates, in which the grabbed
    // image is drawn.
    const QRect chosenRow(year->mapTo(picker, year->rowRect(0).topLeft()), year->rowRect(0).size());
    // The row's strongest contrast against the card must reach 4.5.
    EXPECT_GE(vemora::testing::strongestContrast(shown, chosenRow, theme.card), 4.5);
}

INSTANTIATE_TEST_SUITE_P(Themes, WheelDatePickerPanelTest,
                         ::testing::Values(PanelCase{"light", Theme::light()},
                                           PanelCase{"dark", Theme::darkTheme()}),
                         vemora::testing::caseName);

} // namespace
