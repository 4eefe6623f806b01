/*
 * Carries out the settings fixture. openSettings writes a changed copy of "me" to the store and
 * holds it before it opens the screen; the finders then search the screen's widgets, and the
 * waiters poll the stored document.
 */
#include "tests/settings/settings_fixture.h"

#include "app/widgets/toggle_switch.h"

namespace vemora::testing {

// `fields` replaces top-level keys of "me", while `settings` is merged into its user_settings,
// where an invalid value removes the key (e.g. {"user_show_me", QVariant()} drops the stored
// choice). The document is stored and held before the screen is created, so the screen opens on
// it.
void SettingsTest::openSettings(const QVariantMap &fields, const QVariantMap &settings) {
    QVariantMap me = storedMember("me");
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        me.insert(it.key(), it.value());
    QVariantMap stored = me.value("user_settings").toMap();
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (it.value().isValid())
            stored.insert(it.key(), it.value());
        else
            stored.remove(it.key());
    }
    me.insert("user_settings", stored);
    putMember(me);
    holdMember(me);
    screen_ = new SettingsScreen;
    openOverFirstPage(screen_);
}

QVariantMap SettingsTest::storedSettings() {
    return storedMember("me").value("user_settings").toMap();
}

// Only visible labels count, so a hidden label with the same text is skipped.
QLabel *SettingsTest::labelWithText(const QString &text) const {
    for (QLabel *label : screen_->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == text)
            return label;
    return nullptr;
}

ToggleSwitch *SettingsTest::switchOf(const QString &title) const {
    QLabel *label = labelWithText(title);
    if (!label)
        return nullptr;
    // The switch stands at the end of the title's own line.
    for (QWidget *line = label->parentWidget(); line; line = line->parentWidget())
        if (auto *toggle = line->findChild<ToggleSwitch *>())
            return toggle;
    return nullptr;
}

// Both waiters re-read the store on each spin and compare with QVariant equality; they return
// false when the value never arrives.
bool SettingsTest::storedBecomes(const QString &key, const QVariant &value) {
    return spinUntil([&] { return storedMember("me").value(key) == value; });
}

bool SettingsTest::settingBecomes(const QString &key, const QVariant &value) {
    return spinUntil([&] { return storedSettings().value(key) == value; });
}

} // namespace vemora::testing
