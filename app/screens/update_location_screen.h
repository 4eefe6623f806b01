#pragma once

#include "app/dialogs/progress_dialog.h"
#include "app/helpers/app_helper.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class UserModel;

// The member's choice between storing the device's place and hiding the location. Each choice stores
// it and gives the locality stored once it is stored; it fails when the choice could not be stored.
class UpdateLocationScreenState : public QObject {
    Q_OBJECT
public:
    explicit UpdateLocationScreenState(UserModel &model);

    // CONTINUE: stores the device's present place, shown to others.
    QCoro::Task<QString> _getLocationPermission();
    // HIDE_LOCATION: stores the unknown place at 0, 0, hidden from others.
    QCoro::Task<QString> _hideLocation();

private:
    // The steps both choices share: the choice, then `place` at `position`.
    QCoro::Task<QString> saveChoice(bool hideLocation, Place place, Position position);

    UserModel *m_model;
    AppHelper _appHelper;
};

// The step of the way in for a member who has not yet chosen to show or hide the location; either
// choice ends on the home shell.
class UpdateLocationScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit UpdateLocationScreen(QWidget *parent = nullptr);

protected:
    void build() override;

private:
    // Runs `choice` under the progress dialog and tells the member how it went.
    QCoro::Task<> choose(QCoro::Task<QString> (UpdateLocationScreenState::*choice)());
    void _nextScreen();

    // Made in build(), where the member model is found.
    std::optional<UpdateLocationScreenState> m_state;
    ProgressDialog _pr;
};
