/*
 * Asks the member whether the app may use the device's location. Continue reads the current
 * position and its address; Hide Location stores "Unknown" as both the country and the locality.
 * Both choices go through saveChoice. It records the hide flag in the in-memory settings and in
 * the stored user data, then updates the stored location, and returns the locality. The screen's
 * choose method shows a progress dialog around that work, reports success with the locality, and
 * replaces all routes with the home screen.
 */
#include "app/screens/update_location_screen.h"

#include "app/datas/user_keys.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/screens/home_screen.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/default_button.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"

#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// The place stored for a member who hides the location.
constexpr char kUnknownPlace[] = "Unknown";

// Joins the settings key and the hide-location key with a dot, giving the nested field path used
// by storeUserData.
QString hideLocationPath() {
    return QString::fromLatin1(UserKeys::kSettings) + '.' + QString::fromLatin1(UserKeys::kHideLocation);
}

} // namespace

UpdateLocationScreenState::UpdateLocationScreenState(UserModel &model)
    : m_model(&model)
    , _appHelper(DocumentDatabase::instance()) {}

QCoro::Task<QString> UpdateLocationScreenState::_getLocationPermission() {
    Place address;
    Position position;
    // This build answers both platform steps at once, so the place is known before they return.
    _appHelper.checkLocationPermission([&] {
        _appHelper.getUserCurrentLocation([&](const Position &current) {
            position = current;
            address = _appHelper.getUserAddress(current.latitude, current.longitude);
        });
    });
    return saveChoice(false, address, position);
}

QCoro::Task<QString> UpdateLocationScreenState::_hideLocation() {
    const QString unknown = QString::fromLatin1(kUnknownPlace);
    // Hiding keeps a default position and stores the unknown place for both country and locality.
    return saveChoice(true, Place{.country = unknown, .locality = unknown}, Position{});
}

QCoro::Task<QString> UpdateLocationScreenState::saveChoice(bool hideLocation, Place place,
                                                           Position position) {
    co_await guardThis(this);
    UserModel &model = *m_model;
    const QString userId = model.user().userId;
    // The in-memory settings are updated only when the member already has a settings map.
    if (std::optional<QVariantMap> &settings = model.user().userSettings)
        settings->insert(QString::fromLatin1(UserKeys::kHideLocation), hideLocation);
    // The hide flag is stored first, and the location update starts only after that store has
    // completed.
    QCoro::Task<> choosing = model.storeUserData({{hideLocationPath(), hideLocation}}, userId);
    co_await std::move(choosing);
    QCoro::Task<> storing = _appHelper.updateUserLocation(place.country, place.locality, userId,
                                                          position.latitude, position.longitude);
    co_await std::move(storing);
    // The locality is returned for the success message, so hiding reports the unknown place.
    co_return place.locality;
}

UpdateLocationScreen::UpdateLocationScreen(QWidget *parent)
    : Screen(parent)
    , _pr(this, false) {}

// `choice` selects the state method to run, so both buttons share the same dialog, error and
// success handling.
QCoro::Task<> UpdateLocationScreen::choose(QCoro::Task<QString> (UpdateLocationScreenState::*choice)()) {
    co_await guardThis(this);
    unawaited(_pr.show(text("processing")));
    QString locality;
    try {
        QCoro::Task<QString> storing = ((*m_state).*choice)();
        locality = co_await std::move(storing);
    } catch (const ContextClosed &) {
        // A closed context is rethrown without touching the dialog or showing a message, since the
        // screen is gone.
        throw;
    } catch (...) {
        // The modal dialog would otherwise spin over the screen for good; the member may try again, and
        // the error still goes where every unhandled one goes.
        _pr.hide();
        showScaffoldMessage(text("something_went_wrong_try_again"), {.bgcolor = theme().feedback.error});
        throw;
    }
    _pr.hide();
    showScaffoldMessage(text("updated_successfully") + ' ' + text("your_location_is") + ' ' + locality,
                        {.bgcolor = theme().feedback.success});
    // Navigation happens only after success; a failure leaves the member on this screen.
    _nextScreen();
}

void UpdateLocationScreen::_nextScreen() {
    Navigator::replaceAllOnNextTurn(this, [] { return new HomeScreen; });
}

void UpdateLocationScreen::build() {
    // The state takes the UserModel found through the provider from this widget, and is created
    // when the page is built.
    m_state.emplace(Provider::of<UserModel>(this));
    const auto button = [this](const char *key, QCoro::Task<QString> (UpdateLocationScreenState::*choice)()) {
        return new DefaultButton(styledText(text(key), 18, QFont::Bold, QColor(Qt::white)),
                                 [this, choice] { unawaited(choose(choice)); });
    };

    QLabel *question =
        styledText(text("the_app_needs_your_permission_to_access_your_device_current_location"), 25);
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);

    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(20);
    body->addStretch();
    body->addWidget(new SvgIcon(QStringLiteral("location_point_icon"),
                                {.width = 100, .height = 100, .colour = theme().primary}),
                    0, Qt::AlignHCenter);
    body->addWidget(question);
    // CONTINUE runs the permission and address path, and HIDE_LOCATION stores the unknown place.
    body->addWidget(button("CONTINUE", &UpdateLocationScreenState::_getLocationPermission));
    body->addWidget(button("HIDE_LOCATION", &UpdateLocationScreenState::_hideLocation));
    body->addStretch();
    setPage(content, new AppBar(text("your_current_location")));
}
