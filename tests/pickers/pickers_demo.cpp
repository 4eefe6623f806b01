// Shows each picker as a member would see it, in the light and the dark theme, and saves the views to
// PNG files: pickers_demo OUTPUT_FOLDER.
#include "app/toolkit/pickers/dial_code_picker.h"
#include "app/toolkit/pickers/place_picker.h"
#include "app/toolkit/pickers/wheel_date_picker.h"
#include "tests/pickers/picker_host.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>

using namespace vemora::toolkit;
using vemora::testing::PickerHost;

namespace {

// Settles first so the queued layouts, deferred deletions and the picker's own queued work are
// done before the grab; the image goes to folder/name.png, and whether the save worked is not
// checked.
void save(PickerHost &host, const QString &folder, const QString &name) {
    PickerHost::settle();
    host.window()->grab().save(folder + '/' + name + ".png");
}

// A phone field with the dialling-code picker as its prefix, as the phone-number screen shows it.
QWidget *phoneScreen() {
    auto *screen = new QWidget;
    auto *row = new QHBoxLayout;
    row->addWidget(new DialCodePicker);
    row->addWidget(new QLineEdit, 1);
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addLayout(row);
    // The stretch keeps the phone row at the top of the screen.
    layout->addStretch();
    return screen;
}

// Each block builds a fresh host, so one picker's routes and focus cannot reach the next
// screenshot; the host goes at the end of its block.
void render(const Theme &theme, const QString &folder) {
    const QString prefix = theme.dark ? "dark-" : "light-";
    {
        PickerHost host(theme);
        QWidget *screen = phoneScreen();
        host.navigator->push(screen);
        save(host, folder, prefix + "phone");
        // After the click, settle() lets the picker's page open and take focus, so the "ca" typed
        // next reaches whatever that page focused.
        screen->findChild<DialCodePicker *>()->click();
        PickerHost::settle();
        QTest::keyClicks(QApplication::focusWidget(), "ca");
        save(host, folder, prefix + "countries");
    }
    {
        PickerHost host(theme);
        // The shown date is eighteen years before today, between the earliest and latest dates.
        auto *picker = new WheelDatePicker({.earliest = {1920, 1, 1},
                                            .latest = QDate::currentDate(),
                                            .shown = QDate::currentDate().addYears(-18),
                                            .confirmText = "DONE"});
        picker->open(host.navigator);
        save(host, folder, prefix + "date");
    }
    {
        PickerHost host(theme);
        // The place list is read from the source tree when the demo runs.
        auto *picker = new PlacePicker(PlaceList::fromFile(VEMORA_SOURCE_DIR "/" + QString(kPlacesAsset)),
                                       {.latitude = 13.7563,
                                        .longitude = 100.5018,
                                        .searchHint = "Search",
                                        .nearbyHeading = "Nearby places",
                                        .findingPlaceText = "Finding place...",
                                        .noResultsText = "No results found",
                                        .unnamedPlaceText = "Unnamed location",
                                        .confirmRowText = "Tap here to select this location"});
        host.navigator->push(picker);
        save(host, folder, prefix + "places");
        QTest::keyClicks(picker->findChild<QLineEdit *>(), "united");
        save(host, folder, prefix + "places-search");
        // setText replaces the earlier query, so the last picture shows a search with no match.
        picker->findChild<QLineEdit *>()->setText("Atlantis");
        save(host, folder, prefix + "places-none");
    }
}

} // namespace

int main(int argc, char **argv) {
    // Without a platform set, the demo draws offscreen so it can run with no display; a platform
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Theme::installFonts();
    // Without an argument the pictures go to the system's temporary folder; mkpath creates any
    // missing parents.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QDir().mkpath(folder);
    render(Theme::light(), folder);
    // Each call writes its own files, with prefixes light- and dark-.
    render(Theme::darkTheme(), folder);
    return 0;
}
