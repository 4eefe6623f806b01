#include "app/screens/sign_in_screen.h"
#include "app/widgets/app_bar.h"
#include "tests/support/contrast.h"
#include "tests/ui/ui_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

namespace vemora::testing {
namespace {

using toolkit::Theme;

// The views of both themes, as the program shows them on a desktop of either appearance.
class ThemeLookTest : public UiTest, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override {
        UiTest::SetUp();
        qputenv("VEMORA_THEME", GetParam());
        startApp();
    }

    static const Theme &theme() { return Theme::of(top()); }
    // What the member sees of `view` where it stands in the window.
    QImage shown(const QWidget *view) const {
        return root_->grab(QRect(view->mapTo(root_.get(), QPoint(0, 0)), view->size())).toImage();
    }
    static void settle() {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }
};

TEST_P(ThemeLookTest, ScreenTitlesReadAtFullContrast) {
    auto *screen = new QWidget;
    auto *column = new QVBoxLayout(screen);
    auto *bar = new AppBar(QStringLiteral("Phone number"));
    column->addWidget(bar);
    column->addStretch();
    navigator().push(screen);
    settle();

    const QRect title(bar->title()->mapTo(bar, QPoint(0, 0)), bar->title()->size());
    EXPECT_GE(strongestContrast(shown(bar), title, theme().topBarBackground), 4.5);
}

// Where the handle of `bar` lies, as its style places it.
QRect handleOf(const QScrollBar *bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

TEST_P(ThemeLookTest, AScrollBarHandleStandsOutOfThePage) {
    auto *content = new QWidget;
    content->setMinimumHeight(3000);
    auto *page = new QScrollArea;
    page->setWidget(content);
    navigator().push(page);
    settle();

    const QScrollBar *bar = page->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_GE(strongestContrast(shown(bar), handleOf(bar), theme().background), 3.0);
}

TEST_P(ThemeLookTest, EveryTextOfTheSignInScreenReadsOverItsPicture) {
    auto *screen = new SignInScreen;
    navigator().push(screen);
    settle();
    // The picture alone, as it lies behind the texts.
    QImage picture(screen->size(), QImage::Format_ARGB32);
    screen->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);

    int texts = 0;
    for (const QLabel *label : screen->findChildren<QLabel *>()) {
        const bool onAButton =
            label->parentWidget() && qobject_cast<QAbstractButton *>(label->parentWidget());
        if (!label->isVisible() || label->text().isEmpty() || onAButton)
            continue;
        ++texts;
        const QRect behind(label->mapTo(screen, QPoint(0, 0)), label->size());
        const QColor colour = label->palette().color(label->foregroundRole());
        EXPECT_GE(contrastRatio(relativeLuminance(colour), averageLuminance(picture, behind)), 4.5)
            << label->text().toStdString();
    }
    EXPECT_GE(texts, 6) << "the name, the welcome, the description, the agreement and both links";
}

INSTANTIATE_TEST_SUITE_P(Appearances, ThemeLookTest, ::testing::Values("light", "dark"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
} // namespace vemora::testing
