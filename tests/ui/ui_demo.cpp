// Shows the shared dialogs and small views as a member would see them, in the light and the dark theme
// and in Thai and Khmer, and saves each sight as a picture: ui_demo OUTPUT_FOLDER.
#include "app/dialogs/dialogs.h"
#include "app/dialogs/progress_dialog.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/toolkit/app_localizations.h"
#include "app/main.h"
#include "app/toolkit/centred_area.h"
#include "app/widgets/app_logo.h"
#include "app/widgets/build_title.h"
#include "app/widgets/cicle_button.h"
#include "app/widgets/custom_badge.h"
#include "app/widgets/default_button.h"
#include "app/widgets/image_source_sheet.h"
#include "app/widgets/loading_card.h"
#include "app/widgets/my_circular_progress.h"
#include "app/widgets/no_data.h"
#include "app/widgets/notification_counter.h"
#include "app/widgets/processing.h"
#include "app/widgets/show_full_image_screen.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// Runs the event loop until at least `ms` milliseconds have passed, in slices of at most 20 ms, so
// that layouts, paints and anything posted by the previous step are handled before a picture is
// taken; with the default, the loop keeps running until 300 ms have elapsed.
void settle(int ms = 300) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Builds one screen of the small views stacked in a column: a title, a row of icons, counters,
// badges and a round button, a grid of placeholder views, an empty-list view and a button. Every
// shown word comes from `texts`, so each language gets its own screen; the counts 7 and 1234 give
// the counter both a short and a long number.
QWidget *viewsScreen(const AppLocalizations &texts) {
    auto *screen = new QWidget;
    auto *column = new QVBoxLayout(screen);
    column->addWidget(new BuildTitle("heart_icon", texts.translate("friends")));
    auto *icons = new QHBoxLayout;
    icons->addWidget(new SvgIcon("bell_icon"));
    icons->addWidget(new NotificationCounter(new SvgIcon("message_icon", {.width = 30, .height = 30}), 7));
    icons->addWidget(new NotificationCounter(new SvgIcon("bell_icon", {.width = 30, .height = 30}), 1234));
    icons->addWidget(new CustomBadge(texts.translate("new")));
    icons->addWidget(new CustomBadge(
        new SvgIcon("location_point_icon", {.width = 16, .height = 16, .colour = QColor(Qt::white)}),
        "12km"));
    icons->addWidget(cicleButton(
        QColor(0x4D2884DF),
        new SvgIcon("settings_icon", {.width = 30, .height = 30, .colour = QColor(Qt::white)}), [] {}, 13));
    icons->addStretch();
    column->addLayout(icons);
    auto *cards = new QGridLayout;
    cards->addWidget(new LoadingCard, 0, 0);
    cards->addWidget(new LoadingCard({.shape = CornerShape::square(), .margin = {}}), 0, 1);
    cards->addWidget(new Processing, 0, 2);
    // Gives each of the three cells at least 140 by 200 pixels, so the loading cards and the
    // processing view have an area to fill.
    for (int c = 0; c < 3; ++c)
        cards->setColumnMinimumWidth(c, 140);
    cards->setRowMinimumHeight(0, 200);
    column->addLayout(cards);
    // Stretch factor 1 gives the empty-list view whatever height the column has left over.
    column->addWidget(new NoData("bell_icon", texts.translate("no_notification")), 1);
    column->addWidget(new DefaultButton(
        styledText(texts.translate("CONTINUE"), 18, QFont::Normal, QColor(Qt::white)), [] {}));
    return screen;
}

// The root view's shape, without the cloud: theme and table above the centred navigator and messenger.
struct Tree {
    // Members are built in declaration order and destroyed in reverse, so `theme` and `texts`
    // exist before `root` is given pointers to them and are still alive when `root` is destroyed.
    Theme theme;
    AppLocalizations texts;
    Provider root;
    // Set in the constructor; the widget itself lives inside the widget tree under `root`.
    Navigator *navigator = nullptr;

    // Sets the language before any screen is built, so every translate call in viewsScreen already
    // uses it. The texts are provided under two types, AppLocalizations and TranslationTable. The
    // window is shown and settled before returning, so the first picture sees a laid-out window.
    Tree(bool dark, const QString &language)
        : theme(dark ? Theme::darkTheme() : Theme::light()) {
        texts.setlang(language);
        theme.applyTo(&root);
        root.provide<Theme>(&theme);
        root.provide<AppLocalizations>(&texts);
        root.provide<TranslationTable>(&texts);
        auto *centred = new CentredArea;
        auto *area = new QWidget;
        auto *layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(viewsScreen(texts), &navigatorKey);
        layout->addWidget(navigator);
        // The Messenger is parented to `area` and is destroyed with it; it is registered under
        // scaffoldMessengerKey.
        new Messenger(area, &scaffoldMessengerKey);
        centred->setChild(area);
        root.setChild(centred);
        root.resize(1100, 850);
        root.show();
        settle();
    }

    // Settles first, so a dialog or route opened just before has painted. It then grabs the whole
    // window into folder/name.png and pops routes until only the views screen is left; after the
    // sheet push, for example, the depth is 2 and one pop follows. The next picture therefore
    // starts from the views screen.
    void save(const QString &folder, const QString &name) {
        settle();
        root.grab().save(folder + "/" + name + ".png");
        while (navigator->depth() > 1)
            navigator->pop();
    }
};

} // namespace

// The bundle folder is set before Theme::installFonts runs, and only when the environment does not
// already name one. Pictures go to the first argument, or to the current folder when none is
// given. Each of the 2 themes times 2 languages yields 8 pictures named with a prefix such as
// "dark-kh-", 32 in all.
int main(int argc, char **argv) {
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("VEMORA_BUNDLE_DIR"))
        qputenv("VEMORA_BUNDLE_DIR", VEMORA_TEST_BUNDLE_DIR);
    Theme::installFonts();
    const QString folder = argc > 1 ? argv[1] : QDir::currentPath();
    for (bool dark : {false, true}) {
        for (const char *language : {"th", "kh"}) {
            const QString prefix = QString("%1-%2-").arg(dark ? "dark" : "light", language);
            // A fresh Tree for each combination, destroyed at the end of the iteration, so no
            // window or route carries over into the next theme or language.
            Tree tree(dark, language);
            // The content of the top route, which is the views screen, serves as the parent widget
            // for every dialog below.
            QWidget *context = tree.navigator->top().route()->content();
            const AppLocalizations &t = tree.texts;
            tree.save(folder, prefix + "views");
            errorDialog(context, t.translate("photo_will_be_deleted"));
            tree.save(folder, prefix + "error");
            confirmDialog(context, t.translate("conversation_will_be_deleted"), [] {}, t.translate("DELETE"),
                          {.negativeAction = [] {}});
            tree.save(folder, prefix + "confirm");
            // The success and info dialogs are opened one after the other and captured together in
            // one picture.
            successDialog(context, t.translate("profile_updated_successfully"), {});
            infoDialog(context, t.translate("app_short_description"), {.negativeAction = [] {}});
            tree.save(folder, prefix + "success-info");
            ProgressDialog progress(context, false);
            progress.show(t.translate("processing"));
            tree.save(folder, prefix + "progress");
            tree.navigator->push(new ImageSourceSheet([](const QString &) {}),
                                 RouteOptions::bottomSheet(true));
            tree.save(folder, prefix + "sheet");
            tree.navigator->push(new ShowFullImageScreen("ftp://pictures.example/missing.jpg"));
            tree.save(folder, prefix + "full-image");
            // Takes no widget; the message is shown in the Messenger that Tree registered under
            // scaffoldMessengerKey.
            showScaffoldMessage(t.translate("profile_updated_successfully"), {.bgcolor = QColor(0xFF4CAF50)});
            tree.save(folder, prefix + "message");
        }
    }
    return 0;
}
