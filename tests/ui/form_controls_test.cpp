/*
 * Tests how form controls behave on a long scrolling page and how text fields and the terms row
 * draw and react. FormControlsTest places a control at the top of a scroll area far taller than
 * the window and pushes it as a route. turnWheelDownOver then delivers a wheel notch the way the
 * window system does, so a test can tell whether the control or the page took it. The text field
 * tests drive a TextFormField by keys, and the underline test measures dark pixels in each link's
 * picture, one language per case.
 */
#include "app/platform/document_database.h"
#include "app/screens/sign_up_gender_field.h"
#include "app/widgets/terms_of_service_row.h"
#include "app/widgets/text_form_field.h"
#include "tests/support/table_cases.h"
#include "tests/ui/ui_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <functional>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

class FormControlsTest : public StartedUiTest {
public:
    // Shows `view` at the top of a page far taller than the window, as a long form stands.
    template <typename View> View *placeOnALongPage(View *view) {
        // The control heads a column followed by 3000 pixels of spacing, so the page always has
        // room to scroll.
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(view);
        column->addSpacing(3000);
        m_page = new QScrollArea;
        // Resizable, so the content takes the scroll area's width and only its height overflows.
        m_page->setWidgetResizable(true);
        m_page->setWidget(content);
        navigator().push(m_page);
        // Lets the pushed page lay out, so positions and the scroll range are real before any
        // wheel.
        QCoreApplication::processEvents();
        return view;
    }
    // The page's vertical offset, 0 until something scrolls it.
    int scrolled() const { return m_page->verticalScrollBar()->value(); }

private:
    QScrollArea *m_page = nullptr;
};

// One notch of the mouse wheel, down the page, over the middle of `view`, delivered as the window
// system's are: to what lies under the pointer, then to each view around it until one uses it.
void turnWheelDownOver(QWidget *view) {
    QWidget *window = view->window();
    const QPoint global = view->mapToGlobal(view->rect().center());
    // The deepest child under the point, or null when the point falls on the window itself.
    QWidget *under = window->childAt(window->mapFromGlobal(global));
    for (QWidget *receiver = under ? under : window; receiver; receiver = receiver->parentWidget()) {
        // An angle delta of -120 on y is one notch towards the bottom of the page; the position is
        // mapped afresh for each receiver.
        QWheelEvent wheel(receiver->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Stops at the first receiver that both handles the event and leaves it accepted; a widget
        // that ignores it lets it pass to its parent.
        if (QCoreApplication::sendEvent(receiver, &wheel) && wheel.isAccepted())
            return;
        // Never passes beyond the top-level window.
        if (receiver->isWindow())
            return;
    }
}

struct DropDownCase {
    const char *name;
    // Makes the drop-down, shown with its first entry chosen; gives back the closed box itself.
    std::function<QComboBox *(FormControlsTest &)> place;
};

class DropDownWheelTest : public FormControlsTest, public ::testing::WithParamInterface<DropDownCase> {
public:
    static QComboBox *genderField(FormControlsTest &test) {
        auto *field = new SignUpGenderField(
            {.hint = "Gender", .entries = {{"female", "Female"}, {"male", "Male"}, {"trans", "Transgender"}}},
            toolkit::Theme::of(top()));
        test.placeOnALongPage(field);
        // Chooses the first entry, so a wheel the box took would show as another index.
        field->dropDown()->setCurrentIndex(0);
        return field->dropDown();
    }
    static QComboBox *plainDropDown(FormControlsTest &test) {
        auto *box = new QComboBox;
        box->addItems({"one", "two", "three"});
        return test.placeOnALongPage(box);
    }
};

TEST_P(DropDownWheelTest, TheWheelOverAClosedDropDownScrollsThePageAndKeepsTheChoice) {
    QComboBox *box = GetParam().place(*this);
    // The page starts at its top, so any scroll comes from the wheel.
    ASSERT_EQ(scrolled(), 0);

    turnWheelDownOver(box);

    // The closed box keeps its choice and the wheel goes on to the page.
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_GT(scrolled(), 0);
}

INSTANTIATE_TEST_SUITE_P(DropDowns, DropDownWheelTest,
                         ::testing::Values(DropDownCase{"genderField", DropDownWheelTest::genderField},
                                           DropDownCase{"plain", DropDownWheelTest::plainDropDown}),
                         vemora::testing::caseName);

TEST_F(FormControlsTest, TheWheelOverASliderScrollsThePageAndKeepsTheValue) {
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(1, 50);
    // Set before placing, so the check can tell whether the wheel moved the slider.
    slider->setValue(50);
    placeOnALongPage(slider);
    ASSERT_EQ(scrolled(), 0);

    turnWheelDownOver(slider);

    EXPECT_EQ(slider->value(), 50);
    EXPECT_GT(scrolled(), 0);
}

TEST_F(FormControlsTest, ACheckedFieldChecksItselfAgainWithEveryEdit) {
    auto *field = placeOnALongPage(
        new TextFormField({.label = "Name", .validator = [](const QString &text) -> std::optional<QString> {
                               if (text.isEmpty())
                                   return QStringLiteral("Enter your name");
                               return std::nullopt;
                           }}));
    auto *editor = qobject_cast<QLineEdit *>(field->editor());
    QTest::keyClicks(editor, "M");
    // Typing and erasing leaves the field empty, yet no error shows until validate has run once.
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(field->errorText(), "") << "not checked yet";

    // validate fails on empty text and turns checking on, so from here each edit checks again.
    EXPECT_FALSE(field->validate());
    EXPECT_EQ(field->errorText(), "Enter your name");
    QTest::keyClicks(editor, "Mina");
    // Typing Mina clears the error at once, and clearing the text brings it back.
    EXPECT_EQ(field->errorText(), "");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(field->errorText(), "Enter your name");
}

TEST_F(FormControlsTest, EnterAndReturnRunTheFormsSubmitAction) {
    int submitted = 0;
    auto *field =
        placeOnALongPage(new TextFormField({.label = "Name", .onSubmitted = [&submitted] { ++submitted; }}));
    QTest::keyClicks(field->editor(), "Mina");
    QTest::keyClick(field->editor(), Qt::Key_Return);
    // Return and keypad Enter each submit once, giving 2, and neither changes the text.
    QTest::keyClick(field->editor(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(submitted, 2);
    EXPECT_EQ(field->text(), "Mina");
}

// How many pixels of `row` of a link's picture hold ink (its letters or its underline): black links
// on the light page.
int inkIn(const QImage &shown, int row) {
    // Counts pixels in the row whose grey is below 160, which is how black ink on the light page
    // reads.
    int ink = 0;
    for (int x = 0; x < shown.width(); ++x)
        ink += qGray(shown.pixel(x, row)) < 160 ? 1 : 0;
    return ink;
}

class TermsUnderlineTest : public UiTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(TermsUnderlineTest, TheUnderlineRunsBelowEveryLetter) {
    // Stored before startApp so the app starts in that language and the links are drawn in its
    // script.
    storeLanguage(GetParam());
    startApp();
    // Black links, matching the dark threshold used by inkIn.
    auto *row = new TermsOfServiceRow(Qt::black, AppHelper(DocumentDatabase::instance()));
    navigator().push(row);
    QCoreApplication::processEvents();

    // For a 200-pixel-wide picture the underline must ink at least 180 pixels, 9/10 of the width
    // in integer division.
    for (QLabel *link : {row->termsLink(), row->privacyLink()}) {
        const QImage shown = link->grab().toImage();
        int bottom = shown.height() - 1;
        // Walks up from the bottom row to the lowest one with any ink, stopping at row 0.
        while (bottom > 0 && inkIn(shown, bottom) == 0)
            --bottom;
        // The lowest ink is the underline, along the whole text, with a clear row above it.
        EXPECT_GE(inkIn(shown, bottom), shown.width() * 9 / 10) << link->text().toStdString();
        // The row just above the line must be empty, so the underline stands apart from the
        // letters.
        EXPECT_EQ(inkIn(shown, bottom - 1), 0) << link->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TermsUnderlineTest, ::testing::Values("en", "th", "kh"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
} // namespace vemora::testing
