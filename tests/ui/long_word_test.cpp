#include "app/screens/chat/chat_message.h"
#include "app/screens/country_chat/room_message_row.h"
#include "tests/support/table_cases.h"
#include "tests/ui/ui_fixture.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QVBoxLayout>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

constexpr int kRowWidth = 400;

QWidget *chatRow(const QString &text, bool own) {
    return new ChatMessage({.isUserSender = own, .messageText = text, .relativeTime = "now"},
                           {.ownBubble = Qt::blue,
                            .ownText = Qt::white,
                            .peerBubble = Qt::lightGray,
                            .peerText = Qt::black,
                            .time = Qt::gray,
                            .avatar = Qt::gray});
}

QWidget *roomRow(const QString &text) {
    RoomMessage message;
    message.senderName = "Anna Lee";
    message.text = text;
    return new RoomMessageRow(message, false, QDateTime::currentDateTime(),
                              {Qt::blue, Qt::black, Qt::lightGray, Qt::gray});
}

struct BubbleCase {
    const char *name;
    QWidget *(*make)(const QString &text);
};

// A word without spaces, longer than any line, in a bubble of the one-to-one chat or the country room.
class LongWordTest : public StartedUiTest, public ::testing::WithParamInterface<BubbleCase> {
protected:
    // Rows in a screen of their own, where they find the image cache for their avatars.
    QWidget *row(const QString &text) {
        QWidget *made = GetParam().make(text);
        screen_->layout()->addWidget(made);
        return made;
    }

    void SetUp() override {
        StartedUiTest::SetUp();
        screen_ = new QWidget;
        new QVBoxLayout(screen_);
        navigator().push(screen_);
    }

    QWidget *screen_ = nullptr;
};

TEST_P(LongWordTest, WrapsInsideTheWordSoThatNoLetterIsCutOff) {
    const QString word(250, QLatin1Char('w'));
    QFont font;
    font.setPixelSize(15);
    const QFontMetrics metrics(font);
    // However the bubble is padded, the word needs at least this many lines of the row's width.
    const int leastLines = metrics.horizontalAdvance(word) / kRowWidth;
    ASSERT_GE(leastLines, 4);

    QWidget *longWord = row(word);
    QWidget *oneLetter = row("w");

    EXPECT_GE(longWord->heightForWidth(kRowWidth) - oneLetter->heightForWidth(kRowWidth),
              (leastLines - 1) * metrics.lineSpacing());
    EXPECT_LE(longWord->minimumSizeHint().width(), kRowWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Bubbles, LongWordTest,
    ::testing::Values(BubbleCase{"chatOwn", [](const QString &text) { return chatRow(text, true); }},
                      BubbleCase{"chatPeer", [](const QString &text) { return chatRow(text, false); }},
                      BubbleCase{"countryRoom", &roomRow}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
