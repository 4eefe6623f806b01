#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The cloud folder lies below a plain file, so the backend cannot be opened.
TEST(ProgramTest, WhenTheCloudAppCannotStartTheProgramShowsNothingAndFails) {
    QTemporaryDir folders;
    QFile blocker(folders.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VEMORA_CLOUD_DIR", folders.filePath("not-a-folder/cloud"));
    environment.insert("VEMORA_DEVICE_DIR", folders.filePath("device"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VEMORA_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("Vemora cannot start"));
}

} // namespace
