/*
 * Starts the program from a temporary bundle that holds the program, the engine library and each
 * plugin but no application library, and expects a normal exit with code 1 and a message on
 * standard error.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Copies the built bundle without the application library and starts the program from there.
TEST(ProgramTest, WithoutTheApplicationLibraryTheProgramExitsWithAClearMessage) {
    const QFileInfo program(QStringLiteral(VEMORA_PROGRAM));
    QTemporaryDir bundle;
    ASSERT_TRUE(QDir().mkpath(bundle.filePath("lib/plugins")));
    ASSERT_TRUE(QFile::copy(program.absoluteFilePath(), bundle.filePath("Vemora")));
    const QDir built = program.absoluteDir();
    ASSERT_TRUE(QFile::copy(built.filePath("lib/libEngine.so"), bundle.filePath("lib/libEngine.so")));
    // Copying every plugin leaves the application library as the only thing missing.
    for (const QString &plugin : QDir(built.filePath("lib/plugins")).entryList({"*.so"}))
        ASSERT_TRUE(
            QFile::copy(built.filePath("lib/plugins/" + plugin), bundle.filePath("lib/plugins/" + plugin)));

    QProcess process;
    process.start(bundle.filePath("Vemora"), {});
    // Fails rather than hangs if the program has not ended within 20 seconds.
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("The application library is missing"));
}

} // namespace
