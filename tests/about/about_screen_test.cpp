/*
 * Checks the About screen over the account removal fixture: its visible texts appear in order, and
 * the version line reads "Linux v" followed by three dot-separated numbers, such as "Linux
 * v1.4.0".
 */
#include "app/screens/about/about_screen.h"
#include "tests/account_removal/account_removal_fixture.h"

#include <QRegularExpression>

namespace vemora::testing {
namespace {

using AboutScreenTest = AccountRemovalTest;

TEST_F(AboutScreenTest, ShowsTheNameTheDescriptionsTheShareButtonAndThisBuildsVersion) {
    openOverFirstPage(new AboutScreen);

    EXPECT_EQ(
        visibleTexts(top()),
        (QStringList{"About us", "Vemora", "Meet people near you and start chatting.",
                     "Vemora helps you meet new people nearby, make friends and chat with them, in English, "
                     "Thai or Khmer.",
                     "Share the app", AboutScreen::versionLine()}));
    // The streamed line shows the actual text when the pattern fails.
    EXPECT_TRUE(
        QRegularExpression("^Linux v\\d+\\.\\d+\\.\\d+$").match(AboutScreen::versionLine()).hasMatch())
        << AboutScreen::versionLine().toStdString();
}

} // namespace
} // namespace vemora::testing
