/*
 * Builds the travel page: an app bar over a place picker centred on the signed-in member's stored
 * location. Places come from an asset file, and every text the picker shows is looked up in the
 * localisation table.
 */
#include "app/screens/passport_screen.h"

#include "app/models/user_model.h"
#include "app/platform/deployment_settings.h"
#include "app/toolkit/pickers/place_picker.h"
#include "app/toolkit/provider.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/assets.h"

using namespace vemora::toolkit;

namespace {

// This platform has no maps web service to search with; a deployment that has one sets its key.
QString mapsKey() {
    const QString &deployed = DeploymentSettings::current().mapsKey();
    // An empty deployed key is never passed on: the picker gets this fixed text instead.
    return deployed.isEmpty() ? QStringLiteral("Unknown platform") : deployed;
}

} // namespace

PassportScreen::PassportScreen(QWidget *parent)
    : Screen(parent) {}

void PassportScreen::build() {
    // Read once while the page is built, so the picker starts from whatever location the user
    // model holds at that moment.
    const GeoPoint centre = Provider::of<UserModel>(this).user().userGeoPoint;
    auto *picker = new PlacePicker(PlaceList::fromFile(Assets::path(QString::fromLatin1(kPlacesAsset))),
                                   {.mapsKey = mapsKey(),
                                    .languageCode = text("lang"),
                                    .latitude = centre.latitude,
                                    .longitude = centre.longitude,
                                    .nearbyHeading = text("nearby_places"),
                                    .findingPlaceText = text("finding_place"),
                                    .noResultsText = text("no_results_found"),
                                    .unnamedPlaceText = text("unnamed_location"),
                                    .confirmRowText = text("tap_here_to_select_this_location")});

    // The app bar carries the travel heading, and the picker is placed as a body that scrolls by
    // itself.
    setPage(picker, new AppBar(text("travel_to_any_country_or_city")), Body::scrollsItself);
}
