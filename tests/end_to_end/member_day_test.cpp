/*
 * Drives the app as a new member through a whole day on the document database. Bea is written in
 * directly as a second member. The test then signs up through the screens, sets a PIN, matches
 * with Bea, chats, reads a like notice, posts in the country room, hides the location and signs
 * out. It checks the stored documents after the steps that write them. Every step asserts fatally,
 * so liveTheDay stops at the first broken one, and me_, set by signUp, ties the later steps to the
 * new member's id. A second fixture repeats the day on a server database set up with the program's
 * query shapes and fails if the backend logs a query with no index.
 */
#include "app/api/messages_api.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/plugins/geo/geo_factory.h"
#include "app/screens/chat/chat_message.h"
#include "app/screens/chat/chat_screen.h"
#include "app/screens/conversations/conversation_entry.h"
#include "app/screens/country_chat/country_chat_screen.h"
#include "app/screens/country_chat/country_chat_tile.h"
#include "app/screens/country_chat/room_composer.h"
#include "app/screens/discover/discover_tab.h"
#include "app/screens/discover/profile_card.h"
#include "app/screens/discover/users_grid.h"
#include "app/screens/home_screen.h"
#include "app/screens/home_tab_entry.h"
#include "app/screens/notifications/notification_tile.h"
#include "app/screens/phone_number_screen.h"
#include "app/screens/profile/its_match_dialog.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/profile/profile_screen_state.h"
#include "app/screens/settings/settings_screen.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/sign_up_birthday_card.h"
#include "app/screens/sign_up_gender_field.h"
#include "app/screens/sign_up_photo_circle.h"
#include "app/screens/sign_up_screen.h"
#include "app/screens/update_location_screen.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/toolkit/pickers/wheel.h"
#include "app/toolkit/pickers/wheel_date_picker.h"
#include "app/widgets/default_button.h"
#include "app/widgets/image_source_sheet.h"
#include "app/widgets/sign_out_button_card.h"
#include "app/widgets/text_form_field.h"
#include "app/widgets/toggle_switch.h"
#include "host/cloud_query_shapes.h"
#include "tests/home/home_fixture.h"
#include "tests/sign_in/sign_in_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/environment.h"
#include "tests/support/postgres_server.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

namespace vemora::testing {
namespace {

// signUp types only what follows the leading "+1" and then looks the new member up by this whole
// string, so the stored number must carry the prefix.
constexpr char kPhone[] = "+15557654321";
// Pressed digit by digit on the PIN pad; the stored user_pin must equal UserModel::getPinHash of
// this string, not the digits themselves.
constexpr char kPin[] = "135790";
// The second member, who signed up on another device and lives in Bangkok too.
constexpr char kBea[] = "bea";

// What an input method hands a text field: any script, any white space.
void typeInto(QPlainTextEdit *field, const QString &text) {
    // Focus comes first so the commit lands in this field; the commit string inserts the whole
    // text in one event, with no per-key events.
    field->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

// Waits until a visible widget of type `W` below the top route satisfies `fits`; gives it or nullptr.
template <typename W> W *waitForShown(const std::function<bool(W *)> &fits = [](W *) { return true; }) {
    // If spinUntil gives up before a match appears, found stays nullptr and callers' ASSERT_TRUE
    // fails the step.
    W *found = nullptr;
    spinUntil([&] {
        // The first visible candidate that fits is taken; the assignment inside the return both
        // records it and yields true, because candidate is never null.
        for (W *candidate : top()->findChildren<W *>())
            if (candidate->isVisible() && fits(candidate))
                return (found = candidate) != nullptr;
        return false;
    });
    return found;
}

// Reads the whole collection once, blocking until the database answers; callers poll it inside
// spinUntil to wait for a write to land.
QList<DocumentSnapshot> documents(const QString &collectionPath) {
    return blockingWait(DocumentDatabase::instance().collection(collectionPath).get());
}

// Each stage expects the screen the previous one left on top, mostly HomeScreen at navigator depth
// 1; home() is null on any other screen, so badge and selectTab only work from there.
class MemberDayTest : public SignInUiTest {
protected:
    HomeScreen *home() const { return qobject_cast<HomeScreen *>(top()); }
    QString badge(const QString &label) const { return tabBadge(home(), label); }

    // An ASSERT inside a void helper only returns from that helper; liveTheDay wraps each stage in
    // ASSERT_NO_FATAL_FAILURE so that the day stops as well.
    void tapText(const QString &text) {
        QAbstractButton *button = pressable(top(), text);
        ASSERT_TRUE(button) << text.toStdString();
        tap(button);
    }

    void selectTab(const QString &label) {
        HomeTabEntry *entry = tabEntry(home(), label);
        ASSERT_TRUE(entry) << label.toStdString();
        tap(entry);
        ASSERT_TRUE(spinUntil([entry] { return entry->isSelected(); }));
    }

    // Bea's own sign-up, on her device: a woman of 31 near the centre of Bangkok.
    static void beaSignsUp() {
        // Bea is written straight to the database before sign-in opens, so the discover grid can
        // find her; her birth year is this year minus 31.
        QVariantMap bea = memberDocument(kBea, "+66899990000");
        bea.insert("user_fullname", "Bea Kim");
        bea.insert("user_gender", "Female");
        bea.insert("user_birth_year", qlonglong(QDate::currentDate().year() - 31));
        bea.insert("user_country", "Thailand");
        bea.insert("user_locality", "Bangkok");
        bea.insert("user_geo_point", GeoFactory().point(13.76, 100.50).data());
        putMember(bea);
    }

    // Bea's program liking the member: the like and its notice, as the data access writes them.
    void beaLikesMe() const {
        // Two separate writes with server timestamps: matchWithBea expects a match dialog once the
        // member likes her back, and readTheLikeNotice expects this notice to raise the
        // Notifications badge to 1.
        blockingWait(DocumentDatabase::instance().collection("Likes").add(
            {{"liked_user_id", me_},
             {"liked_by_user_id", kBea},
             {"timestamp", FieldValue::serverTimestamp()}}));
        blockingWait(DocumentDatabase::instance()
                         .collection("Notifications")
                         .add({{"n_sender_id", kBea},
                               {"n_sender_fullname", "Bea Kim"},
                               {"n_sender_photo_link", ""},
                               {"n_receiver_id", me_},
                               {"n_type", "like"},
                               {"n_message", "Bea liked your profile"},
                               {"n_read", false},
                               {"timestamp", FieldValue::serverTimestamp()}}));
    }

    void beaSends(const QString &text) const {
        // Saved through the same MessagesApi the app uses and waited for; chatWithBea then expects
        // the Chats badge to read 1.
        blockingWait(MessagesApi().saveMessage(kBea, "", false, kBea, me_, text, "text", "Bea Kim", ""));
    }

    void signUp() {
        tapText(translate("sign_in_with_phone_number"));
        ASSERT_TRUE(waitForTop<PhoneNumberScreen>());
        // The cast gives null if the field's editor is not a QLineEdit, and keyClicks would then
        // have no target.
        auto *number = qobject_cast<QLineEdit *>(top()->findChild<TextFormField *>()->editor());
        QTest::keyClicks(number, QString::fromLatin1(kPhone).mid(2));
        tapText(translate("CONTINUE"));
        auto *form = waitForTop<SignUpScreen>();
        ASSERT_TRUE(form);
        ASSERT_TRUE(spinUntil([form] { return form->nameField() && form->nameField()->isVisible(); }));

        // filePanel_ hands back this path when the gallery is chosen, so the image has to be saved
        // there before the photo circle is tapped.
        QImage portrait(64, 64, QImage::Format_RGB32);
        portrait.fill(Qt::darkCyan);
        filePanel_->pick = deviceDir_.filePath("anna.png");
        ASSERT_TRUE(portrait.save(filePanel_->pick));
        tap(form->photo());
        ASSERT_TRUE(waitForTop<ImageSourceSheet>());
        tapText(translate("gallery"));
        // Waits for the sheet to close back to the form and for the circle to show the picked
        // photo.
        ASSERT_TRUE(spinUntil([form] { return top() == form && form->photo()->showsPhoto(); }));

        QTest::keyClicks(form->nameField()->editor(), "Anna Lee");
        chooseFemale(form);
        QTest::keyClicks(form->bioField()->editor(), "Tea and long walks");
        chooseBirthday(form, QDate(QDate::currentDate().year() - 29, 3, 14));
        tap(form->agreeCheckBox());
        tap(form->findChild<DefaultButton *>("createAccountButton"));
        ASSERT_TRUE(waitForTop<VerificationPinSetScreen>());

        // The new member's id is learned from the database by phone number, since the screens do
        // not expose it.
        const QList<DocumentSnapshot> mine = blockingWait(
            DocumentDatabase::instance().collection("Users").where("user_phone_number", kPhone).get());
        // Exactly one member may carry the number; with a duplicate, me_ could point at the wrong
        // document.
        ASSERT_EQ(mine.size(), 1);
        me_ = mine.first().id();
    }

    // The item is found by its data "Female", not by its shown text, and the click lands on the
    // centre of that row in the open popup.
    static void chooseFemale(SignUpScreen *form) {
        QComboBox *dropDown = form->genderField()->dropDown();
        dropDown->showPopup();
        QAbstractItemView *menu = dropDown->view();
        ASSERT_TRUE(spinUntil([menu] { return menu->isVisible(); }));
        const int female = dropDown->findData(QStringLiteral("Female"));
        ASSERT_GE(female, 0);
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {},
                          menu->visualRect(menu->model()->index(female, 0)).center());
    }

    // Each key press moves a wheel one row, Down for a later value; for example, from a picker at
    // 2000 to 1996 the year wheel gets four Up presses.
    static void chooseBirthday(SignUpScreen *form, const QDate &date) {
        tap(form->birthdayCard());
        auto *picker = qobject_cast<toolkit::WheelDatePicker *>(top());
        ASSERT_TRUE(picker);
        const auto turn = [](toolkit::Wheel *wheel, int rows) {
            for (int i = 0; i < std::abs(rows); ++i)
                QTest::keyClick(wheel, rows > 0 ? Qt::Key_Down : Qt::Key_Up);
        };
        // Year, then month, then day: each difference is measured from picker->date() as it stands
        // after the wheel before it, and the ASSERT_EQ checks that the presses landed on the date.
        turn(picker->yearWheel(), date.year() - picker->date().year());
        turn(picker->monthWheel(), date.month() - picker->date().month());
        turn(picker->dayWheel(), date.day() - picker->date().day());
        ASSERT_EQ(picker->date(), date);
        tap(picker->confirmButton());
        ASSERT_EQ(top(), form);
    }

    void setPinAndPlace() {
        for (const QChar key : QString::fromLatin1(kPin)) {
            QAbstractButton *button = nullptr;
            // Each digit's button is waited for before it is tapped, so a pad that is still
            // drawing does not drop a press.
            ASSERT_TRUE(spinUntil([&] { return (button = buttonWithText(top(), QString(key))) != nullptr; }));
            tap(button);
        }
        ASSERT_TRUE(waitForTop<UpdateLocationScreen>());
        EXPECT_EQ(storedMember(me_).value("user_pin"), UserModel::getPinHash(kPin));
        tapText(translate("CONTINUE"));
        // Depth 1 means the sign-up screens were replaced by home, not left stacked under it.
        ASSERT_TRUE(spinUntil([] { return topIsA<HomeScreen>() && navigator().depth() == 1; }));
        EXPECT_EQ(storedMember(me_).value("user_locality"), "Bangkok");
    }

    // Finds Bea's card in the discover grid, likes her back, and sees the match.
    void matchWithBea() {
        ProfileCard *card =
            waitForShown<ProfileCard>([](ProfileCard *c) { return c->user().userId == kBea; });
        ASSERT_TRUE(card) << "Bea is in the discover grid";
        tap(card);
        auto *profile = waitForTop<ProfileScreen>();
        ASSERT_TRUE(profile);
        // The like button has no type of its own here, so it is found by object name among all
        // visible widgets.
        QWidget *like = waitForShown<QWidget>([](QWidget *w) { return w->objectName() == "likeButton"; });
        ASSERT_TRUE(like);
        tap(like);
        ASSERT_TRUE(waitForTop<ItsMatchDialog>());
        ASSERT_TRUE(spinUntil([] { return visibleTexts(top()).contains("Likes you too!"); }));
        // The match is checked on both sides: each member's Matches collection must hold exactly
        // one document.
        EXPECT_EQ(documents("Connections/" + me_ + "/Matches").size(), 1);
        EXPECT_EQ(documents(QString("Connections/") + kBea + "/Matches").size(), 1);
        tapText("Close");
        ASSERT_TRUE(spinUntil([profile] { return top() == profile; }));
        goBack();
        ASSERT_TRUE(spinUntil(&topIsA<HomeScreen>));
    }

    void seeBeaAmongFriends() {
        selectTab("Friends");
        EXPECT_TRUE(waitForShown<ProfileCard>([](ProfileCard *c) { return c->user().userId == kBea; }))
            << "the match shows on the friends tab";
    }

    void chatWithBea() {
        beaSends("Hi Anna!");
        ASSERT_TRUE(spinUntil([this] { return badge("Chats") == "1"; })) << badge("Chats").toStdString();
        selectTab("Chats");
        auto *row = waitForShown<ConversationEntry>();
        ASSERT_TRUE(row);
        tap(row);
        auto *chat = waitForTop<ChatScreen>();
        ASSERT_TRUE(chat);
        ASSERT_TRUE(waitForShown<ChatMessage>(
            [](ChatMessage *row) { return row->fields().messageText == "Hi Anna!"; }));
        typeInto(chat->textField(), "Hello Bea, tea on Sunday?");
        tap(chat->sendButton());
        // Read from Messages/<Bea>/<member>, Bea's copy of the chat, so the reply must have been
        // written to her side and not only the member's.
        EXPECT_TRUE(spinUntil([this] {
            for (const DocumentSnapshot &message : documents(QString("Messages/") + kBea + "/" + me_))
                if (message.data().value("message_text") == "Hello Bea, tea on Sunday?")
                    return true;
            return false;
        })) << "the reply reaches Bea's copy of the chat";
        goBack();
        ASSERT_TRUE(spinUntil(&topIsA<HomeScreen>));
        // Opening the chat should mark Bea's message read, so the badge must clear once the member
        // is back home.
        EXPECT_TRUE(spinUntil([this] { return badge("Chats").isEmpty(); })) << "read, the badge falls";
    }

    void readTheLikeNotice() {
        ASSERT_TRUE(spinUntil([this] { return badge("Notifications") == "1"; }))
            << badge("Notifications").toStdString();
        selectTab("Notifications");
        auto *row = waitForShown<NotificationTile>();
        ASSERT_TRUE(row);
        // Tapping the notice must open the profile of its sender, Bea, and leaving it should clear
        // the Notifications badge.
        tap(row);
        auto *profile = waitForTop<ProfileScreen>();
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->state().user().userId, kBea);
        goBack();
        ASSERT_TRUE(spinUntil(&topIsA<HomeScreen>));
        EXPECT_TRUE(spinUntil([this] { return badge("Notifications").isEmpty(); }));
    }

    void postInTheCountryRoom() {
        selectTab("Discover");
        auto *tile = waitForShown<CountryChatTile>();
        ASSERT_TRUE(tile);
        tap(tile);
        auto *room = waitForTop<CountryChatScreen>();
        ASSERT_TRUE(room);
        typeInto(room->composer()->field(), "Sawasdee, Bangkok!");
        tap(room->composer()->sendButton());
        // Matched by sender and text together, since other posts could share the TH room's
        // collection.
        EXPECT_TRUE(spinUntil([this] {
            for (const DocumentSnapshot &message : documents("CountryChatMessages/TH/messages"))
                if (message.data().value("sender_user_id") == me_ &&
                    message.data().value("message_text") == "Sawasdee, Bangkok!")
                    return true;
            return false;
        }));
        goBack();
        ASSERT_TRUE(spinUntil(&topIsA<HomeScreen>));
    }

    void hideLocationInSettings() {
        selectTab("Profile");
        auto *settings = waitForShown<QAbstractButton>(
            [](QAbstractButton *b) { return b->objectName() == "profileTabSettings"; });
        ASSERT_TRUE(settings);
        tap(settings);
        ASSERT_TRUE(waitForTop<SettingsScreen>());
        // The toggle has no name; the first visible one is taken whose ancestor chain holds a
        // "Hide location" label somewhere among its descendants.
        auto *hideLocation = waitForShown<ToggleSwitch>([](ToggleSwitch *toggle) {
            for (QWidget *line = toggle->parentWidget(); line; line = line->parentWidget())
                for (QLabel *title : line->findChildren<QLabel *>())
                    if (title->text() == "Hide location")
                        return true;
            return false;
        });
        ASSERT_TRUE(hideLocation);
        tap(hideLocation);
        // The setting is read back from the stored member, nested in the user_settings map.
        EXPECT_TRUE(spinUntil([this] {
            return storedMember(me_).value("user_settings").toMap().value("user_hide_location") == true;
        }));
        goBack();
        ASSERT_TRUE(spinUntil(&topIsA<HomeScreen>));
    }

    void signOut() {
        auto *card = waitForShown<SignOutButtonCard>();
        ASSERT_TRUE(card);
        tap(buttonWithText(card, "Sign out"));
        // Signing out must leave the sign-in screen alone on the stack, drop the saved login
        // preference, and keep the member's record.
        ASSERT_TRUE(spinUntil([] { return topIsA<SignInScreen>() && navigator().depth() == 1; }));
        EXPECT_TRUE(spinUntil([] { return !preferenceText("userLogin"); }));
        EXPECT_TRUE(memberExists(me_));
    }

    // Bea and the member's day, from sign-up to sign-out.
    void liveTheDay();

    QString me_;
};

void MemberDayTest::liveTheDay() {
    ASSERT_NO_FATAL_FAILURE(beaSignsUp());
    // The app setting that sign-in opens with caps a free account's distance at 50; Bea's card
    // still has to reach the discover grid under it.
    const QVariantMap settings{{"free_account_max_distance", qlonglong(50)}};
    ASSERT_NO_FATAL_FAILURE(openSignIn(settings));
    ASSERT_NO_FATAL_FAILURE(signUp());
    ASSERT_NO_FATAL_FAILURE(setPinAndPlace());
    ASSERT_NO_FATAL_FAILURE(beaLikesMe());
    ASSERT_NO_FATAL_FAILURE(matchWithBea());
    ASSERT_NO_FATAL_FAILURE(seeBeaAmongFriends());
    ASSERT_NO_FATAL_FAILURE(chatWithBea());
    ASSERT_NO_FATAL_FAILURE(readTheLikeNotice());
    ASSERT_NO_FATAL_FAILURE(postInTheCountryRoom());
    ASSERT_NO_FATAL_FAILURE(hideLocationInSettings());
    ASSERT_NO_FATAL_FAILURE(signOut());
    // Errors the app raised that nothing caught are gathered by the fixture; any of them fails the
    // day, even when every step passed.
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join('\n').toStdString();
}

TEST_F(MemberDayTest, ANewMemberSignsUpMatchesChatsPostsChangesASettingAndSignsOut) {
    liveTheDay();
}

// What the process writes to std::cerr (the backend's lines), from any thread. Installed once for the
// process and never removed: the cloud's reader threads may outlive a test.
class ErrorLines : public std::streambuf {
public:
    // The function-local static installs the buffer exactly once, even if the first calls race;
    // the pointer is never deleted, so std::cerr keeps a valid buffer until the process ends.
    static ErrorLines &installed() {
        static ErrorLines *const lines = new ErrorLines;
        return *lines;
    }
    // Returns a copy taken under the lock, so a caller can slice it while other threads go on
    // writing.
    std::string text() const {
        const std::lock_guard lock(mutex_);
        return text_;
    }

protected:
    // Single characters arrive here; an eof is not stored, and not_eof tells the stream that the
    // write went through.
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const std::lock_guard lock(mutex_);
            text_ += traits_type::to_char_type(c);
        }
        return traits_type::not_eof(c);
    }
    // Runs of characters arrive here; every byte is kept, and returning count tells the stream
    // that all of them were taken.
    std::streamsize xsputn(const char *text, std::streamsize count) override {
        const std::lock_guard lock(mutex_);
        text_.append(text, static_cast<std::size_t>(count));
        return count;
    }

private:
    // The previous buffer is not kept or chained to, so after installation nothing written to
    // std::cerr reaches its old destination.
    ErrorLines() { std::cerr.rdbuf(this); }

    mutable std::mutex mutex_;
    std::string text_;
};

// The same day on a cloud server as a deployment with a login role per site has it: the database set
// up by its owner with the program's query shapes, the program on it as a member role that may make no
// index. Every query of the day finds its index there; one that reads without (its shape missing from
// the setup's list) is logged, and fails the day.
class MemberDayOnServerTest : public MemberDayTest {
protected:
    // The cloud address goes into the environment before the base SetUp runs, so the program signs
    // in as the member role on that database.
    void SetUp() override {
        environment_.set(
            "VEMORA_CLOUD_URL",
            QByteArray::fromStdString(PostgresServer::shared().memberDatabase(cloudQueryShapes()).uri()));
        // Records how much was already logged, so this test checks only the lines written after
        // this point.
        logged_ = ErrorLines::installed().text().size();
        MemberDayTest::SetUp();
    }
    // The log only grows, so the offset taken in SetUp is always within it.
    std::string loggedSince() const { return ErrorLines::installed().text().substr(logged_); }

    Environment environment_;
    std::size_t logged_ = 0;
};

TEST_F(MemberDayOnServerTest, EveryQueryOfTheDayFindsTheIndexThatTheSetupMade) {
    liveTheDay();
    // Any "has no index" line since SetUp fails the day, and the whole of that stretch of the log
    // is printed.
    EXPECT_EQ(loggedSince().find("has no index"), std::string::npos) << loggedSince();
}

} // namespace
} // namespace vemora::testing
