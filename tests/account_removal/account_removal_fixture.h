#pragma once

#include "engine/method_channel.h"
#include "tests/support/log_capture.h"
#include "tests/ui/ui_fixture.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace vemora::testing {

// Calls held back by a test on their way to the service: each gets its answer only when the test lets
// them go.
class HeldCalls {
public:
    void hold(engine::MethodCall call, engine::MethodResult result, engine::MethodCallHandler service);
    qsizetype count() const { return held_.size(); }
    // Answers them all as done, without the service.
    void release();
    // Hands them all on to the service, which answers them.
    void passOn();
    // Answers them all with a failure, as a store that went away does.
    void refuse();

private:
    struct Held {
        engine::MethodCall call;
        engine::MethodResult result;
        engine::MethodCallHandler service;
    };
    QList<Held> held_;
};

// The signed-in member "me" (Mia Chan) and the members "anna" and "ben", the support address in the
// application settings, and the debug lines.
class AccountRemovalTest : public UiTest {
protected:
    using CallPick = std::function<bool(const engine::MethodCall &call)>;

    static constexpr char kSupportEmail[] = "support@vemora.example";

    void SetUp() override;
    void TearDown() override;

    // Starts the program and makes `screen` its only page.
    void openAsOnlyPage(QWidget *screen);
    // Starts the program and puts `screen` on top of the first page.
    void openOverFirstPage(QWidget *screen);

    // Whether the navigator shows a `Screen` as its one page.
    template <typename Screen> static bool onlyPageIs() {
        return navigator().depth() == 1 && topIsA<Screen>();
    }
    template <typename Screen> static bool onlyPageBecomes() {
        return spinUntil([] { return onlyPageIs<Screen>(); });
    }

    // Makes the held member "me" with these picture links.
    static void holdMe(const QString &photoLink, const QVariantMap &gallery = {});
    // Stores a picture at `path` in the object store and gives its download address.
    static QString storePicture(const QString &path);
    // The ids of the documents of a collection.
    static QStringList ids(const QString &collectionPath);

    // From now on the calls on `channel` that `pick` chooses get `answer` instead; the others go on.
    static void divertCalls(const char *channel, CallPick pick, engine::MethodCallHandler answer);
    // `look` sees every call on `channel` before the service answers it.
    static void watchCalls(const char *channel, std::function<void(const engine::MethodCall &call)> look);
    // The chosen calls wait in `held` for the test to release them.
    static void holdCalls(const char *channel, CallPick pick, std::shared_ptr<HeldCalls> held);

    LogCapture log_;
};

} // namespace vemora::testing
