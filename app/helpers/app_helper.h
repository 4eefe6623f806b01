#pragma once

#include "app/datas/place.h"
#include "app/datas/position.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class DocumentDatabase;

// What sits between the screens and the platform or the settings document: the settings load, the
// outside links, sharing, distances and the member's place. The desktop has no store pages, location
// service or geocoder, so those answers are fixed.
class AppHelper {
public:
    explicit AppHelper(DocumentDatabase &database)
        : m_database(&database) {}

    // Loads `AppInfo/settings` into AppModel; gives the store's current version.
    QCoro::Task<int> getAppStoreVersion();
    QCoro::Task<> openAppStore();
    void shareApp();
    QCoro::Task<> reviewApp();
    QCoro::Task<> openTermsPage();
    QCoro::Task<> openPrivacyPage();

    // Whole kilometres from the signed-in member to the given place.
    int getDistanceBetweenUsers(double latitude, double longitude) const;
    // Stores the member's place; fails when the write is refused.
    QCoro::Task<> updateUserLocation(const QString &country, const QString &locality, const QString &userId,
                                     double latitude, double longitude);

    void checkLocationPermission(const std::function<void()> &onGranted);
    void getUserCurrentLocation(const std::function<void(const Position &position)> &onPosition);
    Place getUserAddress(double latitude, double longitude) const;

private:
    // Throws std::logic_error while the settings are not loaded.
    QString _appStoreUrl() const;
    // Throws "Could not launch url: " + url when the desktop says it cannot open it.
    static QCoro::Task<> launch(QString url);

    DocumentDatabase *m_database;
};
