#pragma once

#include "app/helpers/app_helper.h"
#include "app/toolkit/clock.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;
class SplashScreen;

// Where a starting member goes: loads the settings, then routes once to the update notice, sign-in,
// sign-up, PIN setup, PIN entry or the account check; falls back to sign-in when loading fails or
// takes longer than kTimeout.
class SplashScreenState {
public:
    static constexpr std::chrono::seconds kTimeout{10};

    // `screen` owns this state; `clock` times the fall-back.
    SplashScreenState(SplashScreen *screen, vemora::toolkit::Clock &clock);

    // Starts the time-out and the settings load; runs once, when the splash is first shown.
    void initState();
    // What follows the settings load: the update notice for a newer store version, else the way in of
    // the member who signed in last on this device.
    QCoro::Task<> continueWithStoreVersion(int storeVersion);

private:
    QCoro::Task<> routeAfterLoad(QCoro::Task<int> load);
    QCoro::Task<> askPinOrCheckAccount(QVariantMap userData);
    void onTimeout();

    // Whether the splash may still start its one navigation: it has not yet and is still on top.
    bool mayRoute() const;
    // Takes the one navigation; false when it is no longer the splash's to take.
    bool claimNavigation();
    void replaceAll(std::function<QWidget *()> makeScreen);
    void push(const std::function<QWidget *()> &makeScreen);
    void _nextScreen(std::function<QWidget *()> makeScreen);

    SplashScreen *m_screen;
    vemora::toolkit::Clock &m_clock;
    AppHelper m_appHelper;
    bool m_routed = false;
    // The account check routes through this child of the splash; removing it when the splash routes
    // another way cancels whatever the check would still do.
    QPointer<QWidget> m_accountCheckContext;
};

// The first screen: the logo, the product name and a spinner while the state decides where to go.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(vemora::toolkit::Clock &clock = vemora::toolkit::Clock::system(),
                          QWidget *parent = nullptr);
    ~SplashScreen() override;

    SplashScreenState &state() { return *m_state; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<SplashScreenState> m_state;
    QLabel *m_description;
    bool m_opened = false;
};
