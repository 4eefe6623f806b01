#include "app/api/country_chat_keys.h"
#include "app/api/likes_api.h"
#include "app/api/messages_api.h"
#include "app/datas/user.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/announcements/announcement_chat_screen.h"
#include "app/screens/chat/chat_message.h"
#include "app/screens/chat/chat_screen.h"
#include "app/screens/chat/chat_screen_state.h"
#include "app/screens/conversations/conversations_tab.h"
#include "app/screens/country_chat/country_chat_screen.h"
#include "app/screens/country_chat/country_chat_screen_state.h"
#include "app/screens/discover/profile_card.h"
#include "app/screens/notifications/notifications_screen.h"
#include "app/screens/profile/its_match_dialog.h"
#include "app/screens/profile/profile_screen.h"
#include "app/toolkit/bottom_bar.h"
#include "app/toolkit/core/member_text.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextLayout>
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

class MemberTextPlaces;

void PrintTo(const Markup &markup, std::ostream *out) {
    *out << markup.name;
}

// Where a member's text appears: the place stores the text as the member's and opens what shows it.
struct Place {
    const char *name;
    void (MemberTextPlaces::*open)(const QString &written);
};

void PrintTo(const Place &place, std::ostream *out) {
    *out << place.name;
}

using vemora::testing::PrintTo;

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

// Opens each place that shows what the member Anna wrote.
class MemberTextPlaces : public AccountRemovalTest {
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
        ASSERT_TRUE(spinUntil([&] { return messageBarText().contains(written.left(20)); }));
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

    void announcements(const QString &written) {
        store("global_announcements/a1", {{"type", "text"},
                                          {"text", written},
                                          {"authorId", "boss"},
                                          {"timestamp", FieldValue::serverTimestamp()}});
        openOverFirstPage(new AnnouncementChatScreen);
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
    {"DiscoverCard", &MemberTextPlaces::discoverCard},
    {"Profile", &MemberTextPlaces::profile},
    {"MatchDialogAndMessageBar", &MemberTextPlaces::match},
    {"ChatTitleAndBubble", &MemberTextPlaces::chatScreen},
    {"RemoveFriendDialog", &MemberTextPlaces::removeFriendDialog},
    {"CountryRoomRow", &MemberTextPlaces::countryRoom},
    {"Conversations", &MemberTextPlaces::conversations},
    {"Notifications", &MemberTextPlaces::notifications},
    {"Announcements", &MemberTextPlaces::announcements},
};

class MemberTextTest : public MemberTextPlaces,
                       public ::testing::WithParamInterface<std::tuple<Place, Markup>> {};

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

// Whatever of the top route and the message bar a member reads or presses that lies to the left or to the
// right of the area the screens are shown in, by class, name and where it lies.
QStringList outsideTheScreen(QWidget *area) {
    const QRect shown(area->mapToGlobal(QPoint()), area->size());
    QList<QWidget *> widgets = top()->findChildren<QWidget *>();
    for (toolkit::BottomBar *bar : area->window()->findChildren<toolkit::BottomBar *>())
        widgets.append(bar->findChildren<QWidget *>());
    QStringList outside;
    for (const QWidget *widget : widgets) {
        const bool read =
            qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget);
        const QRect at(widget->mapToGlobal(QPoint()), widget->size());
        if (read && widget->isVisible() && (at.left() < shown.left() || at.right() > shown.right()))
            outside.append(
                QStringLiteral("%1 %2 from %3 to %4 of %5 to %6")
                    .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                    .arg(at.left())
                    .arg(at.right())
                    .arg(shown.left())
                    .arg(shown.right()));
    }
    return outside;
}

class WrittenAtLengthTest : public MemberTextPlaces, public ::testing::WithParamInterface<Place> {};

// A word of 5,005 characters, markup that is shown as the characters it is made of.
const QString kLongWord = QStringLiteral("<table>").repeated(715);
// Words three times as long as a passage is ever shown.
const QString kLongText = QStringLiteral("lorem ipsum ").repeated(MemberText::kPassageBound * 3 / 12);

TEST_P(WrittenAtLengthTest, AWordLongerThanAnyLineKeepsTheScreenInsideItsWindow) {
    (this->*GetParam().open)(kLongWord);
    ASSERT_TRUE(spinUntil([] { return !labelsShowing(kLongWord.left(20)).isEmpty(); }));
    paintWindows();

    EXPECT_EQ(outsideTheScreen(&navigator()), QStringList());
}

TEST_P(WrittenAtLengthTest, AVeryLongTextIsShownOnlyAsFarAsAScreenCanShowIt) {
    (this->*GetParam().open)(kLongText);
    // A long text takes a while to store and read on a loaded machine.
    ASSERT_TRUE(spinUntil([] { return !labelsShowing(kLongText.left(20)).isEmpty(); }, 30'000));
    paintWindows();

    QStringList shown;
    for (const QLabel *label : labelsShowing(kLongText.left(20)))
        shown.append(label->text());
    for (const ChatMessage *row : top()->findChildren<ChatMessage *>())
        shown.append(row->shownText());
    for (const QString &text : shown) {
        // A notification's text has its time on a line below it.
        EXPECT_LT(text.size(), MemberText::kPassageBound + 64);
        EXPECT_TRUE(text.contains(QChar(0x2026)));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, WrittenAtLengthTest, ::testing::ValuesIn(kPlaces),
                         vemora::testing::caseName);

// Names written with marks that set a direction, each able to reorder what follows it where it is not
// set apart.
struct DirectedName {
    const char *name;
    QString written;
};

const DirectedName kDirectedNames[] = {
    {"RightToLeftOverride", QStringLiteral("\u202Eanna")},
    {"RightToLeftEmbedding", QStringLiteral("\u202Banna")},
    {"IsolateLeftOpen", QStringLiteral("\u2067anna")},
    {"IsolateClosedFirst", QStringLiteral("\u2069\u202Eanna")},
    {"RightToLeftMark", QStringLiteral("anna\u200F")},
};

class DirectedNameTest : public MemberTextPlaces, public ::testing::WithParamInterface<DirectedName> {};

// The position on the line, from the left, of each character of `text` as the label lays it out.
QList<qreal> positions(const QLabel *label) {
    QTextLayout layout(label->text(), label->font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    QList<qreal> at;
    for (qsizetype index = 0; index < label->text().size(); ++index)
        at.append(line.cursorToX(int(index)));
    return at;
}

TEST_P(DirectedNameTest, TheAgeAfterTheNameReadsInItsOwnOrderAfterIt) {
    profile(GetParam().written);
    QLabel *name = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (name = top()->findChild<QLabel *>("profileName")) != nullptr; }));

    // "…, 25": the comma, the space and the digits of the age, left to right, right of the name.
    const QString text = name->text();
    const qsizetype comma = text.lastIndexOf(QStringLiteral(", "));
    ASSERT_GT(comma, 0);
    const QList<qreal> at = positions(name);
    for (qsizetype letter = text.indexOf(QLatin1Char('a')); letter < comma; ++letter) {
        if (text.at(letter).isLetter()) {
            EXPECT_LT(at[letter], at[comma]) << letter;
        }
    }
    for (qsizetype index = comma; index + 1 < text.size(); ++index)
        EXPECT_LT(at[index], at[index + 1]) << index;
}

INSTANTIATE_TEST_SUITE_P(Names, DirectedNameTest, ::testing::ValuesIn(kDirectedNames),
                         vemora::testing::caseName);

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
