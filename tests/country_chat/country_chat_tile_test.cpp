/*
 * Tests CountryChatTile. _flagEmoji turns two letters in either case into their regional-indicator
 * flag and any other length into the globe. _gradientColors gives listed codes their own colour
 * pair and any other code a default pair. A painted tile must run from the first colour at top
 * left to the second at bottom right, and a click must run its action once.
 */
#include "app/screens/country_chat/country_chat_tile.h"
#include "tests/support/table_cases.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vemora::testing::PrintTo;

struct FlagCase {
    const char *name;
    QString code;
    QString flag;
};

class FlagEmojiTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagEmojiTest, TwoLettersGiveTheirRegionalIndicatorsAndAnyOtherLengthTheGlobe) {
    // Each letter becomes its Unicode regional indicator, and the pair renders as that region's
    // flag: "TH" gives 🇹🇭.
    EXPECT_EQ(CountryChatTile::_flagEmoji(GetParam().code), GetParam().flag);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlagEmojiTest,
                         ::testing::Values(FlagCase{"Thailand", "TH", "🇹🇭"},
                                           FlagCase{"LowerCase", "th", "🇹🇭"}, FlagCase{"Global", "GL", "🇬🇱"},
                                           FlagCase{"Empty", "", "🌍"}, FlagCase{"OneLetter", "T", "🌍"},
                                           FlagCase{"ThreeLetters", "THA", "🌍"}),
                         vemora::testing::caseName);

struct GradientCase {
    const char *name;
    QString code;
    QRgb first;
    QRgb second;
};

class GradientTest : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientTest, TheCodeInEitherCaseChoosesItsPairAndOthersTheDefault) {
    const auto [first, second] = CountryChatTile::_gradientColors(GetParam().code);
    // rgba() includes alpha, so each expected value starts with 0xFF for fully opaque.
    EXPECT_EQ(first.rgba(), GetParam().first);
    EXPECT_EQ(second.rgba(), GetParam().second);
}

// GL, the unlisted BR and the empty code all expect the same default pair.
INSTANTIATE_TEST_SUITE_P(Cases, GradientTest,
                         ::testing::Values(GradientCase{"Thailand", "TH", 0xFF6C2BD9, 0xFFFF6B6B},
                                           GradientCase{"KoreaLowerCase", "kr", 0xFF003478, 0xFFE60012},
                                           GradientCase{"France", "FR", 0xFF002395, 0xFFED2939},
                                           GradientCase{"Global", "GL", 0xFF2884DF, 0xFF9C27B0},
                                           GradientCase{"Unlisted", "BR", 0xFF2884DF, 0xFF9C27B0},
                                           GradientCase{"Empty", "", 0xFF2884DF, 0xFF9C27B0}),
                         vemora::testing::caseName);

TEST(CountryChatTileView, RunsFromTheFirstColourTopLeftToTheSecondBottomRightAndATapRunsItsAction) {
    int taps = 0;
    CountryChatTile tile("th", "Vemora Thailand", [&] { ++taps; });
    tile.resize(160, 220);
    const QImage painted = tile.grab().toImage();
    // Just inside the rounded corners, where nothing is drawn over the gradient.
    const QColor topLeft = painted.pixelColor(painted.width() * 0.5 / 10, painted.height() * 2.5 / 10);
    EXPECT_GT(topLeft.blue(), topLeft.red()); // the violet end
    // For 160 by 220 this samples (148, 132), 12 pixels from the right and 60 percent down.
    const QColor bottomRight = painted.pixelColor(painted.width() - 12, painted.height() * 6 / 10);
    EXPECT_GT(bottomRight.red(), bottomRight.blue()); // the coral end

    // The tile is shown before clicking so that it receives the mouse events.
    tile.show();
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(40, 40));
    // One click must run the action exactly once.
    EXPECT_EQ(taps, 1);
}

} // namespace
