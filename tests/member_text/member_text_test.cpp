#include "app/api/country_chat_keys.h"
#include "app/api/likes_api.h"
#include "app/api/messages_api.h"
#include "app/datas/user.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/chat/chat_screen.h"
#include "app/screens/chat/chat_screen_state.h"
#include "app/screens/conversations/conversations_tab.h"
#include "app/screens/country_chat/country_chat_screen.h"
#include "app/screens/country_chat/country_chat_screen_state.h"
#include "app/screens/discover/profile_card.h"
#include "app/screens/notifications/notifications_screen.h"
#include "app/screens/profile/its_match_dialog.h"
#include "app/screens/profile/profile_screen.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <ostream>
#include <tuple>

namespace vemora::testing {
namespace {

// A small picture saved in `folder`; gives its path.
QString savedPicture(const QTemporaryDir &folder) {
    const QString path = folder.filePath("picture.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(path));
    return path;
}

// Whether anything has opened or read a file since the watch began.
class ReadWatch {
public:
    explicit ReadWatch(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_watching(m_fd >= 0 &&
                     inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS) >= 0) {
    }
    ~ReadWatch() {
        if (m_fd >= 0)
            close(m_fd);
    }
    ReadWatch(const ReadWatch &) = delete;
    ReadWatch &operator=(const ReadWatch &) = delete;

    bool watching() const { return m_watching; }
    bool wasRead() const {
        alignas(inotify_event) std::array<char, 4096> events{};
        return read(m_fd, events.data(), events.size()) > 0;
    }

private:
    int m_fd;
    bool m_watching;
};

// Markup a member may write, given the path of a picture on this machine.
struct Markup {
    const char *name;
    QString (*written)(const QString &picture);
};

// The tab keeps the picture in the first word, which is what several places show of a name.
const Markup kMarkups[] = {
    {"Bold", [](const QString &) { return QStringLiteral("<b>Bold</b>"); }},
    {"Picture", [](const QString &picture) { return QStringLiteral("<img\tsrc=\"%1\">").arg(picture); }},
};

class MemberTextTest;

void PrintTo(const Markup &markup, std::ostream *out) {
    *out << markup.name;
}

// Where a member's text appears: the place stores the text as the member's and opens what shows it.
struct Place {
    const char *name;
    void (MemberTextTest::*open)(const QString &written);
};

void PrintTo(const Place &place, std::ostream *out) {
    *out << place.name;
}

// Every visible label whose text holds `written`.
QList<QLabel *> labelsShowing(const QString &written) {
    QList<QLabel *> found;
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->isVisible() && label->text().contains(written))
            found.append(label);
    }
    return found;
}

// Paints every window, as the screen would.
void paintWindows() {
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->grab();
    }
}

class MemberTextTest : public AccountRemovalTest,
                       public ::testing::WithParamInterface<std::tuple<Place, Markup>> {
public:
    // The places, each opened with the member's text in it.
    void discoverCard(const QString &written) {
        annaWrites(written);
        auto *card = new ProfileCard("matches", anna());
        card->resize(180, 300);
        openOverFirstPage(card);
    }

    void profile(const QString &written) {
        annaWrites(written);
        openOverFirstPage(new ProfileScreen(anna(), true, false));
    }

    // Anna already likes "me": liking her back says so in a message bar and opens the match dialog.
    void match(const QString &written) {
        annaWrites(written);
        blockingWait(DocumentDatabase::instance()
                         .collection(LikesApi::kCollection)
                         .add({{LikesApi::kLikedUserId, "me"},
                               {LikesApi::kLikedByUserId, "anna"},
                               {"timestamp", FieldValue::serverTimestamp()}}));
        auto *profile = new ProfileScreen(anna(), true, false);
        openOverFirstPage(profile);
        QWidget *heart = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            heart = profile->findChild<QWidget *>("heartNotLiked");
            return heart && heart->isVisible();
        }));
        tap(heart);
        ASSERT_NE(waitForTop<ItsMatchDialog>(), nullptr);
        ASSERT_TRUE(spinUntil([&] { return messageBarText().contains(written); }));
    }

    void chatScreen(const QString &written) { chat(written); }

    void removeFriendDialog(const QString &written) {
        ChatScreen *screen = chat(written);
        tap(screen->findChild<QToolButton *>("chatMenu"));
        QMenu *menu = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }));
        QAction *remove = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == "Remove friend")
                remove = action;
        }
        menu->close();
        ASSERT_NE(remove, nullptr);
        remove->trigger();
        ASSERT_TRUE(spinUntil([] { return top() && !is<ChatScreen>(top()); }));
    }

    void countryRoom(const QString &written) {
        using namespace CountryChatKeys;
        store(QStringLiteral("%1/TH/%2/m0001").arg(kMessagesCollection, kRoomMessagesCollection),
              {{kRoomId, "TH"},
               {kSenderUserId, "anna"},
               {kSenderName, written},
               {kSenderPhotoLink, ""},
               {kMessageText, written},
               {kStatus, kStatusActive},
               {kCreatedAt, FieldValue::serverTimestamp()}});
        auto *room = new CountryChatScreen("TH", "Vemora Thailand", "TH");
        openOverFirstPage(room);
        ASSERT_TRUE(spinUntil([room] { return !room->state().rows().isEmpty(); }));
    }

    void conversations(const QString &written) {
        store("Connections/me/Conversations/anna", {{"user_id", "anna"},
                                                    {"user_fullname", written},
                                                    {"user_photo_link", ""},
                                                    {"message_type", "text"},
                                                    {"last_message", written},
                                                    {"message_read", false},
                                                    {"timestamp", FieldValue::serverTimestamp()}});
        openAsOnlyPage(new ConversationsTab);
    }

    void notifications(const QString &written) {
        store("Notifications/n1", {{"n_sender_id", "anna"},
                                   {"n_sender_fullname", written},
                                   {"n_sender_photo_link", ""},
                                   {"n_receiver_id", "me"},
                                   {"n_type", "like"},
                                   {"n_message", written},
                                   {"n_read", false},
                                   {"timestamp", FieldValue::serverTimestamp()}});
        openAsOnlyPage(new NotificationsScreen);
    }

protected:
    static void store(const QString &path, const QVariantMap &fields) {
        blockingWait(DocumentDatabase::instance().doc(path).set(fields));
    }
    // Anna as she wrote herself, in every field a member fills in.
    static void annaWrites(const QString &written) {
        QVariantMap anna = storedMember("anna");
        for (const char *key : {"user_fullname", "user_bio", "user_locality", "user_country"})
            anna.insert(key, written);
        putMember(anna);
    }
    static User anna() { return User::fromDocument(storedMember("anna")); }

    // Anna's chat with "me", one message from her in it.
    ChatScreen *chat(const QString &written) {
        annaWrites(written);
        blockingWait(
            MessagesApi().saveMessage("anna", "", false, "anna", "me", written, "text", written, ""));
        auto *chat = new ChatScreen(anna());
        openOverFirstPage(chat);
        EXPECT_TRUE(spinUntil([chat] { return chat->state().hasResult(); }));
        return chat;
    }

    QTemporaryDir pictures_;
    QString picture_ = savedPicture(pictures_);
};

const Place kPlaces[] = {
    {"DiscoverCard", &MemberTextTest::discoverCard},
    {"Profile", &MemberTextTest::profile},
    {"MatchDialogAndMessageBar", &MemberTextTest::match},
    {"ChatTitleAndBubble", &MemberTextTest::chatScreen},
    {"RemoveFriendDialog", &MemberTextTest::removeFriendDialog},
    {"CountryRoomRow", &MemberTextTest::countryRoom},
    {"Conversations", &MemberTextTest::conversations},
    {"Notifications", &MemberTextTest::notifications},
};

TEST_P(MemberTextTest, IsShownAsWrittenAndLoadsNothing) {
    const auto &[place, markup] = GetParam();
    const QString written = markup.written(picture_);
    ASSERT_TRUE(Qt::mightBeRichText(written));
    const ReadWatch watch(picture_);
    ASSERT_TRUE(watch.watching());

    (this->*place.open)(written);
    ASSERT_TRUE(spinUntil([&] { return !labelsShowing(written).isEmpty(); }));
    paintWindows();

    for (const QLabel *label : labelsShowing(written))
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    EXPECT_FALSE(watch.wasRead());
}

INSTANTIATE_TEST_SUITE_P(Places, MemberTextTest,
                         ::testing::Combine(::testing::ValuesIn(kPlaces), ::testing::ValuesIn(kMarkups)),
                         [](const ::testing::TestParamInfo<std::tuple<Place, Markup>> &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The watch itself: a label that does read markup loads the picture, and the watch sees it.
TEST(ReadWatch, SeesALabelThatReadsMarkupLoadThePicture) {
    const QTemporaryDir folder;
    const QString picture = savedPicture(folder);
    const ReadWatch watch(picture);
    ASSERT_TRUE(watch.watching());
    QLabel label(kMarkups[1].written(picture));
    label.setTextFormat(Qt::RichText);
    label.show();
    label.grab();
    EXPECT_TRUE(watch.wasRead());
}

} // namespace
} // namespace vemora::testing
