// What a member wrote at a megabyte's length, where another program stored it so: the time from pushing
// the profile of a member whose name, bio and place are that long, the chat with a message that long and
// the country room with a message that long, each to its first painted frame, beside the same screen
// with an ordinary text ("smaller_ms"; "growth" is how many times longer the long one took).
#include "app/api/country_chat_keys.h"
#include "app/api/messages_api.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/chat/chat_screen.h"
#include "app/screens/chat/chat_screen_state.h"
#include "app/screens/country_chat/country_chat_screen.h"
#include "app/screens/country_chat/country_chat_screen_state.h"
#include "app/screens/profile/profile_screen.h"
#include "bench/support/screen_bench_main.h"
#include "bench/support/timed_reads.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QElapsedTimer>
#include <QPointer>

#include <benchmark/benchmark.h>

#include <functional>

using vemora::testing::blockingWait;

namespace {

const QString kOrdinary = QStringLiteral("Loves hiking, cooking and long talks over coffee.");
const QString kMegabyte = QStringLiteral("lorem ipsum ").repeated((1 << 20) / 12 + 1).left(1 << 20);

// The fixture's world, kept for the whole run: "anna" wrote a megabyte everywhere, "ben" an ordinary
// text; each has a chat with "me" of one message of that text, and a room of one such message.
class TextWorld : public vemora::testing::AccountRemovalTest {
public:
    void TestBody() override {}
    void start() {
        SetUp();
        startApp();
        writes("anna", kMegabyte, "TH");
        writes("ben", kOrdinary, "KH");
    }
    using UiTest::navigator;
    static User member(const QString &id) { return User::fromDocument(storedMember(id)); }

private:
    static void writes(const QString &id, const QString &text, const QString &room) {
        QVariantMap member = storedMember(id);
        for (const char *key : {"user_fullname", "user_bio", "user_locality"})
            member.insert(key, text);
        putMember(member);
        blockingWait(MessagesApi().saveMessage(id, "", false, id, "me", text, "text", text, ""));
        using namespace CountryChatKeys;
        blockingWait(
            DocumentDatabase::instance()
                .doc(QStringLiteral("%1/%2/%3/m0001").arg(kMessagesCollection, room, kRoomMessagesCollection))
                .set({{kRoomId, room},
                      {kSenderUserId, id},
                      {kSenderName, text},
                      {kSenderPhotoLink, ""},
                      {kMessageText, text},
                      {kStatus, kStatusActive},
                      {kCreatedAt, FieldValue::serverTimestamp()}}));
    }
};

TextWorld &world() {
    static TextWorld *made = [] {
        auto *w = new TextWorld;
        w->start();
        return w;
    }();
    return *made;
}

// Pushes `screen`, waits until `shown` says it shows what it read, paints it; gives the milliseconds
// from the push to the painted frame, once it has closed again.
double msToFirstPaint(QWidget *screen, const std::function<bool()> &shown) {
    TextWorld &w = world();
    QPointer<QWidget> open = screen;
    QElapsedTimer timer;
    timer.start();
    w.navigator().push(screen);
    while (!screen->isVisible() || !shown())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    screen->window()->repaint();
    const double ms = timer.nsecsElapsed() / 1e6;
    w.navigator().pop();
    // Outside an event loop's exec the screen's deferred deletion is never taken up unless sent.
    while (open)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1),
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

double profile(const QString &id) {
    return msToFirstPaint(new ProfileScreen(TextWorld::member(id), true, false), [] { return true; });
}

double chat(const QString &id) {
    auto *screen = new ChatScreen(TextWorld::member(id));
    return msToFirstPaint(screen, [screen] { return screen->state().hasResult(); });
}

double room(const QString &id) {
    auto *screen = new CountryChatScreen(id, "Vemora", id);
    return msToFirstPaint(screen, [screen] { return !screen->state().rows().isEmpty(); });
}

void BM_ProfileOfAMegabyte(benchmark::State &state) {
    world();
    vemora::bench::timeReads(
        state, [] { return profile("anna"); }, [] { return profile("ben"); });
}

void BM_ChatWithAMegabyteMessage(benchmark::State &state) {
    world();
    vemora::bench::timeReads(
        state, [] { return chat("anna"); }, [] { return chat("ben"); });
}

void BM_RoomWithAMegabyteMessage(benchmark::State &state) {
    world();
    vemora::bench::timeReads(
        state, [] { return room("TH"); }, [] { return room("KH"); });
}

BENCHMARK(BM_ProfileOfAMegabyte)->Apply(vemora::bench::countedAsReads);
BENCHMARK(BM_ChatWithAMegabyteMessage)->Apply(vemora::bench::countedAsReads);
BENCHMARK(BM_RoomWithAMegabyteMessage)->Apply(vemora::bench::countedAsReads);

} // namespace

int main(int argc, char **argv) {
    return vemora::bench::runScreenBenchmarks(argc, argv, nullptr);
}
