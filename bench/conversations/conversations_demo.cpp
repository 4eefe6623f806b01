// The conversations tab and the announcement channel as a member sees them, in the light and the dark
// theme and in English and Thai, saved as pictures to look at: conversations_demo OUTPUT_FOLDER.

#include "app/screens/announcements/announcement_chat_screen.h"
#include "app/screens/conversations/conversations_tab.h"
#include "bench/conversations/conversations_scene.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>

using namespace vemora;

// One sight per process: the shared image cache keeps to the services of the first scene it served.
int main(int argc, char **argv) {
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? argv[1] : QDir::currentPath();
    if (argc < 4) {
        for (const char *look : {"light", "dark"}) {
            for (const char *language : {"en", "th"})
                QProcess::execute(QCoreApplication::applicationFilePath(), {folder, look, language});
        }
        return 0;
    }
    toolkit::Theme::installFonts();
    const QString look = argv[2];
    const QString language = argv[3];
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(0xFF5B8DEF));
    const QString pictureFile = QDir::temp().filePath("conversations-demo-notice.png");
    picture.save(pictureFile);
    const QString prefix = QString("%1/%2-%3-").arg(folder, look, language);
    bench::ConversationsScene scene(look == "dark", language);
    bench::ConversationsScene::putConversations(12);
    bench::ConversationsScene::putAnnouncements(pictureFile);
    scene.navigator().push(new ConversationsTab);
    bench::ConversationsScene::settle(800);
    scene.root().grab().save(prefix + "conversations.png");

    auto *channel = new AnnouncementChatScreen;
    scene.navigator().push(channel);
    bench::ConversationsScene::settle(800);
    scene.root().grab().save(prefix + "announcements.png");
    channel->findChild<QPlainTextEdit *>()->setPlainText("Tomorrow the app gets a new look");
    bench::ConversationsScene::settle(200);
    scene.root().grab().save(prefix + "announcements-typing.png");
    return 0;
}
