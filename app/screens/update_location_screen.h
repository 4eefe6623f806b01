#pragma once

#include "app/dialogs/progress_dialog.h"
#include "app/helpers/app_helper.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class UpdateLocationScreen;

// The member's choice between storing the device's place and hiding the location; either ends on the
// home shell.
class UpdateLocationScreenState {
public:
    // `screen` owns this state.
    explicit UpdateLocationScreenState(UpdateLocationScreen *screen);

    // CONTINUE: stores the device's present place, shown to others.
    void _getLocationPermission();
    // HIDE_LOCATION: stores the unknown place at 0, 0, hidden from others.
    void _hideLocation();

private:
    // The steps both choices share; `storePlace` starts the place's write and gives its locality.
    void saveChoice(bool hideLocation, const std::function<QString()> &storePlace);
    void _nextScreen();
    QString translate(const char *key) const;

    UpdateLocationScreen *m_screen;
    AppHelper _appHelper;
    ProgressDialog _pr;
};

// The step of the way in for a member who has not yet chosen to show or hide the location.
class UpdateLocationScreen : public QWidget {
    Q_OBJECT
public:
    explicit UpdateLocationScreen(QWidget *parent = nullptr);
    ~UpdateLocationScreen() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();

    std::unique_ptr<UpdateLocationScreenState> m_state;
};
