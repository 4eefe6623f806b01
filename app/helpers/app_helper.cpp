/*
 * Carries out the helper's requests for the desktop. The settings document is read from the
 * database into AppModel, and outside links go through launch(). Location answers are fixed
 * values. The terms and privacy links are read from whatever getAppStoreVersion() last stored in
 * AppModel.
 */
#include "app/helpers/app_helper.h"

#include "app/datas/app_info.h"
#include "app/datas/user_keys.h"
#include "app/models/app_model.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/platform/share.h"
#include "app/platform/url_launcher.h"
#include "app/plugins/geo/geo_factory.h"
#include "app/toolkit/core/async.h"

#include <QUrl>

#include <cmath>
#include <stdexcept>

using vemora::toolkit::unawaited;

namespace {

// No store lists the desktop build, so it never asks for an update.
constexpr int kStoreVersion = 1;

} // namespace

QCoro::Task<int> AppHelper::getAppStoreVersion() {
    const DocumentSnapshot settings =
        co_await m_database->collection(AppInfo::kCollection).doc(AppInfo::kDocumentId).get();
    // A missing document clears the stored settings to an empty map. The returned version is
    // kStoreVersion whatever the document holds.
    AppModel::instance().setAppInfo(settings.exists() ? settings.data() : QVariantMap());
    co_return kStoreVersion;
}

QString AppHelper::_appStoreUrl() const {
    // Store links are named by the settings where there are store pages; the desktop has none.
    AppModel::instance().appInfo();
    return {};
}

QCoro::Task<> AppHelper::launch(QString url) {
    const QUrl link(url);
    QCoro::Task<bool> asking = UrlLauncher::canLaunchUrl(link);
    const bool launchable = co_await std::move(asking);
    // Only a refusal to launch is thrown; the result of the launchUrl call below is not looked at.
    if (!launchable)
        throw std::runtime_error(("Could not launch url: " + url).toStdString());
    // Once the desktop has taken the link, how it fares there is the desktop's to tell.
    co_await UrlLauncher::launchUrl(link);
}

QCoro::Task<> AppHelper::openAppStore() {
    return launch(_appStoreUrl());
}

void AppHelper::shareApp() {
    unawaited(Share::share(_appStoreUrl()));
}

QCoro::Task<> AppHelper::reviewApp() {
    // The review page is the store page, which the desktop does not have.
    return launch(_appStoreUrl());
}

QCoro::Task<> AppHelper::openTermsPage() {
    return launch(AppModel::instance().appInfo().termsOfServiceUrl);
}

QCoro::Task<> AppHelper::openPrivacyPage() {
    return launch(AppModel::instance().appInfo().privacyPolicyUrl);
}

int AppHelper::getDistanceBetweenUsers(double latitude, double longitude) const {
    const GeoPoint member = UserModel::instance().user().userGeoPoint;
    // The distance is rounded to the nearest kilometre, with halves rounded away from zero: 12.5
    // km gives 13 and 12.4 km gives 12.
    return int(
        std::lround(GeoFactory().point(member.latitude, member.longitude).kmDistance(latitude, longitude)));
}

QCoro::Task<> AppHelper::updateUserLocation(const QString &country, const QString &locality,
                                            const QString &userId, double latitude, double longitude) {
    // Writes the geo point, country and locality together for `userId`; the returned task is the
    // storeUserData task itself.
    return UserModel::instance().storeUserData(
        {{UserKeys::kGeoPoint, GeoFactory().point(latitude, longitude).data()},
         {UserKeys::kCountry, country},
         {UserKeys::kLocality, locality}},
        userId);
}

void AppHelper::checkLocationPermission(const std::function<void()> &onGranted) {
    // Calls onGranted at once, before returning.
    onGranted();
}

void AppHelper::getUserCurrentLocation(const std::function<void(const Position &position)> &onPosition) {
    // Delivers a fixed position stamped with the current time, synchronously.
    onPosition(
        Position{.latitude = 13.7563, .longitude = 100.5018, .timestamp = QDateTime::currentDateTime()});
}

// Ignores the coordinates and always returns the same place.
Place AppHelper::getUserAddress(double, double) const {
    const QString bangkok = QStringLiteral("Bangkok");
    return Place{
        .name = bangkok,
        .isoCountryCode = QStringLiteral("TH"),
        .country = QStringLiteral("Thailand"),
        .administrativeArea = bangkok,
        .subAdministrativeArea = bangkok,
        .locality = bangkok,
    };
}
