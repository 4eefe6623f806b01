#pragma once

#include "app/datas/location_result.h"
#include "app/screens/settings/settings_screen_state.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>

#include <optional>

class QAbstractButton;
class QLabel;
class QSlider;
class SvgIcon;
class ToggleSwitch;
namespace vemora::toolkit {
class RangeSlider;
}

// The member's own settings: the stored place and travel, the discovery radius and age range, the
// gender shown, hiding the location or the profile, the PIN at every start and the language. Every
// control stores its value as soon as it is changed; a slider when it is let go.
class SettingsScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget *parent = nullptr);

    SettingsScreenState &state() { return *m_state; }

protected:
    void build() override;

private:
    QWidget *locationCard();
    QWidget *passportCard();
    QWidget *distanceCard();
    QWidget *ageRangeCard();
    QWidget *showMeCard();
    // The parts of a card with a hide switch that change with its value.
    struct HideSwitch {
        SvgIcon *icon = nullptr;
        QLabel *subtitle = nullptr;
        ToggleSwitch *toggle = nullptr;
    };
    QWidget *hideCard(const char *title, HideSwitch &parts, QCoro::Task<> (SettingsScreen::*onToggled)(bool));
    QWidget *alwaysAskCard();
    QWidget *languageCard();

    // Shows what the state and the held member hold now.
    void redraw();
    void onUpdatePressed();
    QCoro::Task<> onHideLocationToggled(bool hidden);
    QCoro::Task<> onHideProfileToggled(bool hidden);
    // Awaits a switch's write; a refused one says so in the red bar and is passed on.
    QCoro::Task<bool> saysWhenRefused(QCoro::Task<bool> storing);
    QCoro::Task<> _updateUserLocation(QWidget *context, bool flag,
                                      std::optional<LocationResult> locationResult = std::nullopt);
    QCoro::Task<> _goToPassportScreen();
    void openShowMeDialog();
    void openLanguageDialog();

    // The place of a slider step, from `minimum` to `maximum` in the state's divisions.
    static double stepValue(int step, double minimum, double maximum);
    static int stepOf(double value, double minimum, double maximum);

    // Made in build(), where the held member's model is found.
    SettingsScreenState *m_state = nullptr;
    double m_maxDistance = 0;
    QLabel *m_place = nullptr;
    QLabel *m_distanceHeading = nullptr;
    QSlider *m_distance = nullptr;
    vemora::toolkit::RangeSlider *m_ageRange = nullptr;
    QLabel *m_ageRangeText = nullptr;
    QLabel *m_showMe = nullptr;
    HideSwitch m_location;
    HideSwitch m_profile;
    ToggleSwitch *m_alwaysAsk = nullptr;
};
