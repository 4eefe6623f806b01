/*
 * Tests the PIN digest, the PIN-session helper and the PIN flows of UserModel. The first two tests
 * call static functions and need no fixture. PinTest builds on ModelTest: it stores member "m1"
 * with a known PIN digest and makes the model hold it, then drives checkPIN, storePIN and signOut
 * through blockingWait. Each test then reads the "pin_session_m1" preference and asks
 * shouldPromptForPin, which reads the held member's settings, so a member has to be held before
 * prompts() means anything.
 */
#include "app/helpers/pin_session_helper.h"
#include "app/models/user_model.h"
#include "tests/models/model_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using vemora::testing::blockingWait;
using vemora::testing::memberDocument;
using vemora::testing::ModelTest;
using vemora::testing::spinUntil;

// The two fixed digests check the exact output. The loop checks only the shape, 32 lower-case hex
// characters, and covers an empty PIN and one written in non-ASCII digits.
TEST(PinHash, IsTheLowerCaseMd5OfThePin) {
    EXPECT_EQ(UserModel::getPinHash("123456"), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(UserModel::getPinHash("000000"), "670b14728ad9902aecba32e22fa4f6bd");
    const QRegularExpression digest("^[0-9a-f]{32}$");
    for (const QString pin : {"", "999999", "๑๒๓๔๕๖"})
        EXPECT_TRUE(digest.match(UserModel::getPinHash(pin)).hasMatch()) << pin.toStdString();
}

// Only a real boolean true turns always-ask on. The text "true", the integer 1, a map without the
// key and no settings at all (nullopt) all read as off.
TEST(PinSession, AlwaysAskCountsOnlyATrueBoolean) {
    const QList<std::pair<std::optional<QVariantMap>, bool>> cases{
        {std::nullopt, false},
        {QVariantMap{}, false},
        {QVariantMap{{"user_always_ask_pin", true}}, true},
        {QVariantMap{{"user_always_ask_pin", false}}, false},
        {QVariantMap{{"user_always_ask_pin", "true"}}, false},
        {QVariantMap{{"user_always_ask_pin", qlonglong(1)}}, false},
    };
    for (const auto &[settings, enabled] : cases)
        EXPECT_EQ(PinSessionHelper::isAlwaysAskEnabled(settings), enabled);
    // The session key is "pin_session_" followed by the member id, which is the preference the
    // PinTest cases read back.
    EXPECT_EQ(PinSessionHelper::_sessionKey("m1"), "pin_session_m1");
}

class PinTest : public ModelTest {
protected:
    // Holds a member whose always-ask setting is `alwaysAsk` and whose stored PIN is 123456.
    void holdWithPin(bool alwaysAsk) {
        QVariantMap member = memberDocument("m1");
        // toMap returns a copy, so the settings are changed and then written back under
        // "user_settings".
        QVariantMap settings = member["user_settings"].toMap();
        settings["user_always_ask_pin"] = alwaysAsk;
        member["user_settings"] = settings;
        // The document stores the digest rather than the PIN. signIn compares against that same
        // digest by default.
        member["user_pin"] = UserModel::getPinHash("123456");
        // putMember writes the stored document that storePIN later updates, and holdMember makes
        // the model hold it. Both steps are needed.
        putMember(member);
        holdMember(member);
    }

    // Types a PIN; whether it is the right one.
    static bool signIn(const QString &pin, const QString &storedHash = UserModel::getPinHash("123456")) {
        // blockingWait runs the coroutine to its end and gives back its bool; an exception thrown
        // inside reaches the caller, which AFailingSessionStoreFailsTheChecks relies on.
        return blockingWait(UserModel::instance().checkPIN(pin, storedHash));
    }

    static bool prompts() {
        return blockingWait(
            PinSessionHelper::shouldPromptForPin("m1", UserModel::instance().user().userSettings));
    }
};

// A wrong PIN, and the right PIN checked against an upper-case digest, both fail and store no
// session. So the digest comparison is exact text. Only the right PIN sets the session to true,
// and signOut removes the key again.
TEST_F(PinTest, TheRightPinStartsASessionUntilSignOut) {
    holdWithPin(false);
    EXPECT_TRUE(prompts());
    EXPECT_FALSE(signIn("654321"));
    EXPECT_TRUE(prompts()) << "a wrong PIN starts nothing";
    EXPECT_FALSE(signIn("123456", UserModel::getPinHash("123456").toUpper()));

    EXPECT_TRUE(signIn("123456"));
    EXPECT_EQ(preferenceBool("pin_session_m1"), true);
    EXPECT_FALSE(prompts());

    blockingWait(UserModel::instance().signOut());
    EXPECT_FALSE(preferenceBool("pin_session_m1").has_value());
    EXPECT_TRUE(prompts());
}

// With always-ask on, the right PIN still checks true but stores no session. Even a session marked
// by hand does not stop the prompt.
TEST_F(PinTest, AlwaysAskKeepsAskingAfterTheRightPin) {
    holdWithPin(true);
    EXPECT_TRUE(signIn("123456"));
    EXPECT_FALSE(preferenceBool("pin_session_m1").has_value());
    EXPECT_TRUE(prompts());
    blockingWait(PinSessionHelper::markSessionActive("m1"));
    EXPECT_TRUE(prompts()) << "always-ask wins over a session";
}

TEST_F(PinTest, SettingAPinStoresItsDigestAndEndsTheSession) {
    holdWithPin(false);
    // Signing in first creates a session, so the test can show that storePIN ends it.
    ASSERT_TRUE(signIn("123456"));
    QList<bool> loading;
    QObject::connect(&UserModel::instance(), &UserModel::changed, &UserModel::instance(),
                     [&] { loading.append(UserModel::instance().isLoading()); });

    const bool stored = blockingWait(UserModel::instance().storePIN("246810"));
    // Passing nullptr for receiver and slot removes every connection to UserModel::changed. This
    // stops the lambda, which holds `loading` by reference, from running after the test.
    QObject::disconnect(&UserModel::instance(), &UserModel::changed, nullptr, nullptr);

    EXPECT_TRUE(stored);
    // The changed signal is expected exactly once, and isLoading is already false when it fires.
    EXPECT_EQ(loading, QList<bool>{false}) << "listeners are told once, when the PIN is stored";
    EXPECT_TRUE(prompts()) << "a new PIN leaves no session";
    // The document write finishes after storePIN returns, so the stored digest is polled.
    EXPECT_TRUE(
        spinUntil([] { return storedMember("m1").value("user_pin") == UserModel::getPinHash("246810"); }));
}

// Once every preference call fails, checkPIN with the right PIN throws. storePIN returns false,
// leaves isLoading false, reports a crash with reason "set_pin" and leaves the old digest in the
// document.
TEST_F(PinTest, AFailingSessionStoreFailsTheChecks) {
    holdWithPin(false);
    refusePreferences();

    EXPECT_ANY_THROW(signIn("123456")) << "no right PIN before the session is stored";

    EXPECT_FALSE(blockingWait(UserModel::instance().storePIN("246810")));
    EXPECT_FALSE(UserModel::instance().isLoading());
    EXPECT_TRUE(spinUntil([&] { return crashReasons().contains("set_pin"); }));
    EXPECT_EQ(storedMember("m1").value("user_pin"), UserModel::getPinHash("123456")) << "nothing written";
}

// Only m1 has a session, and no member is held. An m1 map without settings or with settings that
// are not a map does not prompt, because the session counts. m1 with always-ask prompts. Another
// id, a non-text id and an empty map all prompt.
TEST_F(PinTest, PromptFromUserDataNeedsATextId) {
    blockingWait(PinSessionHelper::markSessionActive("m1"));
    const QVariantMap asked{{"user_always_ask_pin", true}};
    const QList<std::pair<QVariantMap, bool>> cases{
        {{{"user_id", "m1"}}, false},
        {{{"user_id", "m1"}, {"user_settings", asked}}, true},
        {{{"user_id", "m1"}, {"user_settings", "not a map"}}, false},
        {{{"user_id", "m2"}}, true},
        {{{"user_id", qlonglong(1)}}, true},
        {{}, true},
    };
    for (const auto &[map, prompt] : cases)
        EXPECT_EQ(blockingWait(PinSessionHelper::shouldPromptFromUserData(map)), prompt);
}

} // namespace
