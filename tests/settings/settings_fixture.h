#pragma once

#include "app/screens/settings/settings_screen.h"
#include "app/widgets/toggle_switch.h"
#include "tests/account_removal/account_removal_fixture.h"

#include <QLabel>
#include <QString>
#include <QVariantMap>

namespace vemora::testing {

// The signed-in member "me" with the settings sign-up leaves, changed as a test says, on the settings
// screen over the program's first page.
class SettingsTest : public AccountRemovalTest {
protected:
    // Holds "me" with `fields` and `settings` laid over the stored ones, then opens the screen.
    void openSettings(const QVariantMap &fields = {}, const QVariantMap &settings = {});

    SettingsScreen *screen() const { return screen_; }
    // The stored `user_settings` of "me".
    static QVariantMap storedSettings();
    // The label of the screen that shows `text`; nullptr when none does.
    QLabel *labelWithText(const QString &text) const;
    // The switch of the card whose title is `title`.
    ToggleSwitch *switchOf(const QString &title) const;
    // Waits until the stored document of "me" holds `value` at `key` (a top-level key).
    static bool storedBecomes(const QString &key, const QVariant &value);
    static bool settingBecomes(const QString &key, const QVariant &value);

    SettingsScreen *screen_ = nullptr;
};

} // namespace vemora::testing
