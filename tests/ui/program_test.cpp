#include "backend/document_store.h"
#include "backend/postgres/pg_connection.h"
#include "tests/support/damaged_store.h"
#include "tests/support/postgres_server.h"
#include "tests/support/table_cases.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

using vemora::testing::PrintTo;

using vemora::testing::PostgresServer;

struct Ended {
    int exitCode = -1;
    QByteArray output; // standard output and error together
};

// The program started offscreen with its own device folder, `settings` added to the environment and
// `arguments` on its command line.
void startProgram(QProcess &program, const QTemporaryDir &folders,
                  const QList<std::pair<QString, QString>> &settings, const QStringList &arguments = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VEMORA_DEVICE_DIR", folders.filePath("device"));
    for (const auto &[name, value] : settings)
        environment.insert(name, value);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VEMORA_PROGRAM), arguments);
}

Ended ending(QProcess &program) {
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished(5000);
        ADD_FAILURE() << "the program still runs after 20 seconds";
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    return {program.exitCode(), program.readAll()};
}

Ended runProgram(const QTemporaryDir &folders, const QList<std::pair<QString, QString>> &settings,
                 const QStringList &arguments = {}) {
    QProcess program;
    startProgram(program, folders, settings, arguments);
    return ending(program);
}

// The cloud folder lies below a plain file, so the backend cannot be opened.
TEST(ProgramTest, WhenTheCloudAppCannotStartTheProgramShowsNothingAndFails) {
    QTemporaryDir folders;
    QFile blocker(folders.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const Ended ended = runProgram(folders, {{"VEMORA_CLOUD_DIR", folders.filePath("not-a-folder/cloud")}});
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_TRUE(ended.output.contains("Vemora cannot start")) << ended.output.toStdString();
}

// A page of the document store damaged on the disk: the start stops, naming the file, rather than going
// on as if nobody were signed in.
TEST(ProgramTest, ADamagedDocumentStoreStopsTheStartNamingIt) {
    QTemporaryDir folders;
    const std::filesystem::path file = folders.filePath("cloud/documents.sqlite").toStdString();
    {
        vemora::backend::DocumentStore store(file.parent_path());
        // The start reads this one.
        store.set(vemora::backend::DocumentPath::parse("AppInfo/settings"),
                  {{"app_email", "help@example.org"}});
    }
    vemora::testing::damageDocumentsTable(file);

    const Ended ended = runProgram(folders, {{"VEMORA_CLOUD_DIR", folders.filePath("cloud")},
                                             {"VEMORA_SETTINGS_FILE", folders.filePath("settings.json")}});
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_TRUE(ended.output.contains(QByteArray::fromStdString(file.string()) + ")"))
        << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("damaged")) << ended.output.toStdString();
}

// The cloud folder deleted under a running program: it notices at its next look at the database, even
// writing nothing, and stops saying so, rather than taking messages and pictures into files that no
// longer have a name.
TEST(ProgramTest, TheCloudFolderRemovedWhileItRunsStopsTheProgram) {
    QTemporaryDir folders;
    QProcess program;
    startProgram(program, folders,
                 {{"VEMORA_CLOUD_DIR", folders.filePath("cloud")},
                  {"VEMORA_SETTINGS_FILE", folders.filePath("settings.json")}});
    // The storage folder is made once the document store is open.
    QDeadlineTimer limit(20000);
    while (!QFile::exists(folders.filePath("cloud/storage")) && !limit.hasExpired() &&
           !program.waitForFinished(50)) {
    }
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();
    ASSERT_TRUE(QDir(folders.filePath("cloud")).removeRecursively());

    const Ended ended = ending(program);
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_TRUE(ended.output.contains(QByteArray("Vemora cannot go on: the database file ") +
                                      folders.filePath("cloud/documents.sqlite").toUtf8() + " was removed"))
        << ended.output.toStdString();
    EXPECT_FALSE(QFile::exists(folders.filePath("cloud"))) << "nothing makes the folder again";
}

struct SettingsFileCase {
    const char *name;
    // Puts something at the settings file's path, or gives another path to name instead.
    std::function<QString(const QString &settings)> place;
    const char *named; // the key the message names, nullptr: none
};

std::function<QString(const QString &)> holding(const QByteArray &content) {
    return [content](const QString &settings) {
        QFile file(settings);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return settings;
    };
}

class ProgramSettingsFileTest : public ::testing::TestWithParam<SettingsFileCase> {};

// A settings file that cannot be used never means the cloud folder: the message names the file and the
// key, and none of the file's values.
TEST_P(ProgramSettingsFileTest, AnUnusableSettingsFileStopsTheStart) {
    QTemporaryDir folders;
    const QString settings = GetParam().place(folders.filePath("settings.json"));
    const Ended ended = runProgram(
        folders, {{"VEMORA_SETTINGS_FILE", settings}, {"VEMORA_CLOUD_DIR", folders.filePath("cloud")}});
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_TRUE(ended.output.contains("Vemora cannot start")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains(settings.toUtf8())) << ended.output.toStdString();
    if (GetParam().named) {
        EXPECT_TRUE(ended.output.contains(GetParam().named)) << ended.output.toStdString();
    }
    EXPECT_FALSE(ended.output.contains("Qz7s3cret")) << ended.output.toStdString();
    EXPECT_FALSE(QFile::exists(folders.filePath("cloud"))) << "the folder is not the fallback";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramSettingsFileTest,
    ::testing::Values(
        SettingsFileCase{"TrailingComma",
                         holding(R"({"cloud_url": "postgresql://m:Qz7s3cret@127.0.0.1/vemora",})"), nullptr},
        SettingsFileCase{"AnAddressThatIsNotAText", holding(R"({"cloud_url": {"password": "Qz7s3cret"}})"),
                         "cloud_url"},
        SettingsFileCase{"ASecretThatIsNotAText", holding(R"({"push_credential": ["Qz7s3cret"]})"),
                         "push_credential"},
        SettingsFileCase{"NotAnObject", holding(R"(["Qz7s3cret"])"), nullptr},
        SettingsFileCase{"Unreadable",
                         [](const QString &settings) {
                             EXPECT_TRUE(QDir().mkpath(settings));
                             return settings;
                         },
                         nullptr},
        // Neither waits for a writer that never comes, nor reads without end.
        SettingsFileCase{"AFifo",
                         [](const QString &settings) {
                             EXPECT_EQ(mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
                             return settings;
                         },
                         nullptr},
        SettingsFileCase{"ADevice", [](const QString &) { return QStringLiteral("/dev/zero"); }, nullptr},
        SettingsFileCase{"LargerThanASettingsFile",
                         holding(QByteArray(2 * 1024 * 1024, ' ') + R"({"cloud_url": "Qz7s3cret"})"),
                         nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

struct ServerCase {
    const char *name;
    std::function<std::string(PostgresServer &)> address;
    const char *named; // what the message says of the server
};

class ProgramOnAServerTest : public ::testing::TestWithParam<ServerCase> {};

// Nothing is shown, and the address's password appears nowhere the program writes.
TEST_P(ProgramOnAServerTest, ABadAddressOrCredentialStopsTheStartClearly) {
    PostgresServer &server = PostgresServer::shared();
    static const bool memberMade = (server.createMember("member", "right-s3cret", "members"), true);
    ASSERT_TRUE(memberMade);
    QTemporaryDir folders;
    const Ended ended =
        runProgram(folders, {{"VEMORA_CLOUD_URL", QString::fromStdString(GetParam().address(server))},
                             {"VEMORA_CLOUD_DIR", folders.filePath("cloud")}});
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_TRUE(ended.output.contains("Vemora cannot start")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains(GetParam().named)) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("s3cret")) << ended.output.toStdString();
    EXPECT_FALSE(QFile::exists(folders.filePath("cloud"))) << "the folder is not the fallback";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramOnAServerTest,
    ::testing::Values(ServerCase{"NotAServerAddress",
                                 [](PostgresServer &) { return "mysql://member:s3cret@127.0.0.1/members"; },
                                 "postgresql://"},
                      ServerCase{"WrongPassword",
                                 [](PostgresServer &s) {
                                     return s.passwordAddress("members", "member", "wrong-s3cret").uri();
                                 },
                                 "127.0.0.1"},
                      ServerCase{"NoServerThere",
                                 [](PostgresServer &) {
                                     return std::string("postgresql://member:s3cret@127.0.0.1:1/members");
                                 },
                                 "127.0.0.1:1/members"}),
    vemora::testing::caseName);

// `Vemora --set-up-cloud` with the deployment's address of a database its role owns, and no settings
// file of the machine's.
Ended setUpCloud(const QTemporaryDir &folders, const std::string &address) {
    return runProgram(folders,
                      {{"VEMORA_CLOUD_URL", QString::fromStdString(address)},
                       {"VEMORA_SETTINGS_FILE", folders.filePath("settings.json")},
                       {"VEMORA_CLOUD_DIR", folders.filePath("cloud")}},
                      {"--set-up-cloud"});
}

// The owner's setup makes the schema and the query indexes, says what it made and never where, and a
// second run makes nothing.
TEST(ProgramSetUpCloud, MakesTheSchemaAndTheIndexesOnceAndSaysSo) {
    PostgresServer &server = PostgresServer::shared();
    server.createMember("owner", "owner-s3cret", "deployed");
    const std::string address = server.passwordAddress("deployed", "owner", "owner-s3cret").uri();
    QTemporaryDir folders;
    const Ended first = setUpCloud(folders, address);
    EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
    vemora::backend::PgConnection admin(server.address("deployed"));
    const std::string indexes(
        admin.exec("SELECT count(*) FROM pg_indexes WHERE indexname LIKE 'vemora\\_ix\\_%'").text(0, 0));
    EXPECT_NE(indexes, "0");
    EXPECT_EQ(first.output.toStdString(), "Vemora set up the cloud: the schema made, " + indexes +
                                              " query indexes made, 0 there already\n");
    const Ended second = setUpCloud(folders, address);
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_EQ(second.output.toStdString(),
              "Vemora set up the cloud: the schema there already, 0 query indexes made, " + indexes +
                  " there already\n");
    EXPECT_FALSE(QFile::exists(folders.filePath("cloud"))) << "the folder is not the fallback";
}

struct SetUpFailure {
    const char *name;
    std::function<std::string(PostgresServer &)> address;
    const char *named; // what the message says
};

class ProgramSetUpCloudFailures : public ::testing::TestWithParam<SetUpFailure> {};

TEST_P(ProgramSetUpCloudFailures, SayWhyNeverWithThePasswordAndGiveOne) {
    QTemporaryDir folders;
    const Ended ended = setUpCloud(folders, GetParam().address(PostgresServer::shared()));
    EXPECT_EQ(ended.exitCode, 1);
    EXPECT_TRUE(ended.output.startsWith("Vemora cannot set up the cloud: ")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains(GetParam().named)) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("s3cret")) << ended.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramSetUpCloudFailures,
    ::testing::Values(SetUpFailure{"NoServerSet", [](PostgresServer &) { return std::string(); },
                                   "cloud_url"},
                      SetUpFailure{"WrongPassword",
                                   [](PostgresServer &s) {
                                       return s.passwordAddress("deployed", "nobody", "wrong-s3cret").uri();
                                   },
                                   "127.0.0.1"}),
    vemora::testing::caseName);

} // namespace
