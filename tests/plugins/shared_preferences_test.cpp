/*
 * Tests SharedPreferences through its plugin against a JSON file in a temporary device folder
 * named by VEMORA_DEVICE_DIR. The instance outlives each test, so SetUp reloads it from the new
 * folder. The tests cover a round trip for each type, reads of missing or mismatched keys,
 * recovery from a corrupt file, and a second process writing the same file at the same time.
 */
#include "app/platform/shared_preferences.h"
#include "engine/plugin_registry.h"
#include "plugins/shared_preferences/shared_preferences_plugin.h"
#include "tests/support/blocking_wait.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vemora::testing::blockingWait;

namespace {

class SharedPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before getInstance and reload, so both resolve the file inside this test's folder.
        qputenv("VEMORA_DEVICE_DIR", dir.path().toUtf8());
        SharedPreferencesPlugin::registerWithRegistrar(
            registry.registrarForPlugin("SharedPreferencesPlugin"));
        prefs = blockingWait(SharedPreferences::getInstance());
        blockingWait(prefs->reload()); // the instance outlives each test's device folder
    }

    // The file the plugin reads and writes, which the corrupt and two-process tests touch
    // directly.
    QString file() const { return dir.filePath("preferences.json"); }

    QTemporaryDir dir;
    engine::PluginRegistry registry;
    SharedPreferences *prefs = nullptr;
};

TEST_F(SharedPreferencesTest, EachTypeSurvivesARoundTripThroughTheFile) {
    blockingWait(prefs->setString("userLogin", "+66812345678"));
    blockingWait(prefs->setBool("pin_session_abc", true));
    // The value needs more than 32 bits, so the round trip only holds if integers keep 64 bits.
    blockingWait(prefs->setInt("latest_announcement_seen_timestamp", 1700000000123));
    blockingWait(prefs->setDouble("whole", 5.0));
    blockingWait(prefs->setStringList("list", {"a", "b"}));

    blockingWait(prefs->reload()); // forget the memory copy: read what the file holds
    EXPECT_EQ(prefs->getString("userLogin"), "+66812345678");
    EXPECT_EQ(prefs->getBool("pin_session_abc"), true);
    EXPECT_EQ(prefs->getInt("latest_announcement_seen_timestamp"), 1700000000123);
    EXPECT_EQ(prefs->getDouble("whole"), 5.0);
    // 5.0 keeps its double type in the file and cannot be read back as an integer.
    EXPECT_FALSE(prefs->getInt("whole")) << "a whole double stays a double";
    EXPECT_EQ(prefs->getStringList("list"), (QStringList{"a", "b"}));
}

TEST_F(SharedPreferencesTest, MissingKeysAndOtherTypesGiveNoValue) {
    blockingWait(prefs->setString("language", "th"));
    EXPECT_FALSE(prefs->getString("absent"));
    // A getter of the wrong type returns no value rather than converting "th".
    EXPECT_FALSE(prefs->getBool("language"));
    EXPECT_FALSE(prefs->getInt("language"));

    blockingWait(prefs->remove("language"));
    blockingWait(prefs->reload());
    EXPECT_FALSE(prefs->containsKey("language"));
}

TEST_F(SharedPreferencesTest, ACorruptFileIsReplacedNotFatal) {
    QFile corrupt(file());
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // Cut off in the middle of a string, so the file is not valid JSON.
    corrupt.write("{\"userLogin\": {\"type\": \"string\", \"val");
    corrupt.close();

    // Static because the handler lambda must capture nothing to convert to the QtMessageHandler
    // function pointer.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                warnings.append(text);
        });
    blockingWait(prefs->reload());
    // The previous handler is restored before any assertion can fail.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(prefs->containsKey("userLogin"));
    // Exactly one warning, and it names the corrupt file.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(file())) << warnings.first().toStdString();

    // Writing after the reload replaces the corrupt file, and the next reload reads it back.
    blockingWait(prefs->setString("language", "kh"));
    blockingWait(prefs->reload());
    EXPECT_EQ(prefs->getString("language"), "kh");
}

TEST_F(SharedPreferencesTest, TwoProcessesWritingAtOnceKeepEachOthersKeys) {
    constexpr int kEach = 40;
    QProcess other;
    // PREFERENCES_WRITER_PATH comes from the build. The helper writes other_0 to other_39 into the
    // same file, one write at a time.
    other.start(QStringLiteral(PREFERENCES_WRITER_PATH), {file(), "other", QString::number(kEach)});
    ASSERT_TRUE(other.waitForStarted());
    for (int i = 0; i < kEach; ++i)
        blockingWait(prefs->setInt(QStringLiteral("mine_%1").arg(i), i));
    // Its result is ignored because the helper may already have exited. The exit status and code
    // are checked instead.
    other.waitForFinished(); // it may have finished while this process was writing
    ASSERT_EQ(other.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();

    blockingWait(prefs->reload());
    // All 80 keys are present, so neither process overwrote the keys the other had written.
    for (int i = 0; i < kEach; ++i) {
        EXPECT_EQ(prefs->getInt(QStringLiteral("mine_%1").arg(i)), i);
        EXPECT_EQ(prefs->getInt(QStringLiteral("other_%1").arg(i)), i)
            << "the other process's write reads back";
    }
}

} // namespace
