#pragma once

#include "app/helpers/app_helper.h"
#include "app/screens/way_in.h"
#include "app/toolkit/core/clock.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

// What the splash learns before it routes: the settings' store version and the way in of the member
// who signed in last on this device.
class SplashScreenState : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kTimeout{10};

    explicit SplashScreenState(QObject *parent = nullptr);

    // Loads the settings; gives their store version.
    QCoro::Task<int> loadStoreVersion();
    // Whether `storeVersion` makes the installed program outdated.
    static bool needsUpdate(int storeVersion);
    // The phone number of the member who signed in last on this device; none when nobody has.
    static QCoro::Task<std::optional<QString>> savedPhone();

private:
    AppHelper m_appHelper;
};

// The first screen: the logo, the product name and a spinner while it decides where to go. It routes
// once: to the update notice, sign-in, sign-up, PIN setup, PIN entry or the account check, and falls
// back to sign-in when loading fails or takes longer than kTimeout.
class SplashScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit SplashScreen(vemora::toolkit::Clock &clock = vemora::toolkit::Clock::system(),
                          QWidget *parent = nullptr);

    // What follows the settings load: the update notice for a newer store version, else the way in of
    // the member who signed in last on this device.
    QCoro::Task<> continueWithStoreVersion(int storeVersion);

protected:
    void build() override;

private:
    // Starts the time-out and the settings load; runs once, when the splash is first shown.
    void initState();
    QCoro::Task<> routeAfterLoad(QCoro::Task<int> load);
    void onTimeout();

    // Whether the splash may still start its one navigation: it has not yet and is still on top.
    bool mayRoute() const;
    // Takes the one navigation; false when it is no longer the splash's to take.
    bool claimNavigation();
    void _nextScreen(std::function<QWidget *()> makeScreen);

    SplashScreenState *m_state;
    vemora::toolkit::Clock &m_clock;
    bool m_routed = false;
    // The account check routes through this child of the splash; removing it when the splash routes
    // another way cancels whatever the check would still do.
    QPointer<QWidget> m_accountCheckContext;
};
