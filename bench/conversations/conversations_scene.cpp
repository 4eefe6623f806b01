/*
 * Builds the conversations tab's surroundings for the benches and the demo, outside the rest of
 * the program. The constructor points the bundle and device folders at the environment and
 * registers the cloud, preferences and SQLite services. It then awaits the cloud app's start over
 * a temporary folder, stores and signs in "me", and gives the root provider the theme,
 * translations and member model above a centred navigator with a messenger. The static helpers
 * await each document write before the next, so callers find every row in place once a call
 * returns; settle then lets the widgets catch up.
 */
#include "bench/conversations/conversations_scene.h"

#include "app/main.h"
#include "app/models/user_model.h"
#include "app/platform/cloud_app.h"
#include "app/platform/cloud_storage.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/toolkit/centred_area.h"
#include "app/toolkit/messenger.h"
#include "plugins/shared_preferences/shared_preferences_plugin.h"
#include "plugins/sqlite/sqlite_plugin.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/models/model_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

using vemora::testing::blockingWait;

namespace vemora::bench {
namespace {

constexpr char kNames[][16] = {"Anna Lee", "Somchai Dee", "Mali Rak", "Ben Ode", "Kanya Sri", "Niran Chai"};

// Every member signed in here gets the same phone, name and administrator flag whatever its id, so
// only the id tells two members apart.
QVariantMap member(const QString &memberId) {
    QVariantMap me = testing::memberDocument(memberId, "+66800000000");
    me.insert("user_fullname", "Mia Chan");
    me.insert("isAdmin", true);
    return me;
}

} // namespace

ConversationsScene::ConversationsScene(bool dark, const QString &language)
    : m_theme(dark ? toolkit::Theme::darkTheme() : toolkit::Theme::light()) {
    // A bundle folder already set in the environment wins; the built-in path is used only when the
    // variable is empty or unset.
    if (qEnvironmentVariableIsEmpty("VEMORA_BUNDLE_DIR"))
        qputenv("VEMORA_BUNDLE_DIR", VEMORA_BENCH_BUNDLE_DIR);
    qputenv("VEMORA_DEVICE_DIR", m_device.path().toUtf8());
    m_registry = testing::registerCloudServices();
    SharedPreferencesPlugin::registerWithRegistrar(m_registry->registrarForPlugin("SharedPreferencesPlugin"));
    // The pictures' disk cache keeps its index through the SQLite service.
    SqlitePlugin::registerWithRegistrar(m_registry->registrarForPlugin("SqlitePlugin"));
    // Waiting here makes the cloud app ready before the member model starts and before the first
    // document write below.
    blockingWait(CloudApp::initializeApp(testing::optionsFor(m_cloud.path())));
    UserModel::instance().init();
    blockingWait(DocumentDatabase::instance().doc("Users/me").set(member("me")));
    signIn("me");

    m_texts.setlang(language);
    m_theme.applyTo(&m_root);
    m_root.provide<toolkit::Theme>(&m_theme);
    m_root.provide<AppLocalizations>(&m_texts);
    m_root.provide<toolkit::TranslationTable>(&m_texts);
    m_root.provide<UserModel>(&UserModel::instance());
    auto *centred = new toolkit::CentredArea;
    auto *area = new QWidget;
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    // The bare label is the navigator's first route; screens that callers push go above it.
    m_navigator = new toolkit::Navigator(new QLabel, &navigatorKey);
    layout->addWidget(m_navigator);
    new toolkit::Messenger(area, &scaffoldMessengerKey);
    centred->setChild(area);
    m_root.setChild(centred);
    m_root.resize(500, 800);
    m_root.show();
}

ConversationsScene::~ConversationsScene() = default;

void ConversationsScene::signIn(const QString &memberId) {
    UserModel::instance().updateUserObject(member(memberId));
}

void ConversationsScene::putConversations(int count, const QString &ownerId) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < count; ++i) {
        // Ids are zero-padded to five digits (i = 42 gives "peer00042"), the same form the bench
        // uses to address a row it rewrites.
        const QString peer = QStringLiteral("peer%1").arg(i, 5, 10, QLatin1Char('0'));
        // Every fifth row from i = 4 is a picture with an empty text; rows 0, 3, 6… are unread;
        // names cycle through the six in the table.
        const bool picture = i % 5 == 4;
        blockingWait(DocumentDatabase::instance()
                         .doc("Connections/" + ownerId + "/Conversations/" + peer)
                         .set({
                             {"user_id", peer},
                             {"user_fullname", QString::fromLatin1(kNames[i % 6])},
                             {"user_photo_link", ""},
                             {"message_type", picture ? "image" : "text"},
                             {"last_message", picture ? "" : "See you at the market tomorrow?"},
                             {"message_read", i % 3 != 0},
                             {"timestamp", QVariant::fromValue(Timestamp{now - 60 * i - 30, 0})},
                         }));
    }
}

void ConversationsScene::putAnnouncements(const QString &pictureFile) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QString pictureUrl;
    // When the file cannot be opened, pictureUrl stays empty and the picture post is still added,
    // with an empty imageUrl.
    if (QFile picture(pictureFile); picture.open(QIODevice::ReadOnly)) {
        const StorageReference stored = CloudStorage::instance().ref("uploads/announcements/me/notice.png");
        blockingWait(stored.putData(picture.readAll()));
        pictureUrl = blockingWait(stored.getDownloadURL());
    }
    const QList<QVariantMap> posts{
        {{"type", "text"},
         {"text", "Welcome to the announcement channel! News about the app is posted here."},
         {"timestamp", QVariant::fromValue(Timestamp{now - 3 * 86400, 0})}},
        {{"type", "image"},
         {"text", ""},
         {"imageUrl", pictureUrl},
         {"timestamp", QVariant::fromValue(Timestamp{now - 7200, 0})}},
        {{"type", "text"},
         {"text", "Maintenance tonight from 01:00 to 02:00."},
         {"timestamp", QVariant::fromValue(Timestamp{now - 300, 0})}},
    };
    for (QVariantMap post : posts) {
        // Only the picture post brings its own imageUrl; the text posts get an empty one, so every
        // stored post carries the same fields.
        post.insert("imageUrl", post.value("imageUrl", ""));
        post.insert("authorName", "Admin Team");
        post.insert("authorId", "me");
        blockingWait(DocumentDatabase::instance().collection("global_announcements").add(post));
    }
}

void ConversationsScene::settle(int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Each turn is capped at 10 ms so the clock is checked often; the whole wait can still overrun
    // `ms` by up to one turn.
    while (elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace vemora::bench
