/*
 * Talks to the core cloud channel to start the default app and to watch reachability, and
 * remembers the storage address that the start reply returns. initializeApp sends the deployment
 * options and the backend folder, and on success saves the reply's storage address. storageAddress
 * returns that saved address, or before a start a file address built from the process's cloud
 * folder. watchReachability turns each channel event into a reachable flag and a duration.
 */
#include "app/platform/cloud_app.h"

#include "app/platform/channel_reply.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "common/data_folders.h"
#include "engine/method_channel.h"

#include <QUrl>

using namespace vemora::cloud;

namespace {

QString &startedStorageAddress() {
    // Shared by the start reply and storageAddress; empty until a start reply has been received.
    static QString address;
    return address;
}

} // namespace

QCoro::Task<> CloudApp::initializeApp(const CloudOptions &options) {
    const QVariantMap message{
        {key::kOptions, QVariantMap{{key::kApiKey, options.apiKey},
                                    {key::kAppId, options.appId},
                                    {key::kMessagingSenderId, options.messagingSenderId},
                                    {key::kProjectId, options.projectId},
                                    {key::kStorageBucket, options.storageBucket},
                                    {key::kSignInClientId, options.signInClientId},
                                    {key::kBundleId, options.bundleId}}},
        {key::kCloudFolder, options.cloudFolder.isEmpty() ? vemora::cloudFolder() : options.cloudFolder}};
    return convertReply(engine::MethodChannel(QString::fromLatin1(vemora::channels::kCloudCore))
                            .invokeMethod(method::kInitializeApp, message),
                        [](const QVariant &started) {
                            // Runs only when the reply arrives without error, so a failed start
                            // leaves the previous address in place.
                            startedStorageAddress() = started.toMap().value(key::kStorageAddress).toString();
                        });
}

engine::EventSubscription CloudApp::watchReachability(
    std::function<void(bool reachable, std::chrono::milliseconds unanswered)> onChange) {
    return engine::EventChannel(QString::fromLatin1(vemora::channels::kCloudReachability))
        .listen({}, {.onEvent =
                         [onChange = std::move(onChange)](const QVariant &event) {
                             const QVariantMap reachability = event.toMap();
                             // A missing flag reads as unreachable, and a missing duration as 0
                             // ms.
                             onChange(reachability.value(key::kReachable).toBool(),
                                      std::chrono::milliseconds(
                                          reachability.value(key::kUnansweredMs).toLongLong()));
                         },
                     .onError = {},
                     .onDone = {}});
}

QString CloudApp::storageAddress() {
    const QString &started = startedStorageAddress();
    // Before a start, the result is the cloud folder with "/storage/" appended, given as a
    // local-file URL.
    return started.isEmpty()
               ? QUrl::fromLocalFile(vemora::cloudFolder() + QStringLiteral("/storage/")).toString()
               : started;
}
