/*
 * Tests the show-me and language dialogs that the settings screen opens, driven as a member would:
 * tapping the card's label, tapping or keying through radio rows, then pressing SAVE or CANCEL or
 * tapping outside. The SettingsDialogTest helpers search whatever widget is on top of the
 * navigator, so they only give answers while a dialog is open. Results are checked in the stored
 * user_settings of "me", in the log and in what sits on top afterwards. Saving a language is
 * expected to replace the root's key and rebuild the view from the splash screen, while the user
 * model still holds "me".
 */
#include "app/models/user_model.h"
#include "app/screens/settings/language_select_dialog.h"
#include "app/screens/settings/show_me_dialog.h"
#include "app/screens/splash_screen.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/table_cases.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// The dialogs that the settings screen opens: their rows, what is marked and when SAVE may be pressed.
class SettingsDialogTest : public SettingsTest {
protected:
    // Opens the dialog as the member sees it: its rows drawn.
    template <typename Dialog> Dialog *openDialog(const QString &card) {
        // After the dialog is on top, waits until its first radio row is visible, so the taps and
        // grabs that follow act on rows that are already drawn.
        tap(labelWithText(card));
        Dialog *dialog = waitForTop<Dialog>();
        spinUntil([] {
            const QList<QRadioButton *> radios = top()->findChildren<QRadioButton *>();
            return !radios.isEmpty() && radios.first()->isVisible();
        });
        return dialog;
    }
    // Returns the first radio of the top widget whose text equals `label` exactly, or nullptr;
    // callers that wrap it in spinUntil rely on nullptr to mean "not there yet".
    static QRadioButton *row(const QString &label) {
        for (auto *radio : top()->findChildren<QRadioButton *>())
            if (radio->text() == label)
                return radio;
        return nullptr;
    }
    // Collects the texts of all radios of the top widget in the order findChildren returns them,
    // and the tests compare that list with the order the dialog shows.
    static QStringList rows() {
        QStringList labels;
        for (auto *radio : top()->findChildren<QRadioButton *>())
            labels.append(radio->text());
        return labels;
    }
    // Collects only the checked rows; the list is empty when none is checked, as for a member with
    // no stored choice.
    static QStringList marked() {
        QStringList labels;
        for (auto *radio : top()->findChildren<QRadioButton *>())
            if (radio->isChecked())
                labels.append(radio->text());
        return labels;
    }
    // Returns nullptr when pressable finds no SAVE or when what it finds is not a QPushButton; the
    // tests assert on it before using it.
    static QPushButton *save() { return qobject_cast<QPushButton *>(pressable(top(), "SAVE")); }
};

// What the show-me dialog marks at first for a stored choice.
struct ShowMeCase {
    const char *name;
    QVariant stored; // invalid: no choice stored
    QStringList marked;
};

class ShowMeOpeningTest : public SettingsDialogTest, public ::testing::WithParamInterface<ShowMeCase> {};

// An invalid stored value makes openSettings remove user_show_me, so the "none" case opens with no
// row marked. In both cases SAVE stays disabled until a row is tapped.
TEST_P(ShowMeOpeningTest, MarksThePresentChoiceAndWaitsForATapBeforeSaving) {
    openSettings({}, {{"user_show_me", GetParam().stored}});
    ASSERT_TRUE(openDialog<ShowMeDialog>("Show me"));

    EXPECT_EQ(rows(), (QStringList{"Female", "Male", "Transgender", "Everyone"}));
    EXPECT_EQ(marked(), GetParam().marked);
    ASSERT_TRUE(save());
    EXPECT_FALSE(save()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(StoredChoices, ShowMeOpeningTest,
                         ::testing::Values(ShowMeCase{"male", "male", {"Male"}},
                                           ShowMeCase{"none", QVariant(), {}}),
                         vemora::testing::caseName);

// The stored value is lower case ("male") while the row reads "Male"; each of the two log lines
// must appear exactly once per save.
TEST_F(SettingsDialogTest, ShowMeSavesTheTappedChoiceAndCloses) {
    openSettings();
    ASSERT_TRUE(openDialog<ShowMeDialog>("Show me"));

    tap(row("Male"));
    ASSERT_TRUE(save()->isEnabled());
    tap(save());

    ASSERT_TRUE(settingBecomes("user_show_me", "male"));
    EXPECT_TRUE(spinUntil([] { return topIsA<SettingsScreen>(); }));
    EXPECT_EQ(log_.count("Selected option: Male"), 1);
    EXPECT_EQ(log_.count("Show me option() -> saved"), 1);
}

// Focus is awaited before the key is sent, so Return reaches the row as the focused widget, and it
// saves just as SAVE would.
TEST_F(SettingsDialogTest, EnterOnAChosenRowSaves) {
    openSettings();
    ASSERT_TRUE(openDialog<ShowMeDialog>("Show me"));

    tap(row("Male"));
    row("Male")->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spinUntil([] { return row("Male")->hasFocus(); }));
    QTest::keyClick(row("Male"), Qt::Key_Return);

    ASSERT_TRUE(settingBecomes("user_show_me", "male"));
    EXPECT_TRUE(spinUntil([] { return topIsA<SettingsScreen>(); }));
}

// How a dialog opens to the keyboard: on the marked row, from which Down chooses the row below.
struct KeyboardCase {
    const char *name;
    QString card;
    QString marked;
    QString below;
};

class KeyboardChoiceTest : public SettingsDialogTest, public ::testing::WithParamInterface<KeyboardCase> {
protected:
    // The colour at the right end of `radio`, where no text is drawn.
    static QColor rowBackground(QRadioButton *radio) {
        // Reads the pixel two in from the right edge at half height; e.g. a 300×40 grab is read at
        // (298, 20).
        const QImage drawn = radio->grab().toImage();
        return drawn.pixelColor(drawn.width() - 2, drawn.height() / 2);
    }
};

// With the fixture's settings the show-me dialog must open with focus on Female, and the language
// dialog with focus on English.
TEST_P(KeyboardChoiceTest, OpensOnTheMarkedRowAndTheArrowsChooseAndTheKeyboardOrPointerHighlights) {
    const KeyboardCase &c = GetParam();
    openSettings();
    tap(labelWithText(c.card));
    ASSERT_TRUE(spinUntil([&] { return row(c.marked) && QApplication::focusWidget() == row(c.marked); }));
    // The pointer rests on no row.
    QTest::mouseMove(save());
    // The row below is neither focused nor hovered, so its colour serves as the plain background
    // for every comparison.
    const QColor plain = rowBackground(row(c.below));
    EXPECT_NE(rowBackground(row(c.marked)), plain);

    // Down must move focus and the mark together and enable SAVE; the highlight follows focus and
    // leaves the old row.
    QTest::keyClick(row(c.marked), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), row(c.below));
    EXPECT_EQ(marked(), QStringList{c.below});
    EXPECT_TRUE(save()->isEnabled());
    EXPECT_NE(rowBackground(row(c.below)), plain);
    EXPECT_EQ(rowBackground(row(c.marked)), plain);

    // The row under the pointer is highlighted too.
    QTest::mouseMove(row(c.marked));
    EXPECT_TRUE(spinUntil([&] { return rowBackground(row(c.marked)) != plain; }));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, KeyboardChoiceTest,
                         ::testing::Values(KeyboardCase{"ShowMe", "Show me", "Female", "Male"},
                                           KeyboardCase{"Language", "Language", "English", "ไทย"}),
                         vemora::testing::caseName);

// With no tap at all, Down from Female followed by Return on the widget that now has focus stores
// the row below, "male".
TEST_F(SettingsDialogTest, DownThenEnterSavesTheRowBelowTheStoredChoice) {
    openSettings();
    ASSERT_TRUE(openDialog<ShowMeDialog>("Show me"));
    ASSERT_TRUE(spinUntil([] { return QApplication::focusWidget() == row("Female"); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    ASSERT_TRUE(settingBecomes("user_show_me", "male"));
    EXPECT_TRUE(spinUntil([] { return topIsA<SettingsScreen>(); }));
}

// The ways of leaving a dialog without saving.
struct Leaving {
    const char *name;
    bool tapOutside;
};

class ShowMeLeavingTest : public SettingsDialogTest, public ::testing::WithParamInterface<Leaving> {};

// Tapping Male only marks it; leaving by CANCEL or by the barrier must keep the fixture's
// "female". The extra 100 ms spin gives any late write time to land before the check.
TEST_P(ShowMeLeavingTest, StoresNothing) {
    openSettings();
    ASSERT_TRUE(openDialog<ShowMeDialog>("Show me"));
    tap(row("Male"));

    if (GetParam().tapOutside)
        tapBarrier();
    else
        tap(pressable(top(), "CANCEL"));

    ASSERT_TRUE(spinUntil([] { return topIsA<SettingsScreen>(); }));
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(storedSettings().value("user_show_me"), "female");
}

INSTANTIATE_TEST_SUITE_P(Ways, ShowMeLeavingTest,
                         ::testing::Values(Leaving{"cancel", false}, Leaving{"outside", true}),
                         vemora::testing::caseName);

// Tapping the third row enables SAVE, but CANCEL must leave no "language" preference stored.
TEST_F(SettingsDialogTest, TheLanguageDialogMarksTheCurrentLanguageAndWaitsForATap) {
    openSettings();
    ASSERT_TRUE(openDialog<LanguageSelectDialog>("Language"));

    EXPECT_EQ(rows(), (QStringList{"English", "ไทย", "ខ្មែរ"}));
    EXPECT_EQ(marked(), QStringList{"English"});
    EXPECT_FALSE(save()->isEnabled());
    tap(row("ខ្មែរ"));
    EXPECT_TRUE(save()->isEnabled());
    tap(pressable(top(), "CANCEL"));
    ASSERT_TRUE(spinUntil([] { return topIsA<SettingsScreen>(); }));
    EXPECT_EQ(preferenceText("language"), std::nullopt);
}

// The root's key is read before saving, and a different key afterwards shows the whole tree was
// rebuilt. The navigator is then awaited again, and it must hold only the splash screen,
// translating "this_lang" in the chosen language, while UserModel keeps the same user.
TEST_F(SettingsDialogTest, SavingALanguageRebuildsTheWholeViewFromTheSplashInItKeepingTheModels) {
    openSettings();
    const RestartWidget *root = root_.get();
    const QUuid keyBefore = root->key();
    ASSERT_TRUE(openDialog<LanguageSelectDialog>("Language"));

    tap(row("ไทย"));
    tap(save());

    ASSERT_TRUE(spinUntil([&] { return root->key() != keyBefore; }));
    EXPECT_EQ(preferenceText("language"), "th");
    ASSERT_TRUE(spinUntil([] { return navigatorKey.currentState() != nullptr; }));
    EXPECT_TRUE(topIsA<SplashScreen>());
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_EQ(AppLocalizations::of(top()).translate("this_lang"), "ไทย");
    EXPECT_EQ(UserModel::instance().user().userId, "me");
}

} // namespace
} // namespace vemora::testing
