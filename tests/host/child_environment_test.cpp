// The programs this one starts (the browser for a link, a file chooser's helpers) inherit its
// environment; once the program has started, no secret of the deployment is left in it.

#include "common/channel_names.h"
#include "common/url_launcher_protocol.h"
#include "engine/method_channel.h"
#include "engine/view_controller.h"
#include "host/main_window.h"
#include "host/services/cloud_backend.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/environment.h"
#include "tests/support/postgres_server.h"
#include "tests/support/spin_until.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using vemora::testing::blockingWait;
using vemora::testing::Environment;
using vemora::testing::PostgresServer;
using vemora::testing::spinUntil;

// Opens web links as the desktop would, by starting a program: one that writes down its environment.
class StandInOpener : public QObject {
    Q_OBJECT
public:
    // record is the path of the file that the started shell writes its environment to.
    explicit StandInOpener(QString record)
        : m_record(std::move(record)) {}

public slots:
    void open(const QUrl &) {
        // The shell gets the record path as $0, writes env to "$0.part" and then renames it, so
        // the file appears only once complete and the polling read never sees half of it.
        QProcess::startDetached(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("env > \"$0.part\" && mv \"$0.part\" \"$0\""), m_record});
    }

private:
    QString m_record;
};

TEST(ChildEnvironmentTest, AProgramStartedForALinkInheritsNoSecret) {
    PostgresServer &server = PostgresServer::shared();
    // A database member whose password is one of the secrets; the connection URI built from it
    // carries the password as well.
    server.createMember("member", "Qz7cloud-s3cret", "members");
    const std::string cloudUrl = server.passwordAddress("members", "member", "Qz7cloud-s3cret").uri();
    // The password itself is never set as a variable; it reaches the program only inside the cloud
    // URL, and each of the four values must be absent from what the child inherits.
    const QByteArray secrets[] = {QByteArray::fromStdString(cloudUrl), "Qz7cloud-s3cret", "Qz7push-s3cret",
                                  "Qz7maps-s3cret"};
    QTemporaryDir folders;
    Environment environment;
    environment.set("VEMORA_DEVICE_DIR", folders.filePath("device").toUtf8());
    environment.set("VEMORA_BUNDLE_DIR", VEMORA_BUNDLE);
    environment.set("VEMORA_CLOUD_URL", secrets[0]);
    environment.set("VEMORA_PUSH_CREDENTIAL", secrets[2]);
    environment.set("VEMORA_MAPS_KEY", secrets[3]);
    StandInOpener opener(folders.filePath("opened.env"));
    // Links with the https scheme now go to the opener's open slot rather than to the desktop's
    // browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opener, "open");

    MainWindow window;
    window.awakeFromNib(QStringLiteral(VEMORA_BUNDLE "/lib/libApp.so"));
    ASSERT_TRUE(spinUntil([&] { return window.viewController()->rootView() != nullptr; }, 20000))
        << "the program did not start";
    // Fails unless the program read the cloud URL, so the later checks show the secret was removed
    // rather than never given.
    ASSERT_TRUE(CloudBackend::instance().location().server.has_value()) << "the program is on its server";

    const engine::MethodChannel launcher(QString::fromLatin1(vemora::channels::kUrlLauncher));
    const QVariantMap link{
        {vemora::plugins::url_launcher::kUrl, QStringLiteral("https://vemora.example/terms")}};
    // The launch goes through the URL launcher channel and ends in QDesktopServices, which calls
    // the opener.
    EXPECT_TRUE(blockingWait(launcher.invokeMethod(vemora::plugins::url_launcher::kLaunch, link)).toBool());
    QByteArray inherited;
    // Re-reads the record on each poll; a missing or empty file counts as not yet written.
    const auto recorded = [&] {
        QFile record(folders.filePath("opened.env"));
        inherited = record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray();
        return !inherited.isEmpty();
    };
    ASSERT_TRUE(spinUntil(recorded, 10000)) << "the stand-in opener wrote nothing";
    for (const QByteArray &secret : secrets)
        EXPECT_FALSE(inherited.contains(secret)) << secret.toStdString();
    // The variable names are checked too, so a variable left set to an emptied or altered value
    // also fails.
    for (const char *name : {"VEMORA_CLOUD_URL=", "VEMORA_PUSH_CREDENTIAL=", "VEMORA_MAPS_KEY="})
        EXPECT_FALSE(inherited.contains(name)) << name;
    // The opener is a local destroyed when this test ends, so the handler is removed first.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

} // namespace

#include "child_environment_test.moc"
