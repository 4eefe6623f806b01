#pragma once

#include "app/models/outbox.h"
#include "app/toolkit/app_keys.h"
#include "app/toolkit/core/clock.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class AppLocalizations;

namespace vemora {

// The library's start: the cloud app, the member model, the error hooks, the location timer and then
// the root view. Throws when the deployment settings file cannot be used or the cloud app cannot be
// started, before anything is shown.
QCoro::Task<> main();

} // namespace vemora

inline constexpr std::chrono::seconds kLocationTickInterval{1800};

// Runs the location tick every kLocationTickInterval from now on, for the whole run.
void startLocationTimer(vemora::toolkit::Clock &clock = vemora::toolkit::Clock::system());
// Stores the signed-in member's place unless the member hides it; failures are logged and reported.
QCoro::Task<> updateLocationTick();

// The first of `supportedLocales` with the language code of `deviceLocale` ("th_TH" gives "th"), or
// else the first of them.
QString localeResolution(const QString &deviceLocale, const QStringList &supportedLocales);

// The root view: the shared models, the outbox, the theme and the translation table above the navigator
// and the messenger, all in the centred area at most 500 pixels wide. Built at start and after each restart.
class MyApp : public vemora::toolkit::Provider {
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
    ~MyApp() override;

private:
    static vemora::toolkit::Theme _appTheme();
    QCoro::Task<> loadTranslations();
    // The navigator with its first screen and the messenger, once the translation table is there.
    void showNavigationArea();

    vemora::toolkit::Theme m_theme;
    Outbox m_outbox;
    // The device's locale resolved against the languages that ship.
    QString m_locale;
    std::unique_ptr<AppLocalizations> m_localizations;
    vemora::toolkit::Provider *m_scope;
    QWidget *m_area;
};
