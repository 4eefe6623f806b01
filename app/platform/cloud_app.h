#pragma once

#include "engine/event_channel.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>

// The deployment's settings for the default cloud app.
struct CloudOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString storageBucket;
    QString signInClientId;
    QString bundleId;
    // Where the backend lives; empty for the process's cloud folder.
    QString cloudFolder;
};

// Starts the default cloud app: nothing else reaches the cloud before this has completed.
class CloudApp {
public:
    // Throws engine::PlatformException when the backend cannot be opened (an unwritable folder:
    // "unavailable"; a database of an unknown format: "data-loss").
    static QCoro::Task<> initializeApp(const CloudOptions &options);
    // What every download address of the started app's object store begins with, ending in "/" (before
    // the start: the file address of the process's cloud folder's storage folder).
    static QString storageAddress();
    // Tells `onChange` whether the cloud can be reached, at once and after every change, until the
    // subscription ends; while it cannot, also how long it has not answered.
    [[nodiscard]] static engine::EventSubscription
    watchReachability(std::function<void(bool reachable, std::chrono::milliseconds unanswered)> onChange);
};
