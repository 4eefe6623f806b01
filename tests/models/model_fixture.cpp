/*
 * Gives each model test fresh cloud and device folders, registers the preferences and url launcher
 * plugins, and offers helpers to write and read member documents, read preferences, make services
 * refuse calls, and read crash log lines and stored files. SetUp must run before any helper. It
 * points the services at the temporary folders, initialises UserModel, reloads the one preferences
 * object the process keeps, and installs a hook that collects uncaught errors into
 * uncaughtErrors_. TearDown waits briefly for started writes and then removes the hook.
 */
#include "tests/models/model_fixture.h"

#include "app/models/user_model.h"
#include "app/platform/cloud_app.h"
#include "app/platform/document_database.h"
#include "app/platform/shared_preferences.h"
#include "app/plugins/geo/geo_factory.h"
#include "app/toolkit/core/async.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"
#include "plugins/shared_preferences/shared_preferences_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "tests/support/blocking_wait.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace vemora::testing {

// A complete member document with fixed values, in which only the id and the phone number vary.
// The geo point is (0, 0), and registration and last login share one timestamp.
QVariantMap memberDocument(const QString &userId, const QString &phone) {
    const QVariant regDate = QVariant::fromValue(Timestamp{1700000000, 0});
    return {
        {"user_id", userId},
        {"user_photo_link", ""},
        {"user_fullname", "Anna Lee"},
        {"user_gender", "Female"},
        {"user_birth_day", qlonglong(4)},
        {"user_birth_month", qlonglong(7)},
        {"user_birth_year", qlonglong(1995)},
        {"user_school", "Hill School"},
        {"user_job_title", "Nurse"},
        {"user_bio", "Hello"},
        {"user_phone_number", phone},
        {"user_email", ""},
        {"user_status", "active"},
        {"user_level", "user"},
        {"user_geo_point", GeoFactory().point(0, 0).data()},
        {"user_country", ""},
        {"user_locality", ""},
        {"user_referral_code", "CBA97531Z"},
        {"user_last_login", regDate},
        {"user_reg_date", regDate},
        {"user_device_token", ""},
        {"user_settings", QVariantMap{{"user_min_age", qlonglong(18)},
                                      {"user_max_age", qlonglong(100)},
                                      {"user_show_me", "female"},
                                      {"user_max_distance", 50.0},
                                      {"user_always_ask_pin", false}}},
    };
}

void ModelTest::SetUp() {
    ASSERT_TRUE(deviceDir_.isValid());
    // The folders are named through the environment before the base setup starts the services.
    qputenv("VEMORA_CLOUD_DIR", cloudDir_.path().toUtf8());
    qputenv("VEMORA_DEVICE_DIR", deviceDir_.path().toUtf8());
    CloudTest::SetUp();
    // registry_ is used only after CloudTest::SetUp has run, and both plugins are registered
    // before UserModel is initialised.
    SharedPreferencesPlugin::registerWithRegistrar(registry_->registrarForPlugin("SharedPreferencesPlugin"));
    UrlLauncherPlugin::registerWithRegistrar(registry_->registrarForPlugin("UrlLauncherPlugin"));
    UserModel::instance().init();
    // The process keeps one preferences object; this test's device starts empty.
    blockingWait(blockingWait(SharedPreferences::getInstance())->reload());
    // Only std::exception messages are recorded, one string per uncaught error.
    vemora::toolkit::setUncaughtErrorHook([this](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            uncaughtErrors_.append(QString::fromUtf8(e.what()));
        }
    });
}

void ModelTest::TearDown() {
    // Let started writes finish before the services go.
    spinUntil([] { return false; }, 50);
    // An empty hook stops later errors from being appended to a fixture that is being destroyed.
    vemora::toolkit::setUncaughtErrorHook({});
}

void ModelTest::putMember(const QVariantMap &document) {
    // The path is built from user_id, so the document must carry one.
    blockingWait(
        DocumentDatabase::instance().doc("Users/" + document.value("user_id").toString()).set(document));
}

QVariantMap ModelTest::storedMember(const QString &userId) {
    return blockingWait(DocumentDatabase::instance().doc("Users/" + userId).get()).data();
}

bool ModelTest::memberExists(const QString &userId) {
    return blockingWait(DocumentDatabase::instance().doc("Users/" + userId).get()).exists();
}

void ModelTest::holdMember(const QVariantMap &document) {
    // updateUserObject saves in the background. The wait ends once the "userLogin" preference
    // equals the document's phone number, and it fails the test if that never happens.
    UserModel::instance().updateUserObject(document);
    const QString phone = document.value("user_phone_number").toString();
    ASSERT_TRUE(spinUntil([&] { return preferenceText("userLogin") == phone; }));
}

void ModelTest::refusePreferences() {
    // Every preferences call on this channel now fails with "unavailable", reads included.
    engine::MethodChannel(QString::fromLatin1(channels::kSharedPreferences))
        .setMethodCallHandler([](const engine::MethodCall &, engine::MethodResult result) {
            result.error("unavailable", "the preferences cannot be written");
        });
}

void ModelTest::refuseUpdates() {
    engine::BinaryMessenger &messenger = engine::BinaryMessenger::instance();
    const QString channel = QString::fromLatin1(channels::kDocumentDatabase);
    // The current database handler is dereferenced without a check, so one must already be
    // registered, as SetUp does. The copy is captured so that every call other than update is
    // forwarded to it unchanged.
    const engine::MethodCallHandler database = *messenger.methodCallHandler(channel);
    messenger.setMethodCallHandler(channel,
                                   [database](const engine::MethodCall &call, engine::MethodResult result) {
                                       if (call.method == QLatin1String(cloud::method::kUpdate))
                                           result.error("permission-denied", "the test refuses updates");
                                       else
                                           database(call, std::move(result));
                                   });
}

std::optional<QString> ModelTest::preferenceText(const QString &key) {
    return blockingWait(SharedPreferences::getInstance())->getString(key);
}

std::optional<bool> ModelTest::preferenceBool(const QString &key) {
    return blockingWait(SharedPreferences::getInstance())->getBool(key);
}

QStringList ModelTest::crashReasons() const {
    QStringList reasons;
    // Each line of crash-reports.jsonl is one JSON object. A missing file gives an empty list, and
    // a line that does not parse gives an empty reason.
    QFile log(cloudDir_.filePath("crash-reports.jsonl"));
    if (!log.open(QIODevice::ReadOnly))
        return reasons;
    while (!log.atEnd())
        reasons.append(QJsonDocument::fromJson(log.readLine()).object().value("reason").toString());
    return reasons;
}

QStringList ModelTest::storedObjects() const {
    const QString folder = QDir::cleanPath(QUrl(CloudApp::storageAddress()).toLocalFile());
    QStringList objects;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        objects.append(it.next().mid(folder.size() + 1));
    return objects;
}

// The bytes are written as given, so a test can supply content that is not a decodable picture.
QString ModelTest::pictureFile(const QString &name, const QByteArray &bytes) {
    const QString path = deviceDir_.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// An 8 by 8 PNG, for tests that need a file that decodes as a picture.
QString ModelTest::decodablePictureFile(const QString &name) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = deviceDir_.filePath(name);
    picture.save(path, "PNG");
    return path;
}

} // namespace vemora::testing
