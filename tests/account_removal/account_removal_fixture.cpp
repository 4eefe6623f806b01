/*
 * Implements the removal fixture. It seeds the support address and the members, starts the program
 * on a chosen page, and puts interceptors in front of messenger channel services. Each interceptor
 * wraps whatever handler is registered when it is installed, so interceptors stack, with the
 * newest one running first. `divertCalls`, `watchCalls` and `holdCalls` differ only in what they
 * do with a call before or instead of passing it to the wrapped service. `HeldCalls` keeps each
 * held call's result and service so that the test can later answer it, forward it or refuse it.
 */
#include "tests/account_removal/account_removal_fixture.h"

#include "app/models/app_model.h"
#include "app/platform/cloud_storage.h"
#include "app/platform/document_database.h"
#include "engine/binary_messenger.h"
#include "tests/support/blocking_wait.h"

namespace vemora::testing {

void HeldCalls::hold(engine::MethodCall call, engine::MethodResult result,
                     engine::MethodCallHandler service) {
    held_.append({std::move(call), std::move(result), std::move(service)});
}

void HeldCalls::release() {
    // `std::exchange` empties the list before the answers go out, so a call held while answering
    // lands in the new list and not in the one being walked.
    for (const Held &held : std::exchange(held_, {}))
        held.result.success();
}

void HeldCalls::passOn() {
    for (const Held &held : std::exchange(held_, {}))
        held.service(held.call, held.result);
}

void HeldCalls::refuse() {
    for (const Held &held : std::exchange(held_, {}))
        held.result.error("unavailable", "refused by the test");
}

void AccountRemovalTest::SetUp() {
    UiTest::SetUp();
    // The same settings map is written to the store and set directly on the app model, so both
    // hold the support address.
    const QVariantMap settings{{"app_email", kSupportEmail}};
    blockingWait(DocumentDatabase::instance().doc("AppInfo/settings").set(settings));
    AppModel::instance().setAppInfo(settings);
    putMember(memberDocument("anna", "+66800000001"));
    putMember(memberDocument("ben", "+66800000002"));
    // "me" starts with an empty photo link and an empty gallery. Tests that need pictures call
    // `holdMe` again, which overwrites the document.
    holdMe("");
}

void AccountRemovalTest::TearDown() {
    UiTest::TearDown();
    // The environment variable set in AccountDeletionTest is removed after the UI teardown.
    qunsetenv("VEMORA_KEPT_PICTURE_URL");
}

void AccountRemovalTest::openAsOnlyPage(QWidget *screen) {
    startApp();
    // `popToFirstAndReplace` leaves `screen` as the single page, whereas `push` in
    // `openOverFirstPage` keeps the first page below it, giving a depth of 2.
    navigator().popToFirstAndReplace(screen);
    ASSERT_TRUE(spinUntil([screen] { return screen->isVisible(); }));
}

void AccountRemovalTest::openOverFirstPage(QWidget *screen) {
    startApp();
    navigator().push(screen);
    ASSERT_TRUE(spinUntil([screen] { return screen->isVisible(); }));
}

void AccountRemovalTest::holdMe(const QString &photoLink, const QVariantMap &gallery) {
    // The document is written to the store and also passed to `holdMember`.
    QVariantMap me = memberDocument("me", "+66800000000");
    me.insert("user_fullname", "Mia Chan");
    me.insert("user_photo_link", photoLink);
    me.insert("user_gallery", gallery);
    putMember(me);
    holdMember(me);
}

QString AccountRemovalTest::storePicture(const QString &path) {
    const StorageReference picture = CloudStorage::instance().ref(path);
    // The download address returned here is what the profile links hold, and it is the url that
    // the storage delete calls later carry.
    blockingWait(picture.putData("jpeg bytes"));
    return blockingWait(picture.getDownloadURL());
}

QStringList AccountRemovalTest::ids(const QString &collectionPath) {
    QStringList found;
    for (const DocumentSnapshot &document :
         blockingWait(DocumentDatabase::instance().collection(collectionPath).get()))
        found.append(document.id());
    found.sort();
    return found;
}

namespace {

using Intercept = std::function<void(const engine::MethodCall &call, engine::MethodResult result,
                                     const engine::MethodCallHandler &service)>;

// Puts `intercept` in front of the service that answers on `channel`.
void interceptCalls(const char *channel, Intercept intercept) {
    engine::BinaryMessenger &messenger = engine::BinaryMessenger::instance();
    const QString name = QString::fromLatin1(channel);
    // The handler registered right now is dereferenced and copied, so a service must already be
    // registered on `channel`.
    const engine::MethodCallHandler service = *messenger.methodCallHandler(name);
    messenger.setMethodCallHandler(name, [=](const engine::MethodCall &call, engine::MethodResult result) {
        intercept(call, std::move(result), service);
    });
}

} // namespace

void AccountRemovalTest::divertCalls(const char *channel, CallPick pick, engine::MethodCallHandler answer) {
    interceptCalls(channel, [=](const engine::MethodCall &call, engine::MethodResult result,
                                const engine::MethodCallHandler &service) {
        // A call that `pick` chooses gets `answer` instead of the service. Every other call goes
        // on to the service.
        if (pick(call))
            answer(call, std::move(result));
        else
            service(call, std::move(result));
    });
}

void AccountRemovalTest::watchCalls(const char *channel,
                                    std::function<void(const engine::MethodCall &)> look) {
    interceptCalls(channel, [=](const engine::MethodCall &call, engine::MethodResult result,
                                const engine::MethodCallHandler &service) {
        // `look` sees the call before the service answers it, so any state it reads is from before
        // that call.
        look(call);
        service(call, std::move(result));
    });
}

void AccountRemovalTest::holdCalls(const char *channel, CallPick pick, std::shared_ptr<HeldCalls> held) {
    interceptCalls(channel, [=](const engine::MethodCall &call, engine::MethodResult result,
                                const engine::MethodCallHandler &service) {
        // A held call's result stays unanswered until the test calls release, passOn or refuse on
        // `held`.
        if (pick(call))
            held->hold(call, std::move(result), service);
        else
            service(call, std::move(result));
    });
}

} // namespace vemora::testing
