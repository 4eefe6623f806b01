/*
 * Checks the small shared views and the image source sheet inside the started application. Each
 * test pushes its view onto the application's navigator and then reads sizes, colours and texts,
 * or taps and checks callbacks, route state and the message bar. The sheet tests open the sheet as
 * a bottom-sheet route and drive the file panel through filePanel_: a test sets `pick` beforehand,
 * and the panel records each request. The parameterised suites take their test names from each
 * case's `name`.
 */
#include "app/toolkit/messenger.h"
#include "app/toolkit/network_image_view.h"
#include "app/widgets/build_title.h"
#include "app/widgets/cicle_button.h"
#include "app/widgets/custom_badge.h"
#include "app/widgets/default_button.h"
#include "app/widgets/image_source_sheet.h"
#include "app/widgets/no_data.h"
#include "app/widgets/notification_counter.h"
#include "app/widgets/processing.h"
#include "app/widgets/show_full_image_screen.h"
#include "app/widgets/svg_icon.h"
#include "tests/support/table_cases.h"
#include "tests/ui/ui_fixture.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

using toolkit::RouteOptions;

// place centres the view in a fresh screen, so it keeps its own size instead of being stretched to
// the route. label returns the first QLabel found below a view.
class WidgetsTest : public StartedUiTest {
protected:
    // Shows `view` on a screen of its own, as a screen would place it.
    template <typename View> View *place(View *view) {
        auto *screen = new QWidget;
        auto *layout = new QVBoxLayout(screen);
        layout->addWidget(view, 0, Qt::AlignCenter);
        navigator().push(screen);
        return view;
    }
    static QLabel *label(const QWidget *view) { return view->findChild<QLabel *>(); }
};

// A `text` of nullopt makes Processing use its default text; `shown` lists every visible text in
// order.
struct ProcessingCase {
    const char *name;
    std::optional<QString> text;
    QStringList shown;
};

class ProcessingTest : public WidgetsTest, public ::testing::WithParamInterface<ProcessingCase> {};

TEST_P(ProcessingTest, ShowsItsTextOverPleaseWait) {
    EXPECT_EQ(visibleTexts(place(new Processing(GetParam().text))), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProcessingTest,
    ::testing::Values(ProcessingCase{"defaultText", std::nullopt, {"Processing...", "Please wait"}},
                      ProcessingCase{"ownText", "Uploading", {"Uploading", "Please wait"}}),
    vemora::testing::caseName);

// A padding of 6 on each side, plus a 23-pixel icon and a 5-pixel gap when an icon is present.
// With a text 30 pixels wide, the plain badge is 6+30+6 = 42 and the badge with the icon is
// 6+23+5+30+6 = 70.
TEST_F(WidgetsTest, ABadgeIsAsWideAsWhatItHoldsWithAGapOnlyAfterAnIcon) {
    auto *plain = place(new CustomBadge("new"));
    const int text = label(plain)->sizeHint().width();
    EXPECT_EQ(plain->width(), 6 + text + 6);

    auto *icon = new SvgIcon("location_point_icon", {.colour = QColor(Qt::white)});
    auto *withIcon = place(new CustomBadge(icon, "12km"));
    EXPECT_EQ(withIcon->width(), 6 + 23 + 5 + label(withIcon)->sizeHint().width() + 6);
    EXPECT_EQ(visibleTexts(withIcon), QStringList{"12km"});
}

// The count label must be wide enough for all four digits, lie inside the counter, and share its
// top-right corner.
TEST_F(WidgetsTest, ACounterShowsEveryDigitOfALargeCount) {
    auto *counter = place(new NotificationCounter(new SvgIcon("bell_icon"), 1234));
    QLabel *badge = label(counter);
    EXPECT_EQ(badge->text(), "1234");
    EXPECT_GE(badge->width(), badge->sizeHint().width());
    EXPECT_TRUE(counter->rect().contains(badge->geometry()));
    EXPECT_EQ(badge->geometry().topRight(), counter->rect().topRight());
}

// Scans the pixels until one is not white, which shows the icon's path was actually drawn and not
// left blank.
TEST_F(WidgetsTest, AnIconWithOnlyAPathIsSmallAndInTheSecondaryColour) {
    auto *icon = place(new SvgIcon("heart_icon"));
    EXPECT_EQ(icon->size(), QSize(23, 23));
    EXPECT_EQ(icon->colour(), toolkit::Theme::light().onSurfaceAt(0.6));
    const QImage drawn = icon->grab().toImage();
    bool inked = false;
    for (int y = 0; y < drawn.height() && !inked; ++y)
        for (int x = 0; x < drawn.width() && !inked; ++x)
            inked = drawn.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(inked);
}

TEST_F(WidgetsTest, ButtonsRunTheirActionWhenPressed) {
    int circleTaps = 0;
    int presses = 0;
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    QWidget *circle = cicleButton(
        QColor(0x4D2884DF), new SvgIcon("settings_icon", {.width = 30, .height = 30}),
        [&circleTaps] { ++circleTaps; }, 13);
    layout->addWidget(circle);
    auto *button = new DefaultButton(new QLabel("CONTINUE"), [&presses] { ++presses; });
    layout->addWidget(button);
    place(row);

    // The click lands 4 pixels below the top centre of the 56-by-56 button, still inside its round
    // shape.
    EXPECT_EQ(circle->size(), QSize(56, 56));
    QTest::mouseClick(circle, Qt::LeftButton, {}, QPoint(28, 4)); // near its edge
    EXPECT_EQ(circleTaps, 1);
    EXPECT_EQ(button->height(), 45);
    tap(button);
    EXPECT_EQ(presses, 1);
}

TEST_F(WidgetsTest, TitleAndEmptyListShowTheirIconAndText) {
    auto *title = place(new BuildTitle("heart_icon", "Friends"));
    auto *titleIcon = title->findChild<SvgIcon *>();
    EXPECT_EQ(titleIcon->iconName(), "heart_icon");
    EXPECT_EQ(titleIcon->size(), QSize(30, 30));
    EXPECT_EQ(titleIcon->colour(), toolkit::Theme::light().primary);
    EXPECT_EQ(visibleTexts(title), QStringList{"Friends"});

    auto *empty = place(new NoData("bell_icon", "No notification yet"));
    EXPECT_EQ(empty->findChild<SvgIcon *>()->size(), QSize(100, 100));
    EXPECT_EQ(visibleTexts(empty), QStringList{"No notification yet"});
}

TEST_F(WidgetsTest, TheFullImageScreenShowsABrokenPictureAndClosesByItsBackControl) {
    auto *screen = new ShowFullImageScreen("ftp://pictures.example/photo.jpg");
    const auto route = navigator().push(screen);
    // The picture's address never loads, so the view reaches the Failed state. Its back control is
    // found by the object name "TopBarButton", and tapping it must pop back to depth 1.
    ASSERT_TRUE(spinUntil(
        [screen] { return screen->picture()->state() == toolkit::NetworkImageView::State::Failed; }));
    auto *back = screen->findChild<QAbstractButton *>("TopBarButton");
    ASSERT_TRUE(back);
    tap(back);
    EXPECT_FALSE(route.isActive());
    EXPECT_EQ(navigator().depth(), 1);
}

// Each test starts with the sheet open as a bottom-sheet route; `picked` collects every file
// handed to the sheet's callback.
class ImageSourceSheetTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        sheet = new ImageSourceSheet([this](const QString &file) { picked.append(file); });
        route = navigator().push(sheet, RouteOptions::bottomSheet(true));
    }

    ImageSourceSheet *sheet = nullptr;
    toolkit::RouteHandle route;
    QStringList picked;
};

TEST_F(ImageSourceSheetTest, OffersThePictureLibraryAndTheCamera) {
    EXPECT_EQ(visibleTexts(sheet), (QStringList{"Photo", "Gallery", "Camera"}));
}

TEST_F(ImageSourceSheetTest, CancellingThePanelLeavesTheSheetOpenAndCallsNothing) {
    tap(buttonWithText(sheet, "Gallery"));
    // No pick is set, so the file panel answers as cancelled. The 100 ms spin that always runs out
    // leaves time for any late callback before the checks.
    ASSERT_TRUE(spinUntil([this] { return !filePanel_->requests.isEmpty(); }));
    spinUntil([] { return false; }, 100);
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_TRUE(route.isActive());
}

// A decodable picture is picked, the single panel request must include "*.png" among its patterns,
// and no message bar appears.
TEST_F(ImageSourceSheetTest, APickedPictureGoesToTheCallerAndTheSheetStays) {
    filePanel_->pick = decodablePictureFile("photo.png");
    tap(buttonWithText(sheet, "Gallery"));
    ASSERT_TRUE(spinUntil([this] { return !picked.isEmpty(); }));
    EXPECT_EQ(picked, QStringList{filePanel_->pick});
    ASSERT_EQ(filePanel_->requests.size(), 1);
    EXPECT_TRUE(filePanel_->requests.first().patterns.contains("*.png"));
    EXPECT_TRUE(route.isActive());
    EXPECT_EQ(messageBarText(), "");
}

// `source` is the text of the button the test taps; `message` is the text the red bar must show.
struct RefusedPickCase {
    const char *name;
    const char *source;
    QByteArray fileBytes; // what the file panel's choice holds
    QString message;
};

class RefusedPickTest : public ImageSourceSheetTest, public ::testing::WithParamInterface<RefusedPickCase> {};

// The bar's pixel at (2, 2) must be the theme's error colour. uncaughtErrors_ and crashReasons
// must stay empty, so a refused file is reported without raising an error.
TEST_P(RefusedPickTest, IsSaidInARedBarHandsNothingOnAndRecordsNothing) {
    filePanel_->pick = pictureFile("chosen.jpg", GetParam().fileBytes);
    tap(buttonWithText(sheet, GetParam().source));

    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), GetParam().message);
    toolkit::Messenger *bar = scaffoldMessengerKey.currentState();
    EXPECT_EQ(bar->grab().toImage().pixelColor(2, 2), toolkit::Theme::of(sheet).feedback.error);
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_TRUE(route.isActive());
    EXPECT_EQ(uncaughtErrors_, QStringList());
    EXPECT_EQ(crashReasons(), QStringList());
}

// One camera case plus three gallery cases; the gallery cases differ only in the bytes of the
// chosen file and all expect the same message.
INSTANTIATE_TEST_SUITE_P(
    Picks, RefusedPickTest,
    ::testing::Values(RefusedPickCase{"cameraTheDeviceLacks",
                                      "Camera",
                                      {},
                                      "This device has no camera to take a picture with."},
                      RefusedPickCase{"textNamedAsAPicture", "Gallery", "just some words, no picture",
                                      "This file is not a picture."},
                      RefusedPickCase{"emptyFile", "Gallery", {}, "This file is not a picture."},
                      RefusedPickCase{"cutOffPicture", "Gallery", QByteArray("\x89PNG\r\n\x1a\n", 8),
                                      "This file is not a picture."}),
    vemora::testing::caseName);

TEST_F(ImageSourceSheetTest, TheCloseButtonClosesOnlyTheSheet) {
    // The close button is found by its object name. Closing pops only the sheet's route and calls
    // the callback with nothing.
    tap(sheet->findChild<QAbstractButton *>("closeButton"));
    EXPECT_FALSE(route.isActive());
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_TRUE(picked.isEmpty());
}

} // namespace
} // namespace vemora::testing
