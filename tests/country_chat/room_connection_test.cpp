/*
 * Tests how the country chat room recovers when its live query fails and how long it waits before
 * reopening. The fixture stores three messages, opens the room and waits for their three rows.
 * breakTheRoom writes a row straight into the local documents.sqlite whose id holds a slash, which
 * makes the room's stream turn lost; mendTheRoom deletes that row again. The tests then step the
 * fixture's clock (clock_) to check when the room reopens on its own, and check that a pull on the
 * error view reopens it at once.
 */
#include "app/toolkit/pull_to_refresh.h"
#include "tests/country_chat/country_chat_fixture.h"

#include <QScrollArea>
#include <QWheelEvent>

#include <sqlite3.h>

namespace vemora::testing {
namespace {

using toolkit::PullToRefresh;
using Stream = CountryChatScreenState::Stream;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The live query breaks on a stored row whose id names no document (a slash in it), as a hand-made row
// can be; a document that cannot be read only leaves itself out.
class RoomConnectionTest : public CountryChatTest {
protected:
    // Each test breaks the room from the same start of three shown rows; the assertion stops a
    // test before the break if the room never showed them.
    void SetUp() override {
        CountryChatTest::SetUp();
        putMessages(1, 3);
        openRoom();
        ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 3; }));
    }
    // Runs SQL directly on the SQLite file under cloudDir_, past the app's database layer, so a
    // row can be stored in a shape that layer would not write.
    void database(const char *sql) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(cloudDir_.filePath("documents.sqlite").toUtf8().constData(), &db), SQLITE_OK);
        // The busy timeout lets the statement wait up to five seconds while the app holds the file
        // locked, instead of failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(db, 5000);
        // EXPECT rather than ASSERT, so that a failing statement still reaches the close on the
        // next line.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    void breakTheRoom() {
        // A row in the TH room's messages collection whose id holds a slash; its data carries only
        // a created_at value in the store's timestamp form.
        database("INSERT INTO documents(collection, id, data) "
                 "VALUES ('CountryChatMessages/TH/messages', 'bro/ken', "
                 "'{\"created_at\": {\"$timestamp\": {\"seconds\": 1800000000, \"nanos\": 0}}}')");
    }
    // Deletes only the hand-made row by its id, so the three messages stay and the next reopen
    // succeeds.
    void mendTheRoom() { database("DELETE FROM documents WHERE id = 'bro/ken'"); }
    bool lost() const { return room_->state().stream() == Stream::lost; }
    // A pull on the error view, as the wheel gives it at its top.
    void pull() {
        // The wheel goes to the viewport of the scroll area inside the room's first PullToRefresh
        // child.
        auto *area = room_->findChild<PullToRefresh *>()->findChild<QScrollArea *>();
        // Three events with a y angle delta of 240 each, 720 in all; a positive y delta scrolls
        // toward the top, which is where the pull begins.
        for (int step = 0; step < 3; ++step) {
            QWheelEvent event(QPointF(50, 10), area->viewport()->mapToGlobal(QPointF(50, 10)), QPoint(),
                              QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // sendEvent delivers the event synchronously, so all three steps are handled before
            // pull returns.
            QApplication::sendEvent(area->viewport(), &event);
        }
    }
};

// The mended room stays lost at 999 ms and reopens at exactly 1000 ms, which shows the first wait
// is counted from the loss. After the reopen it shows the three rows again and drops the lost
// text.
TEST_F(RoomConnectionTest, ALostLiveQueryShowsItsPromiseAndReopensByItselfAfterASecond) {
    breakTheRoom();
    ASSERT_TRUE(spinUntil([&] { return lost(); }));
    ASSERT_TRUE(spinUntil([&] { return visibleTexts(room_).contains(CountryChatScreen::kLostText); }));
    mendTheRoom();

    // Advancing the clock fires the reopen timer; the real time spent in spinUntil does not count.
    clock_.advance(milliseconds(999));
    EXPECT_TRUE(lost());
    clock_.advance(milliseconds(1));
    ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 3; }));
    EXPECT_EQ(room_->state().stream(), Stream::showing);
    EXPECT_TRUE(spinUntil([&] { return !visibleTexts(room_).contains(CountryChatScreen::kLostText); }));
}

// The waits run 1, 2, 4, 8 and 16 seconds; the next doubling, 32, exceeds the thirty-second cap,
// so the last two waits are 30. Each turn checks the room is still lost a millisecond before the
// wait and not lost exactly at it.
TEST_F(RoomConnectionTest, EachLossInARowWaitsTwiceAsLongUpToHalfAMinuteAndAResultStartsAgainAtOne) {
    breakTheRoom();
    ASSERT_TRUE(spinUntil([&] { return lost(); }));
    for (const int wait : {1, 2, 4, 8, 16, 30, 30}) {
        ASSERT_TRUE(lost());
        clock_.advance(seconds(wait) - milliseconds(1));
        ASSERT_TRUE(lost()) << wait;
        clock_.advance(milliseconds(1));
        // Checked right after the advance with no spinning, so the reopen itself happens inside
        // the clock advance; the broken row then makes it lost again.
        ASSERT_FALSE(lost()) << wait; // opened again, and lost once more
        ASSERT_TRUE(spinUntil([&] { return lost(); })) << wait;
    }
    mendTheRoom();
    // After seven losses in a row the next wait is 30 seconds, so this advance fires the reopen
    // that now succeeds.
    clock_.advance(seconds(30));
    ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 3; }));
    // One successful result sets the wait back to one second.
    EXPECT_EQ(room_->state().nextRetryWait(), seconds(1));
}

// No clock advance comes before the pull, so the reopen is due to the pull alone.
TEST_F(RoomConnectionTest, PullingTheErrorViewReopensAtOnceWithTheNewestPage) {
    breakTheRoom();
    ASSERT_TRUE(spinUntil([&] { return lost(); }));
    // Waits until the error view is visible, so the wheel reaches a scroll area that is shown.
    ASSERT_TRUE(spinUntil([&] { return room_->findChild<PullToRefresh *>()->isVisible(); }));
    mendTheRoom();
    pull();
    ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 3; }));
    // The automatic re-open that was due changes nothing afterwards.
    clock_.advance(seconds(1));
    // The stream is still showing after the reopen that had been due.
    EXPECT_EQ(room_->state().stream(), Stream::showing);
}

} // namespace
} // namespace vemora::testing
