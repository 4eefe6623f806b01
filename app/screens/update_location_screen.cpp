#include "app/screens/update_location_screen.h"

#include "app/datas/user_keys.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/helpers/app_localizations.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/screens/home_screen.h"
#include "app/toolkit/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/default_button.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"

#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

const QColor kSavedMessageColour(0xFF4CAF50);
// The place stored for a member who hides the location.
constexpr char kUnknownPlace[] = "Unknown";

QString hideLocationPath() {
    return QString::fromLatin1(UserKeys::kSettings) + '.' + QString::fromLatin1(UserKeys::kHideLocation);
}

// A flow that fails has told the member so; its error still goes where every unhandled one goes.
void runFlow(const std::function<void()> &flow) {
    try {
        flow();
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}

} // namespace

UpdateLocationScreenState::UpdateLocationScreenState(UpdateLocationScreen *screen)
    : m_screen(screen)
    , _appHelper(DocumentDatabase::instance())
    , _pr(screen, false) {}

void UpdateLocationScreenState::_getLocationPermission() {
    saveChoice(false, [this] {
        const QString userId = UserModel::instance().user().userId;
        QString locality;
        // This build answers both platform steps at once, so the place is stored before they return.
        _appHelper.checkLocationPermission([&] {
            _appHelper.getUserCurrentLocation([&](const Position &position) {
                const Place address = _appHelper.getUserAddress(position.latitude, position.longitude);
                _appHelper.updateUserLocation(address.country, address.locality, userId, position.latitude,
                                              position.longitude);
                locality = address.locality;
            });
        });
        return locality;
    });
}

void UpdateLocationScreenState::_hideLocation() {
    saveChoice(true, [this] {
        const QString unknown = QString::fromLatin1(kUnknownPlace);
        _appHelper.updateUserLocation(unknown, unknown, UserModel::instance().user().userId, 0, 0);
        return unknown;
    });
}

void UpdateLocationScreenState::saveChoice(bool hideLocation, const std::function<QString()> &storePlace) {
    unawaited(_pr.show(translate("processing")));
    QString locality;
    try {
        UserModel &model = UserModel::instance();
        if (std::optional<QVariantMap> &settings = model.user().userSettings)
            settings->insert(QString::fromLatin1(UserKeys::kHideLocation), hideLocation);
        model.updateUserData({{hideLocationPath(), hideLocation}}, model.user().userId);
        locality = storePlace();
    } catch (...) {
        // The modal dialog would otherwise spin over the screen for good; the member may try again.
        _pr.hide();
        showScaffoldMessage(translate("something_went_wrong_try_again"));
        throw;
    }
    _pr.hide();
    showScaffoldMessage(translate("updated_successfully") + ' ' + translate("your_location_is") + ' ' +
                            locality,
                        {.bgcolor = kSavedMessageColour});
    _nextScreen();
}

void UpdateLocationScreenState::_nextScreen() {
    Navigator::replaceAllOnNextTurn(m_screen, [] { return new HomeScreen; });
}

QString UpdateLocationScreenState::translate(const char *key) const {
    return AppLocalizations::of(m_screen).translate(QString::fromLatin1(key));
}

UpdateLocationScreen::UpdateLocationScreen(QWidget *parent)
    : QWidget(parent)
    , m_state(std::make_unique<UpdateLocationScreenState>(this)) {}

UpdateLocationScreen::~UpdateLocationScreen() = default;

void UpdateLocationScreen::showEvent(QShowEvent *) {
    if (!layout())
        build();
}

void UpdateLocationScreen::build() {
    const AppLocalizations &texts = AppLocalizations::of(this);
    const auto text = [&texts](const char *key) { return texts.translate(QString::fromLatin1(key)); };
    const auto button = [&text](const char *key, std::function<void()> onPressed) {
        return new DefaultButton(styledText(text(key), 18, QFont::Bold, QColor(Qt::white)),
                                 [onPressed = std::move(onPressed)] { runFlow(onPressed); });
    };

    QLabel *question =
        styledText(text("the_app_needs_your_permission_to_access_your_device_current_location"), 25);
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(20);
    body->addStretch();
    body->addWidget(new SvgIcon(QStringLiteral("assets/icons/location_point_icon.svg"),
                                {.width = 100, .height = 100, .colour = Theme::of(this).primary}),
                    0, Qt::AlignHCenter);
    body->addWidget(question);
    body->addWidget(button("CONTINUE", [this] { m_state->_getLocationPermission(); }));
    body->addWidget(button("HIDE_LOCATION", [this] { m_state->_hideLocation(); }));
    body->addStretch();

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new AppBar(text("your_current_location")));
    page->addLayout(body, 1);
}
