#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever deployment this machine is set up for (its settings file, its cloud server), tests and the
    // programs they start never reach it: a test that wants a setting gives it itself.
    qputenv("VEMORA_SETTINGS_FILE", "/nonexistent/vemora-test-settings.json");
    qunsetenv("VEMORA_CLOUD_URL");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
