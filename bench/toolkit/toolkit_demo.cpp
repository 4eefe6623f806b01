// Builds the toolkit's views into one root view and saves what a member would see, in the light and the
// dark theme, to PNG files: toolkit_demo OUTPUT_FOLDER.
#include "app/toolkit/centred_area.h"
#include "app/toolkit/image_cache.h"
#include "app/toolkit/lazy_grid.h"
#include "app/toolkit/messenger.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/network_image_view.h"
#include "app/toolkit/page_view.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/pull_to_refresh.h"
#include "app/toolkit/range_slider.h"
#include "app/toolkit/core/relative_time.h"
#include "app/toolkit/shimmer.h"
#include "app/toolkit/svg_icon_renderer.h"
#include "app/toolkit/theme.h"
#include "bench/toolkit/generated_pictures.h"
#include "engine/plugin_registry.h"
#include "plugins/sqlite/sqlite_plugin.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// Greeting lines in Thai and Khmer script mixed with Latin text. The home screen shows them at 20
// and 18 pixels.
const QString kThai = QStringLiteral("สวัสดีครับ ยินดีต้อนรับสู่ Vemora");
const QString kKhmer = QStringLiteral("សួស្តី សូមស្វាគមន៍មកកាន់ Vemora");

// Makes a word-wrapping label at a pixel size and colour. The colour is set through a style sheet
// as #AARRGGBB, so a translucent theme colour such as onSurfaceAt(0.6) keeps its alpha. The label
// has no parent until a layout takes it.
QLabel *text(const QString &value, int size, QColor colour) {
    auto *label = new QLabel(value);
    QFont font = label->font();
    font.setPixelSize(size);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
    label->setWordWrap(true);
    return label;
}

// Two black rounded bars, 110 and 80 pixels wide, placed from the bottom edge. At the shimmer's
// 64-pixel height, their tops are at 22 and 42.
class Bars : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRect(12, height() - 42, 110, 12), 6, 6);
        painter.drawRoundedRect(QRect(12, height() - 22, 80, 10), 6, 6);
    }
};

// A label showing a named SVG icon at 30×30 in one colour. The pixmap is made once, in the
// constructor, so it keeps the colour it was built with.
class Icon : public QLabel {
public:
    Icon(const QString &name, QColor colour) {
        setPixmap(SvgIconRenderer::pixmap(name, QSize(30, 30), colour));
    }
};

// Builds the home screen as a widget without a parent: icons, the script samples, a relative time,
// a text field, a range slider, a three-page picture carousel, an avatar beside a shimmer, and a
// lazy grid. The grid's cell builder captures `cache` by reference, so the cache must outlive the
// screen.
QWidget *homeScreen(const Theme &theme, ImageCache &cache) {
    auto *screen = new QWidget;
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(16, 16, 16, 16);
    auto *icons = new QHBoxLayout;
    for (const char *name : {"heart_icon", "message_icon", "bell_icon", "settings_icon"})
        icons->addWidget(new Icon(name, theme.primary));
    icons->addStretch();
    layout->addLayout(icons);
    layout->addWidget(text(kThai, 20, theme.primary));
    layout->addWidget(text(kKhmer, 18, theme.onSurface));
    // The moment given is five minutes back, so the label shows how relativeTime phrases 300
    // seconds ago.
    layout->addWidget(
        text(relativeTime(QDateTime::currentDateTime().addSecs(-300)), 14, theme.onSurfaceAt(0.6)));
    auto *field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("ชื่อของคุณ / ឈ្មោះរបស់អ្នក"));
    layout->addWidget(field);
    auto *slider = new RangeSlider(18, 80);
    slider->setRange(24, 45);
    slider->setColour(theme.primary);
    layout->addWidget(slider);

    auto *pages = new PageView;
    for (int i = 0; i < 3; ++i) {
        auto *picture = new NetworkImageView(nullptr, cache);
        picture->setCorners({8, 28, 28, 8});
        // The pages use pictures 100 to 102, clear of the grid's 0 to 29, while the avatar's
        // picture 7 also appears as grid cell 7.
        picture->setUrl(vemora::bench::GeneratedPictures::address(100 + i));
        pages->addPage(picture);
    }
    pages->setDotColours(theme.primary, theme.onSurfaceAt(0.3));
    pages->setFixedHeight(150);
    layout->addWidget(pages);

    auto *row = new QHBoxLayout;
    auto *avatar = new NetworkImageView(nullptr, cache);
    avatar->setCircle(true);
    avatar->setFixedSize(64, 64);
    avatar->setUrl(vemora::bench::GeneratedPictures::address(7));
    row->addWidget(avatar);
    auto *shimmer = new Shimmer(new Bars, theme.onSurfaceAt(0.1), QColor(40, 132, 223, 80));
    shimmer->setFixedSize(200, 64);
    row->addWidget(shimmer);
    row->addStretch();
    layout->addLayout(row);

    auto *grid = new LazyGrid(3, 0.6);
    grid->setCellBuilder([&cache](int index) {
        auto *cell = new NetworkImageView(nullptr, cache);
        cell->setUrl(vemora::bench::GeneratedPictures::address(index));
        return cell;
    });
    grid->setCount(30);
    // Stretch factor 1 gives the grid all the height left over. The refresh callback ends at once,
    // so a pull changes nothing.
    layout->addWidget(new PullToRefresh(grid, []() -> QCoro::Task<> { co_return; }), 1);
    return screen;
}

QWidget *dialog(const Theme &theme) {
    auto *card = new QWidget;
    card->setObjectName("DemoDialog");
    // The top-left and bottom-right corners are 8 px and the other two are 28 px. The object-name
    // selector limits the rule to the card itself, so the child labels do not take on its
    // background.
    card->setStyleSheet(QStringLiteral("QWidget#DemoDialog { background: %1; border-top-left-radius: 8px;"
                                       " border-top-right-radius: 28px; border-bottom-left-radius: 28px;"
                                       " border-bottom-right-radius: 8px; }")
                            .arg(theme.card.name()));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(text(QStringLiteral("คุณแน่ใจหรือไม่?"), 22, theme.onSurface));
    layout->addWidget(
        text(QStringLiteral("តើអ្នកប្រាកដទេ? This profile will be blocked."), 18, theme.onSurface));
    return card;
}

// Renders one theme and saves two grabs: the home screen alone, then the same screen under a
// dialog and a message bar. Everything is built on this call's stack frame and is torn down before
// the next theme.
void capture(const Theme &theme, const QString &folder, const QString &name, ImageCache &cache) {
    GlobalKey<Navigator> navigatorKey;
    GlobalKey<Messenger> messengerKey;
    // Declared before `root`, so the Theme handed to the provider by address outlives every widget
    // under the root.
    Theme provided = theme;
    CentredArea root;
    theme.applyTo(&root);
    auto *scope = new Provider;
    scope->provide<Theme>(&provided);
    auto *area = new QWidget;
    auto *navigator = new Navigator(homeScreen(theme, cache), &navigatorKey, area);
    new Messenger(area, &messengerKey);
    scope->setChild(area);
    root.setChild(scope);
    root.resize(700, 900);
    root.show();
    // The navigator is sized by hand to its area once the root's layout has placed that area.
    // `settle` repeats this after events have run.
    navigator->resize(area->size());
    // Each of the twenty rounds waits for the global thread pool and then processes events, so
    // results and the work they trigger land before a grab.
    auto settle = [&] {
        for (int i = 0; i < 20; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        }
        navigator->resize(area->size());
    };
    settle();
    root.grab().save(folder + "/toolkit-" + name + "-home.png");

    // The dialog and the message bar go up together, so one settle and one grab show both.
    navigator->push(dialog(theme), RouteOptions::dialog());
    Messenger::showMessageBar(messengerKey, {.text = QStringLiteral("บันทึกแล้ว · រក្សាទុករួចហើយ · Saved"),
                                             .background = QColor(0xFF4CAF50)});
    settle();
    root.grab().save(folder + "/toolkit-" + name + "-dialog.png");
}

} // namespace

// Captures the light theme and then the dark theme into the folder given as the first argument, or
// /tmp without one. Both passes share one ImageCache over a temporary disk folder, which is
// removed when `cacheFolder` goes out of scope.
int main(int argc, char **argv) {
    QApplication application(argc, argv);
    // The source folder holds the icons as a bundle does.
    qputenv("VEMORA_BUNDLE_DIR", VEMORA_SOURCE_DIR);
    engine::PluginRegistry registry; // the disk cache's index is kept through the SQLite service
    SqlitePlugin::registerWithRegistrar(registry.registrarForPlugin(QStringLiteral("SqlitePlugin")));
    // Fonts are installed before any view is built, so the first theme's labels already use them.
    Theme::installFonts();
    const QString folder = argc > 1 ? argv[1] : "/tmp";
    QTemporaryDir cacheFolder;
    ImageCache cache(std::make_unique<vemora::bench::GeneratedPictures>(),
                     std::make_unique<DiskImageCache>(cacheFolder.path()));
    capture(Theme::light(), folder, "light", cache);
    capture(Theme::darkTheme(), folder, "dark", cache);
    return 0;
}
