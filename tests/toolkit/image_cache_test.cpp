/*
 * Tests the picture cache against a loader that serves from a map and counts its loads, a disk
 * cache in a temporary folder and a manual clock that drives the age, failure and use times. They
 * cover shared loads, the memory, disk size and age limits, repair of a damaged disk folder,
 * remembered failures and which addresses are loadable at all. makeCache builds a new loader and
 * cache over the same folder and clock, so calling it twice in one test stands for a second run of
 * the program. The last suite checks the widget that shows a cached picture with its loading and
 * error views.
 */
#include "app/toolkit/core/async.h"
#include "app/toolkit/image_cache.h"
#include "app/toolkit/network_image_view.h"
#include "common/data_folders.h"
#include "engine/plugin_registry.h"
#include "plugins/sqlite/sqlite_plugin.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/environment.h"
#include "tests/support/table_cases.h"
#include "tests/toolkit/manual_clock.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace std::chrono_literals;
using namespace vemora::toolkit;

namespace {

// A picture of one colour, as PNG bytes.
QByteArray png(QColor colour, QSize size = QSize(40, 60)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into bytes, and it must be open for writing before save, or save fails and
    // bytes stays empty.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The address of a picture in the object store of the test's cloud folder.
QString pic(const QString &name) {
    // The address depends on the cloud folder, which the fixture points at its temporary
    // directory, so it is only meaningful once the fixture is built.
    return QUrl::fromLocalFile(vemora::cloudFolder() + "/storage/pics/" + name).toString();
}

// The one web address the cache is given as its kept picture; the refused cases show that another
// path on its host, or this address with a query, is not accepted.
const QString kKeptPicture = "https://pictures.example/kept.png";

// Serves pictures after a turn of the event loop, so that requests overlap, and counts every load.
class TestLoader final : public ImageLoader {
public:
    std::map<QString, QByteArray> pictures;
    std::map<QString, int> loads;

    // Counted before the wait, so a failing request is counted too, and requests that share one
    // load show as a single count.
    QCoro::Task<QByteArray> load(QString url) override {
        ++loads[url];
        auto waiting = delay(1ms);
        // The wait lets a second request for the same address arrive while the first is still
        // open, which the shared-load test needs.
        co_await std::move(waiting);
        const auto it = pictures.find(url);
        // An address missing from the map throws, standing for a failed download that the failure
        // tests expect to reach every waiter.
        if (it == pictures.end())
            throw std::runtime_error("404");
        co_return QByteArray(it->second); // a copy: QCoro 0.8 moves from an lvalue given to co_return
    }
};

class ImageCacheTest : public ::testing::Test {
protected:
    ImageCacheTest() {
        // The disk cache keeps its index in SQLite, so the plugin is registered before any cache
        // is made.
        SqlitePlugin::registerWithRegistrar(registry.registrarForPlugin(QStringLiteral("SqlitePlugin")));
        environment.set("VEMORA_CLOUD_DIR", cloud.path().toUtf8());
    }

    // Folder and clock stay while loader and cache are replaced, so the new loader's counts start
    // at zero for the next run. The new cache is built before the assignment destroys the old one,
    // so for a moment both sit over the same folder.
    ImageCache &makeCache(ImageCacheLimits cacheLimits = {}, DiskCacheLimits limits = {}) {
        auto ownedLoader = std::make_unique<TestLoader>();
        // The cache owns the loader; this pointer is valid only while that cache lives.
        loader = ownedLoader.get();
        loader->pictures = {{pic("red.png"), png(Qt::red)},
                            {pic("green.png"), png(Qt::green)},
                            {pic("blue.png"), png(Qt::blue)}};
        cache = std::make_unique<ImageCache>(std::move(ownedLoader),
                                             std::make_unique<DiskImageCache>(folder.path(), limits, clock),
                                             kKeptPicture, cacheLimits, clock);
        return *cache;
    }

    // The default 20x30 box with Cover fit is the size the memory byte figures below are worked
    // from.
    QImage image(const QString &url, QSize box = QSize(20, 30)) {
        return vemora::testing::blockingWait(cache->image(url, box, ImageFit::Cover));
    }

    engine::PluginRegistry registry;
    vemora::testing::Environment environment;
    QTemporaryDir cloud;
    QTemporaryDir folder;
    vemora::testing::ManualClock clock;
    TestLoader *loader = nullptr;
    std::unique_ptr<ImageCache> cache;
};

TEST_F(ImageCacheTest, RequestsForOneAddressShareOneLoad) {
    makeCache();
    const QString red = pic("red.png");
    auto first = cache->image(red, QSize(20, 30), ImageFit::Cover);
    auto second = cache->image(red, QSize(20, 30), ImageFit::Cover);
    auto otherSize = cache->image(red, QSize(10, 15), ImageFit::Contain);

    EXPECT_EQ(vemora::testing::blockingWait(std::move(first)).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(vemora::testing::blockingWait(std::move(second)).size(), QSize(20, 30));
    EXPECT_EQ(vemora::testing::blockingWait(std::move(otherSize)).size(), QSize(10, 15));
    EXPECT_EQ(loader->loads[red], 1);
    // Three requests in two sizes and fits still leave one disk entry: the disk keeps the loaded
    // bytes per address.
    EXPECT_EQ(vemora::testing::blockingWait(cache->disk().entryCount()), 1);
}

TEST_F(ImageCacheTest, MemoryStaysUnderItsByteCapAndTheDiskServesWhatWasDropped) {
    // A 20x30 picture at four bytes a pixel is 2400 bytes; a cap of 4800 holds two, so loading the
    // third pushes out red, the first one loaded.
    const qint64 onePicture = 20 * 30 * 4;
    makeCache({.memoryBytes = 2 * onePicture});
    for (const char *colour : {"red", "green", "blue"})
        image(pic(QStringLiteral("%1.png").arg(colour)));

    EXPECT_LE(cache->memoryBytes(), 2 * onePicture);
    EXPECT_EQ(cache->find(pic("red.png"), QSize(20, 30), ImageFit::Cover), nullptr);
    EXPECT_NE(cache->find(pic("blue.png"), QSize(20, 30), ImageFit::Cover), nullptr);

    // Red is gone from memory but its bytes are still on disk, so it comes back without a second
    // load.
    EXPECT_EQ(image(pic("red.png")).pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(loader->loads[pic("red.png")], 1); // from the disk, not loaded again
}

TEST_F(ImageCacheTest, TheDiskDropsTheLeastRecentlyUsedPastItsSizeLimit) {
    const qint64 onePng = png(Qt::red).size();
    // With no memory the disk serves every call. Its limit of two and a half red PNGs leaves room
    // for two of these small pictures but not three.
    makeCache({.memoryBytes = 0}, {.maxBytes = 2 * onePng + onePng / 2});
    image(pic("red.png"));
    // Each advance gives every use its own time, so the disk can order the uses.
    clock.advance(1min);
    image(pic("green.png"));
    clock.advance(1min);
    image(pic("red.png")); // red is used again, green is now the oldest use
    clock.advance(1min);
    image(pic("blue.png"));

    // Writing blue pushed past the limit, and green, with the oldest use, was dropped.
    EXPECT_EQ(vemora::testing::blockingWait(cache->disk().entryCount()), 2);
    EXPECT_LE(vemora::testing::blockingWait(cache->disk().storedBytes()), 2 * onePng + onePng / 2);
    image(pic("red.png"));
    image(pic("green.png"));
    EXPECT_EQ(loader->loads[pic("red.png")], 1);
    EXPECT_EQ(loader->loads[pic("green.png")], 2);
}

TEST_F(ImageCacheTest, EntriesPastTheAgeLimitAreLoadedAgain) {
    // Worked numbers: after 23 hours red is still under the 24 hour limit and served from disk;
    // after 25 hours in all it is too old and loaded again.
    makeCache({.memoryBytes = 0}, {.maxAge = 24h});
    image(pic("red.png"));
    clock.advance(23h);
    image(pic("red.png"));
    EXPECT_EQ(loader->loads[pic("red.png")], 1);
    clock.advance(2h);
    image(pic("red.png"));
    EXPECT_EQ(loader->loads[pic("red.png")], 2);
}

// What may happen to the cache's folder between two runs, and how many loads the next run then needs.
struct FolderDamage {
    const char *what;
    void (*apply)(const QString &folder);
    int loadsAfter;
};

// Lets the test output name a case by its description instead of its bytes.
void PrintTo(const FolderDamage &damage, std::ostream *out) {
    *out << damage.what;
}

// Does `change` to every file under `folder` whose name matches `pattern`.
void forEachFile(const QString &folder, const char *pattern, void (*change)(const QString &path)) {
    // Subdirectories are searched so the cases do not depend on where in the folder the cache puts
    // its files.
    QDirIterator files(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        change(files.next());
}

// Picture files end in .img and the index in .sqlite; only the undamaged case is served from disk
// with no load.
const FolderDamage kDamages[] = {
    {"Nothing", [](const QString &) {}, 0},
    {"PictureFilesDeleted",
     [](const QString &folder) { forEachFile(folder, "*.img", [](const QString &f) { QFile::remove(f); }); },
     1},
    {"PictureFilesCutShort",
     [](const QString &folder) {
         // Ten bytes keeps the file but cuts it well short of the stored picture.
         forEachFile(folder, "*.img", [](const QString &f) { QFile::resize(f, 10); });
     },
     1},
    {"IndexLostFilesKept",
     [](const QString &folder) {
         forEachFile(folder, "*.sqlite", [](const QString &f) { QFile::remove(f); });
     },
     1},
    {"IndexDamaged",
     [](const QString &folder) {
         // The wider pattern also catches files whose names extend the index's, such as SQLite's
         // journal files, and each is overwritten with data that is no database.
         forEachFile(folder, "*.sqlite*", [](const QString &f) {
             QFile index(f);
             index.open(QIODevice::WriteOnly);
             index.write(QByteArray(8192, 'x'));
         });
     },
     1},
    {"IndexOfAnotherShape",
     [](const QString &folder) {
         forEachFile(folder, "*.sqlite", [](const QString &f) {
             // The index stays a readable SQLite database with a pictures table, but one with a
             // single column the cache does not expect.
             const SqliteDatabase other = vemora::testing::blockingWait(SqliteDatabase::open(f));
             vemora::testing::blockingWait(other.execute("DROP TABLE pictures"));
             vemora::testing::blockingWait(other.execute("CREATE TABLE pictures (address TEXT)"));
             vemora::testing::blockingWait(other.close());
         });
     },
     1},
    {"PictureFilesNoLongerPictures",
     [](const QString &folder) {
         forEachFile(folder, "*.img", [](const QString &f) {
             // The file keeps its size, so a size check alone cannot notice that its content is no
             // longer a picture.
             const qint64 size = QFileInfo(f).size();
             QFile picture(f);
             picture.open(QIODevice::WriteOnly);
             picture.write(QByteArray(size, 'x'));
         });
     },
     1},
};

class FolderDamageTest : public ImageCacheTest, public ::testing::WithParamInterface<FolderDamage> {};

// Whatever the damage, the second run must serve red correctly, count one entry of exactly the red
// PNG's size, and serve a second request without a new load.
TEST_P(FolderDamageTest, OnlyWhatTheIndexAndTheFilesAgreeOnIsServed) {
    const QString red = pic("red.png");
    makeCache({.memoryBytes = 0});
    image(red);
    GetParam().apply(folder.path());

    makeCache({.memoryBytes = 0}); // the next run, over the same folder
    EXPECT_EQ(image(red).pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(loader->loads[red], GetParam().loadsAfter);
    EXPECT_EQ(vemora::testing::blockingWait(cache->disk().entryCount()), 1);
    // Equal to one PNG, so files left over from the damage are not counted as stored.
    EXPECT_EQ(vemora::testing::blockingWait(cache->disk().storedBytes()), png(Qt::red).size());
    image(red);
    EXPECT_EQ(loader->loads[red], GetParam().loadsAfter); // stored again whole, served from the disk
}

// Each case is named by its description.
INSTANTIATE_TEST_SUITE_P(Damages, FolderDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto &info) { return std::string(info.param.what); });

TEST_F(ImageCacheTest, ALoadFailureReachesEveryWaiterAndIsNotAskedAgainForAWhile) {
    // Worked numbers: a minute after the failure the address is still refused without a load; at
    // two minutes and a second it is loaded again.
    makeCache({.failureWait = 2min});
    const QString missing = pic("missing.png");
    // Both requests are made before either is awaited, so they share the one failing load and each
    // receives its error.
    auto first = cache->image(missing, {}, ImageFit::Cover);
    auto second = cache->image(missing, {}, ImageFit::Cover);
    EXPECT_THROW(vemora::testing::blockingWait(std::move(first)), std::runtime_error);
    EXPECT_THROW(vemora::testing::blockingWait(std::move(second)), std::runtime_error);
    EXPECT_EQ(loader->loads[missing], 1);
    loader->pictures[missing] = png(Qt::yellow);
    clock.advance(1min);
    // A remembered failure throws its own error type, not the loader's original error.
    EXPECT_THROW(image(missing), RecentlyFailedImage);
    EXPECT_EQ(loader->loads[missing], 1) << "a row built again shows the broken picture without a request";
    clock.advance(1min + 1s);
    EXPECT_EQ(image(missing).pixelColor(1, 1), QColor(Qt::yellow));
    EXPECT_EQ(loader->loads[missing], 2);
}

TEST_F(ImageCacheTest, BytesThatAreNoPictureAreNeitherKeptNorAskedAgainForAWhile) {
    // Bytes that do not decode fail like a load, are not written to disk and are remembered as
    // failed.
    makeCache({.memoryBytes = 0, .failureWait = 2min});
    const QString broken = pic("broken.png");
    loader->pictures[broken] = "not a picture";
    EXPECT_THROW(image(broken), std::runtime_error);
    EXPECT_EQ(vemora::testing::blockingWait(cache->disk().entryCount()), 0);
    EXPECT_THROW(image(broken), RecentlyFailedImage);
    EXPECT_EQ(loader->loads[broken], 1);
}

TEST_F(ImageCacheTest, APictureLargerThanTheDiskLimitLeavesTheOthersStored) {
    const qint64 onePng = png(Qt::red).size();
    // The large picture is bigger than the whole disk limit, and storing it must not push out the
    // two small ones already there.
    makeCache({.memoryBytes = 0}, {.maxBytes = 2 * onePng + onePng / 2});
    const QString large = pic("large.png");
    loader->pictures[large] = png(Qt::black, QSize(1000, 1000));
    ASSERT_GT(loader->pictures[large].size(), 3 * onePng);
    image(pic("red.png"));
    image(pic("green.png"));
    EXPECT_EQ(image(large).pixelColor(1, 1), QColor(Qt::black));

    EXPECT_EQ(vemora::testing::blockingWait(cache->disk().entryCount()), 2);
    image(pic("red.png"));
    image(pic("green.png"));
    EXPECT_EQ(loader->loads[pic("red.png")], 1);
    EXPECT_EQ(loader->loads[pic("green.png")], 1);
}

// The address is a function, called during the test, because some addresses depend on the cloud
// folder that only exists once the fixture has set it.
struct RefusedAddress {
    const char *name;
    std::function<QString()> address;
};

using vemora::testing::PrintTo;

class RefusedAddressTest : public ImageCacheTest, public ::testing::WithParamInterface<RefusedAddress> {};

// isLoadable and image agree, and a refused address never reaches the loader.
TEST_P(RefusedAddressTest, IsNeverLoaded) {
    makeCache();
    const QString address = GetParam().address();
    EXPECT_FALSE(cache->isLoadable(address));
    EXPECT_THROW(image(address), RefusedImageAddress);
    EXPECT_TRUE(loader->loads.empty());
}

QString fixed(const char *address) {
    return QString::fromUtf8(address);
}

// The cases cover files outside the object store, a path that climbs out of it, other hosts, the
// kept picture with a query, loopback, other schemes and stores, inline data, an empty address and
// one with a space.
INSTANTIATE_TEST_SUITE_P(
    Addresses, RefusedAddressTest,
    ::testing::Values(
        RefusedAddress{"LocalFile", [] { return fixed("file:///etc/passwd"); }},
        RefusedAddress{
            "CloudFolderFileBesideTheStore",
            [] { return QUrl::fromLocalFile(vemora::cloudFolder() + "/documents.sqlite").toString(); }},
        RefusedAddress{"ClimbingOutOfTheStore", [] { return pic("../../documents.sqlite"); }},
        RefusedAddress{"OtherWebHost", [] { return fixed("https://pics.example/red.png"); }},
        RefusedAddress{"KeptPicturesHostOtherPicture",
                       [] { return fixed("https://pictures.example/other.png"); }},
        RefusedAddress{"KeptPictureWithAQuery", [] { return kKeptPicture + "?size=2"; }},
        RefusedAddress{"Loopback", [] { return fixed("http://127.0.0.1:8080/red.png"); }},
        RefusedAddress{"AnotherServerStore", [] { return fixed("vemora-object://0123abcd/pics/red.png"); }},
        RefusedAddress{"Ftp", [] { return fixed("ftp://pics.example/red.png"); }},
        RefusedAddress{"Inline", [] { return fixed("data:image/png;base64,iVBORw0KGgo="); }},
        RefusedAddress{"Script", [] { return fixed("javascript:alert(1)"); }},
        RefusedAddress{"Empty", [] { return QString(); }},
        RefusedAddress{"Space", [] { return pic("") + "red .png"; }}),
    vemora::testing::caseName);

// A path deeper in the store is accepted without being loaded; the kept picture address is
// accepted and served.
TEST_F(ImageCacheTest, TheObjectStoreAndTheKeptPictureAreLoadable) {
    makeCache();
    loader->pictures[kKeptPicture] = png(Qt::yellow);
    EXPECT_TRUE(cache->isLoadable(pic("users/a/photo.jpg")));
    EXPECT_EQ(image(kKeptPicture).pixelColor(1, 1), QColor(Qt::yellow));
}

TEST_F(ImageCacheTest, ARelativeDeviceFolderIsTakenFromTheCurrentFolder) {
    const QString started = QDir::currentPath();
    // The relative device folder resolves against the current folder, so it is moved into the
    // temporary folder and restored before the checks.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    environment.set("VEMORA_DEVICE_DIR", "devices/../device");
    const QString device = vemora::deviceFolder();
    DiskImageCache disk(device + "/cache");
    vemora::testing::blockingWait(disk.write(pic("red.png"), png(Qt::red)));
    const std::optional<QByteArray> stored = vemora::testing::blockingWait(disk.read(pic("red.png")));
    QDir::setCurrent(started);

    // Worked example: devices/../device resolves to the device folder beside devices, compared in
    // canonical form with links resolved.
    EXPECT_EQ(device, QDir(folder.path()).canonicalPath() + "/device");
    EXPECT_EQ(stored, png(Qt::red));
}

class NetworkImageViewTest : public ImageCacheTest {
protected:
    // The placeholder size gives the view its size hint before any picture arrives, and the window
    // is shown so visibility and grabs are real.
    NetworkImageViewTest() {
        makeCache();
        view = new NetworkImageView(&window, *cache);
        loading = new QLabel("loading");
        failed = new QLabel("broken");
        view->setLoadingView(loading);
        view->setErrorView(failed);
        view->setPlaceholderSize(QSize(100, 100));
        view->setGeometry(0, 0, 100, 100);
        window.resize(120, 120);
        window.show();
    }
    bool settlesIn(NetworkImageView::State state) {
        // qWaitFor runs the event loop until the state is reached or its default five seconds
        // pass.
        return QTest::qWaitFor([&] { return view->state() == state; });
    }

    QWidget window;
    NetworkImageView *view;
    QLabel *loading;
    QLabel *failed;
};

TEST_F(NetworkImageViewTest, ShowsTheLoadingViewThenThePictureCutToCover) {
    loader->pictures[pic("split.png")] = [] {
        // Worked example: the blue sides span columns 0 to 49 and 150 to 199; covering the 100x100
        // box keeps the 100 pixel height and cuts 50 columns from each side, leaving only the red
        // middle, so columns 2 and 97 are red.
        QImage image(200, 100, QImage::Format_RGB32); // wider than the box: its sides are cut off
        image.fill(Qt::blue);
        for (int x = 50; x < 150; ++x)
            for (int y = 0; y < 100; ++y)
                image.setPixelColor(x, y, Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    view->setUrl(pic("split.png"));
    // The state is Loading as soon as the address is set, before any event loop turn.
    EXPECT_EQ(view->state(), NetworkImageView::State::Loading);
    EXPECT_TRUE(loading->isVisible());
    EXPECT_EQ(view->sizeHint(), QSize(100, 100));

    ASSERT_TRUE(settlesIn(NetworkImageView::State::Loaded));
    EXPECT_FALSE(loading->isVisible());
    const QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 50), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(97, 50), QColor(Qt::red));
    EXPECT_EQ(view->sizeHint(), QSize(100, 100));
}

TEST_F(NetworkImageViewTest, ShowsTheErrorViewAndKeepsItsSizeWhenThePictureCannotBeHad) {
    view->setUrl(pic("gone.png"));
    ASSERT_TRUE(settlesIn(NetworkImageView::State::Failed));
    EXPECT_TRUE(failed->isVisible());
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(view->sizeHint(), QSize(100, 100));

    // A refused address also settles in the broken picture and never reaches the loader.
    view->setUrl("file:///etc/passwd");
    ASSERT_TRUE(settlesIn(NetworkImageView::State::Failed));
    EXPECT_TRUE(loader->loads.count("file:///etc/passwd") == 0);
}

TEST_F(NetworkImageViewTest, ACircleClipLeavesTheCornersOut) {
    view->setCircle(true);
    view->setUrl(pic("green.png"));
    ASSERT_TRUE(settlesIn(NetworkImageView::State::Loaded));
    // The window is grabbed, not the view, so the clipped corners show what lies behind the
    // picture.
    const QImage shown = window.grab(QRect(0, 0, 100, 100)).toImage();
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::green));
    EXPECT_NE(shown.pixelColor(2, 2), QColor(Qt::green));
}

TEST_F(NetworkImageViewTest, AnAnswerForAnAddressNoLongerShownChangesNothing) {
    view->setUrl(pic("red.png"));
    view->setUrl(pic("blue.png"));
    ASSERT_TRUE(settlesIn(NetworkImageView::State::Loaded));
    // Extra time lets the answer for red arrive after blue's, and it must not replace what is
    // shown.
    QTest::qWait(10);
    EXPECT_EQ(view->image().pixelColor(0, 0), QColor(Qt::blue));
}

// The view keeps what it drew; a new picture, size or clip is drawn again.
TEST_F(NetworkImageViewTest, WhatWasDrawnFollowsANewPictureSizeAndClip) {
    view->setUrl(pic("green.png"));
    ASSERT_TRUE(settlesIn(NetworkImageView::State::Loaded));
    EXPECT_EQ(view->grab().toImage().pixelColor(2, 2), QColor(Qt::green));

    view->setUrl(pic("blue.png"));
    ASSERT_TRUE(settlesIn(NetworkImageView::State::Loaded));
    EXPECT_EQ(view->grab().toImage().pixelColor(2, 2), QColor(Qt::blue));

    view->setGeometry(0, 0, 60, 60);
    const QImage smaller = view->grab().toImage();
    // The grab is in device pixels, so its size is the new geometry times the pixel ratio; a
    // resize draws the picture again at the new size.
    ASSERT_EQ(smaller.size(), QSize(60, 60) * smaller.devicePixelRatio());
    EXPECT_EQ(smaller.pixelColor(57, 57), QColor(Qt::blue));

    view->setCircle(true);
    // Turning the clip on draws again, so the corner no longer shows blue.
    EXPECT_NE(window.grab(QRect(0, 0, 60, 60)).toImage().pixelColor(1, 1), QColor(Qt::blue));
}

} // namespace
