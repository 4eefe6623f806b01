/*
 * Tests the other cloud services. Storage puts, download addresses, reads and deletes must work,
 * and addresses outside the store must be refused. Crash reports are kept in order as JSON
 * objects, read back from the server's crash_reports table or the folder's crash-reports.jsonl.
 * Anonymous sign-in and sign-out are checked, as is a messaging channel that answers every call
 * not_available. Before initializeApp the services refuse calls, and starts fail on a bad folder,
 * a foreign database file or missing options. Most checks compare the error code that failure()
 * takes from a failing call.
 */
#include "app/platform/cloud_auth.h"
#include "app/platform/cloud_storage.h"
#include "app/platform/crash_reporter.h"
#include "app/platform/document_database.h"
#include "backend/postgres/pg_connection.h"
#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using vemora::testing::blockingWait;
using vemora::testing::CloudOnEitherTest;
using vemora::testing::CloudTest;
using vemora::testing::failure;
using vemora::testing::kCloudInFolder;
using vemora::testing::kCloudOnServer;
using vemora::testing::optionsFor;
using vemora::testing::registerCloudServices;

using CloudStorageTest = CloudOnEitherTest;

TEST_P(CloudStorageTest, PutGivesAnAddressThatReadsBackAndDeletes) {
    CloudStorage &storage = CloudStorage::instance();
    const StorageReference ref = storage.ref("uploads/users/profiles/u1/u11700000000000");
    blockingWait(ref.putData("first"));
    // A second put to the same path replaces the first; the read below expects "second".
    blockingWait(ref.putData("second"));
    const QString url = blockingWait(ref.getDownloadURL());

    EXPECT_TRUE(CloudStorage::isDownloadUrl(url)) << url.toStdString();
    EXPECT_EQ(blockingWait(storage.getData(url)), "second");

    // After removal the address names nothing, so a read, a second remove and a new download
    // address all answer not-found.
    blockingWait(storage.refFromURL(url).remove());
    EXPECT_EQ(failure(storage.getData(url)), "not-found");
    EXPECT_EQ(failure(storage.refFromURL(url).remove()), "not-found") << "an address naming no object fails";
    EXPECT_EQ(failure(ref.getDownloadURL()), "not-found");
}

TEST_P(CloudStorageTest, PutFileUploadsALocalFileAndAMissingFileFails) {
    const QString local = cloudDir_.filePath("picture.jpg");
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg bytes");
    file.close();

    const StorageReference ref = CloudStorage::instance().ref("uploads/messages/u1/u11700000000001");
    blockingWait(ref.putFile(local));
    EXPECT_EQ(blockingWait(CloudStorage::instance().getData(blockingWait(ref.getDownloadURL()))),
              "jpeg bytes");
    // A local file that does not exist fails with unavailable, not not-found.
    EXPECT_EQ(failure(ref.putFile(cloudDir_.filePath("missing.jpg"))), "unavailable");
}

TEST_P(CloudStorageTest, AddressesOfOtherStoresAndPathsLeavingTheStoreAreRefused) {
    CloudStorage &storage = CloudStorage::instance();
    // documents.sqlite may already exist in the cloud folder; if not, an empty one is made, so the
    // test can check that no refused call removed it.
    QFile kept(cloudDir_.filePath("documents.sqlite"));
    if (!kept.exists()) {
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.close();
    }
    // A file address of a file beside the store, a web address, and a path that climbs out of the
    // storage address with ../ must all be refused.
    const QString outside = QUrl::fromLocalFile(kept.fileName()).toString();
    const QString climbing = CloudApp::storageAddress() + "../documents.sqlite";
    for (const QString &url : {QStringLiteral("https://example.org/picture.jpg"), outside, climbing}) {
        EXPECT_FALSE(CloudStorage::isDownloadUrl(url)) << url.toStdString();
        EXPECT_EQ(failure(storage.refFromURL(url).remove()), "invalid-argument") << url.toStdString();
        EXPECT_EQ(failure(storage.getData(url)), "invalid-argument") << url.toStdString();
    }
    // The refused climbing remove must not have deleted the file it named.
    EXPECT_TRUE(kept.exists());
    // A reference path that climbs with .. is refused on put as well.
    EXPECT_EQ(failure(storage.ref("uploads/../../escape").putData("x")), "invalid-argument");
}

INSTANTIATE_TEST_SUITE_P(Stores, CloudStorageTest, ::testing::Values(kCloudInFolder, kCloudOnServer),
                         vemora::testing::caseName);

class CloudCrashReportingTest : public CloudOnEitherTest {
protected:
    // The reports kept so far, oldest first.
    QList<QJsonObject> reports() const {
        QList<QJsonObject> found;
        // On the server the reports are rows of crash_reports in seq order; otherwise they are
        // lines of crash-reports.jsonl in the cloud folder.
        if (server_) {
            vemora::backend::PgConnection connection(*server_);
            const vemora::backend::PgResult rows =
                connection.exec("SELECT report::text FROM crash_reports ORDER BY seq");
            for (int row = 0; row < rows.rows(); ++row)
                found.append(
                    QJsonDocument::fromJson(QByteArray::fromStdString(std::string(rows.text(row, 0))))
                        .object());
            return found;
        }
        QFile file(cloudDir_.filePath("crash-reports.jsonl"));
        // A missing file means no reports; trimmed drops the final newline, so split leaves no
        // empty last line.
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().trimmed().split('\n'))
                found.append(QJsonDocument::fromJson(line).object());
        return found;
    }
};

TEST_P(CloudCrashReportingTest, ReportsAreKeptInOrderAsJsonObjects) {
    CrashReporter &reporter = CrashReporter::instance();
    // The arguments map to error, stack, reason, fatal and information as checked below; the
    // second call leaves information out and expects an empty list.
    blockingWait(reporter.recordError("boom", "#0 main", "sign_out", false, {"user u1"}));
    blockingWait(reporter.recordError("fatal boom", "#0 timer", "", true));
    blockingWait(reporter.recordFrameworkError("layout failed", "#0 paint", {"screen HomeScreen"}));

    const QList<QJsonObject> lines = reports();
    ASSERT_EQ(lines.size(), 3);
    const struct {
        QString kind, error, stack, reason;
        QStringList information;
        bool fatal;
    } expected[] = {
        {"error", "boom", "#0 main", "sign_out", {"user u1"}, false},
        {"error", "fatal boom", "#0 timer", "", {}, true},
        {"framework_error", "layout failed", "#0 paint", "", {"screen HomeScreen"}, false},
    };
    for (int i = 0; i < 3; ++i) {
        const QJsonObject &line = lines[i];
        EXPECT_EQ(line["kind"].toString(), expected[i].kind);
        EXPECT_EQ(line["error"].toString(), expected[i].error);
        EXPECT_EQ(line["stack"].toString(), expected[i].stack);
        EXPECT_EQ(line["reason"].toString(), expected[i].reason);
        EXPECT_EQ(line["information"].toVariant().toStringList(), expected[i].information);
        EXPECT_EQ(line["fatal"].toBool(), expected[i].fatal);
        // Each report carries its time as ISO 8601 text with milliseconds.
        EXPECT_TRUE(QDateTime::fromString(line["time"].toString(), Qt::ISODateWithMs).isValid());
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, CloudCrashReportingTest, ::testing::Values(kCloudInFolder, kCloudOnServer),
                         vemora::testing::caseName);

using CloudAuthTest = CloudTest;

TEST_F(CloudAuthTest, NobodyUntilSignInAndNobodyAfterSignOut) {
    CloudAuth &auth = CloudAuth::instance();
    // Before sign-in currentUser answers with no value, not an error.
    EXPECT_FALSE(blockingWait(auth.currentUser()).has_value());

    const CloudUser user = blockingWait(auth.signInAnonymously());
    EXPECT_TRUE(user.isAnonymous);
    EXPECT_FALSE(user.uid.isEmpty());
    const auto current = blockingWait(auth.currentUser());
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->uid, user.uid);

    blockingWait(auth.signOut());
    EXPECT_FALSE(blockingWait(auth.currentUser()).has_value());
}

using CloudMessagingTest = CloudTest;

TEST_F(CloudMessagingTest, EveryCallIsAnsweredNotAvailable) {
    const engine::MethodChannel messaging(vemora::channels::kCloudMessaging);
    // The code is not_available with an underscore, unlike the hyphenated codes of the other
    // services.
    for (const char *method : {"getToken", "requestPermission", "subscribeToTopic"})
        EXPECT_EQ(failure(messaging.invokeMethod(method)), "not_available") << method;
}

// Without initializeApp: fresh services only.
class CloudNotStartedTest : public ::testing::Test {
protected:
    // Only a temporary folder and the services, without CloudTest's setup, so the cloud app is
    // never started.
    QTemporaryDir dir_;
    std::unique_ptr<engine::PluginRegistry> registry_ = registerCloudServices();
};

TEST_F(CloudNotStartedTest, EveryServiceRefusesClearlyBeforeTheStart) {
    DocumentDatabase &db = DocumentDatabase::instance();
    EXPECT_EQ(failure(db.doc("Users/u1").get()), "not-initialised");
    EXPECT_EQ(failure(db.doc("Users/u1").set({{"a", 1}})), "not-initialised");
    EXPECT_EQ(failure(db.collection("Users").count()), "not-initialised");
    EXPECT_EQ(failure(CloudStorage::instance().ref("a/b").putData("x")), "not-initialised");
    EXPECT_EQ(failure(CloudAuth::instance().currentUser()), "not-initialised");
    EXPECT_EQ(failure(CrashReporter::instance().recordError("e", "s")), "not-initialised");

    // A live query does not fail at the call; not-initialised comes through its error callback
    // once the event loop runs.
    QStringList errors;
    const auto subscription = db.collection("Users").snapshots(
        [](const QList<DocumentSnapshot> &) { ADD_FAILURE() << "no results before the start"; },
        [&](const engine::PlatformException &error) { errors.append(error.code()); });
    ASSERT_TRUE(vemora::testing::spinUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QStringList{"not-initialised"});
}

TEST_F(CloudNotStartedTest, AStartFailsOnAnUnwritableFolderOnAForeignDatabaseAndOnMissingOptions) {
    // Below a regular file no folder can be made, whoever runs the test.
    QFile blocker(dir_.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A file named as the store's database, holding text that is not one.
    QFile foreign(dir_.filePath("foreign/documents.sqlite"));
    ASSERT_TRUE(QDir(dir_.path()).mkpath("foreign"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // 22 bytes repeated 200 times, 4400 bytes, checked below to show the failed start left the
    // file untouched.
    foreign.write(QByteArray("not a database of ours").repeated(200));
    foreign.close();
    CloudOptions noProject = optionsFor(dir_.filePath("fine"));
    // Same options as a good start except for an empty project id.
    noProject.projectId.clear();

    EXPECT_EQ(failure(CloudApp::initializeApp(optionsFor(dir_.filePath("file/cloud")))), "unavailable");
    EXPECT_EQ(failure(CloudApp::initializeApp(optionsFor(dir_.filePath("foreign")))), "data-loss");
    EXPECT_EQ(QFile(foreign.fileName()).size(), 22 * 200) << "a foreign file is never replaced";
    EXPECT_EQ(failure(CloudApp::initializeApp(noProject)), "invalid-argument");
    // None of the failed starts leaves the app started.
    EXPECT_EQ(failure(DocumentDatabase::instance().doc("Users/u1").get()), "not-initialised");

    // A start on a fresh writable folder still works after the failed attempts.
    blockingWait(CloudApp::initializeApp(optionsFor(dir_.filePath("fine"))));
    EXPECT_FALSE(blockingWait(DocumentDatabase::instance().doc("Users/u1").get()).exists());
}

} // namespace
