// Saves pictures of the country room and its tile, light and dark, in English and Thai, to look at:
// VEMORA_SHOTS_DIR=FOLDER country_chat_demo.
#include "app/screens/country_chat/country_chat_tile.h"
#include "app/screens/country_chat/room_message_row.h"
#include "app/toolkit/route.h"
#include "tests/country_chat/country_chat_fixture.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vemora::testing {
namespace {

// One run's look. `theme` goes into VEMORA_THEME, and `language` is stored as the app's language.
struct Look {
    const char *theme;
    const char *language;
};

// Runs the event loop for a fixed `ms` in slices of up to 20 ms, so that pending layouts, paints
// and loads can land before a grab.
void settle(int ms = 400) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class CountryChatDemo : public CountryChatTest, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override {
        CountryChatTest::SetUp();
        qputenv("VEMORA_THEME", GetParam().theme);
        storeLanguage(GetParam().language);
    }
    void TearDown() override {
        // Unsetting the variable keeps one run's theme out of the next run.
        CountryChatTest::TearDown();
        qunsetenv("VEMORA_THEME");
    }
    // Writes, for example, "./room-dark-th.png" for name "room" in the dark Thai look when
    // VEMORA_SHOTS_DIR is unset. It grabs the whole window holding the top widget.
    static void save(const QString &name) {
        settle();
        const QString file = QStringLiteral("%1/%2-%3-%4.png")
                                 .arg(qEnvironmentVariable("VEMORA_SHOTS_DIR", "."), name, GetParam().theme,
                                      GetParam().language);
        top()->window()->grab().save(file);
    }
};

TEST_P(CountryChatDemo, Room) {
    // The message number sets the order, so message 4 is the newest.
    putMessage(1, "anna", "สวัสดีค่ะ ทุกคน! Anyone near Sukhumvit tonight?");
    putMessage(2, "ben", "Hi Anna 👋");
    putMessage(3, "me",
               "Hello from Mia. The night market opens at six, and it is usually very busy on Fridays.");
    putMessage(4, "ben", "See you there");
    openRoom();
    ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 4; }));
    save("room");

    RoomMessageRow *row = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (row = room_->findChild<RoomMessageRow *>()) != nullptr; }));
    // A context-menu event with mouse reason, sent at (200, 20) in the first RoomMessageRow found,
    // opens what the next picture captures.
    QContextMenuEvent hold(QContextMenuEvent::Mouse, QPoint(200, 20), QPoint(200, 20));
    QApplication::sendEvent(row, &hold);
    save("sheet");
    navigator().pop();

    // Taps every tool button named "Public Chat" and captures what that opens.
    for (QToolButton *button : room_->findChildren<QToolButton *>())
        if (button->accessibleName() == "Public Chat")
            tap(button);
    save("information");
}

TEST_P(CountryChatDemo, EmptyRoom) {
    openRoom();
    // An empty room offers a pressable "Send your first message".
    ASSERT_TRUE(spinUntil([&] { return pressable(room_, "Send your first message") != nullptr; }));
    save("empty");
}

TEST_P(CountryChatDemo, Tiles) {
    startApp();
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    // A listed code, "GL", and an empty code. By the tile tests, the empty code gets the globe and
    // the default colours.
    for (const auto &[code, name] : {std::pair{"TH", "Vemora Thailand"}, std::pair{"GL", "Vemora Global"},
                                     std::pair{"", "Vemora Everywhere"}}) {
        // The tap action does nothing here.
        auto *tile = new CountryChatTile(code, name, [] {});
        tile->setFixedSize(150, 210); // a cell of the discover grid
        row->addWidget(tile, 0, Qt::AlignTop);
    }
    row->addStretch();
    navigator().push(page);
    save("tiles");
}

INSTANTIATE_TEST_SUITE_P(Looks, CountryChatDemo,
                         ::testing::Values(Look{"light", "en"}, Look{"dark", "en"}, Look{"light", "th"},
                                           Look{"dark", "th"}),
                         [](const ::testing::TestParamInfo<Look> &info) {
                             // Runs are named "light_en", "dark_th" and so on.
                             return std::string(info.param.theme) + "_" + info.param.language;
                         });

} // namespace
} // namespace vemora::testing
