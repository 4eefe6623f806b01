/*
 * Loads application libraries through ViewController. For the fake app, construction must run its
 * entry point, make the controller current and parent the root view to the controller. A missing
 * path, a file that is not a shared library and a library without vemora_app_main must each fail
 * with an AppLoadError whose text tells the three cases apart.
 */
#include "engine/view_controller.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the AppLoadError text for path, or "loaded" when construction succeeds, so a test can
// match on the message.
std::string loadError(const QString &path) {
    try {
        engine::ViewController controller(path);
    } catch (const engine::AppLoadError &e) {
        return e.what();
    }
    return "loaded";
}

TEST(ViewControllerTest, RunsTheEntryPointAndHostsItsRootView) {
    engine::ViewController controller(QStringLiteral(FAKE_APP_PATH));
    EXPECT_EQ(engine::ViewController::current(), &controller);
    auto *root = qobject_cast<QLabel *>(controller.rootView());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(), "fake app");
    EXPECT_EQ(root->parentWidget(), &controller);
}

TEST(ViewControllerTest, AnUnusableLibraryIsAClearError) {
    QTemporaryDir dir;
    const QString garbage = dir.filePath("libApp.so");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shared library");
    file.close();

    EXPECT_NE(loadError(dir.filePath("missing/libApp.so")).find("The application library is missing"),
              std::string::npos);
    EXPECT_NE(loadError(garbage).find("cannot be loaded"), std::string::npos);
    EXPECT_NE(loadError(QStringLiteral(NO_ENTRY_PATH)).find("has no entry point vemora_app_main"),
              std::string::npos);
}

} // namespace
