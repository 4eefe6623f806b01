// Saves the chat as a member sees it, with text and picture messages, empty, and with its menu open, in
// the light and the dark theme and in English and Thai: chat_demo OUTPUT_FOLDER.
#include "app/api/messages_api.h"
#include "app/platform/cloud_storage.h"
#include "app/screens/chat/chat_screen.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

using vemora::testing::blockingWait;

// Runs the event loop for a fixed span of wall-clock time in 20 ms slices, so layout and loading
// can finish before a grab; unlike a wait on a condition, it never stops early.
void settle(int ms = 400) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A 400 by 300 sky gradient encoded as JPEG, used as the content of the picture message.
QByteArray pictureBytes() {
    QImage image(400, 300, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(0x87CEEB));
    sky.setColorAt(1, QColor(0xF4A460));
    QPainter(&image).fillRect(image.rect(), sky);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Reuses the fixture's app setup outside a gtest run; TestBody is empty because no test runs, and
// save calls SetUp and TearDown itself for each theme and language.
class ChatSights : public vemora::testing::AccountRemovalTest {
public:
    void TestBody() override {}

    void save(const QString &folder, const QString &theme, const QString &language) {
        SetUp();
        // Set before startApp, so the theme and the language are in place when the app starts.
        qputenv("VEMORA_THEME", theme.toUtf8());
        storeLanguage(language);
        const QString tag = theme + QLatin1Char('_') + language;
        startApp();
        root_->resize(520, 760);
        const QString window = folder + QStringLiteral("/chat_empty_") + tag + QStringLiteral(".png");
        // The empty chat is grabbed before fillChat writes any message, into
        // chat_empty_<theme>_<language>.png.
        openAndGrab(window, false);
        fillChat();
        openAndGrab(folder + QStringLiteral("/chat_") + tag + QStringLiteral(".png"), true);
        TearDown();
    }

private:
    void fillChat() {
        const StorageReference ref = CloudStorage::instance().ref("uploads/messages/anna/beach.jpg");
        // Uploads first, then fetches the download URL, which becomes the picture message's link.
        blockingWait(ref.putData(pictureBytes()));
        const QString link = blockingWait(ref.getDownloadURL());
        MessagesApi api;
        blockingWait(api.saveMessage("anna", "", true, "anna", "me", "Hi Mia! Are you free on Saturday?",
                                     "text", "Anna Lee", ""));
        blockingWait(api.saveMessage("me", "", true, "anna", "me", "Yes! What do you have in mind?", "text",
                                     "Anna Lee", ""));
        // The third message is a picture: it carries the uploaded link and empty text.
        blockingWait(api.saveMessage("anna", link, true, "anna", "me", "", "image", "Anna Lee", ""));
        blockingWait(api.saveMessage("anna", "", true, "anna", "me", "The beach, like last year 🌊", "text",
                                     "Anna Lee", ""));
        blockingWait(
            api.saveMessage("me", "", true, "anna", "me", "ไปทะเลกันเถอะ ดีมากเลย", "text", "Anna Lee", ""));
    }

    void openAndGrab(const QString &file, bool withMenu) {
        auto *chat = new ChatScreen(User::fromDocument(storedMember("anna")));
        navigator().push(chat);
        settle(900);
        root_->grab().save(file);
        if (withMenu) {
            chat->findChild<QToolButton *>("chatMenu")->click();
            settle();
            // The menu is its own popup window, so root_->grab() misses it; the menu's own grab is
            // painted at its position, mapped from global into root coordinates. If no popup
            // opened, the menu picture is skipped.
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                QPixmap sight = root_->grab();
                QPainter painter(&sight);
                painter.drawPixmap(root_->mapFromGlobal(menu->pos()), menu->grab());
                painter.end();
                QString menuFile = file;
                // replace edits menuFile in place, so for example chat_dark_th.png becomes
                // chat_menu_dark_th.png.
                sight.save(menuFile.replace(QStringLiteral("/chat_"), QStringLiteral("/chat_menu_")));
                menu->close();
            }
        }
        // Popping the screen lets the next openAndGrab push a fresh screen.
        navigator().pop();
        settle();
    }
};

} // namespace

int main(int argc, char **argv) {
    // Uses offscreen only when the variable is unset, so the program runs without a display and an
    // explicit choice is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The output folder comes from the first argument, or chat_sights if none is given; mkpath
    // also creates any missing parents.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("chat_sights");
    QDir().mkpath(folder);
    // Four runs (light and dark, each in English and Thai), each on a fresh ChatSights with its
    // own SetUp and TearDown.
    for (const QString theme : {"light", "dark"})
        for (const QString language : {"en", "th"})
            ChatSights().save(folder, theme, language);
    return 0;
}
