#include "app/helpers/pin_session_helper.h"
#include "app/models/user_model.h"
#include "app/platform/cloud_auth.h"
#include "app/platform/document_database.h"
#include "tests/models/model_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <gtest/gtest.h>

namespace {

using vemora::testing::PrintTo;

using vemora::testing::blockingWait;
using vemora::testing::memberDocument;
using vemora::testing::ModelTest;
using vemora::testing::spinUntil;

// Which callback of a look-up ran, and with what.
struct Calls {
    QStringList names;
    QVariantMap hasPinData;

    UserModel::Callback note(const char *name) {
        return [this, name] { names.append(name); };
    }
    UserModel::DataCallback noteData() {
        return [this](const QVariantMap &data) {
            names.append("onHasPin");
            hasPinData = data;
        };
    }
};

using UserLookupTest = ModelTest;

struct PhoneCase {
    const char *name;
    QVariant pin; // invalid: no user_pin key
    const char *expected;
};

class PhoneLookupTest : public ModelTest, public ::testing::WithParamInterface<PhoneCase> {};

TEST_P(PhoneLookupTest, RoutesByTheStoredPinAndHoldsTheMember) {
    QVariantMap document = memberDocument("m1", "+66811111111");
    if (GetParam().pin.isValid())
        document["user_pin"] = GetParam().pin;
    putMember(document);

    Calls calls;
    UserModel &model = UserModel::instance();
    const auto found = blockingWait(model.getUserByPhone("+66811111111", calls.note("onNoPin"),
                                                         calls.note("onNotFound"), calls.noteData()));

    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id(), "m1");
    EXPECT_EQ(calls.names, QStringList{GetParam().expected});
    if (calls.names == QStringList{"onHasPin"}) {
        EXPECT_EQ(calls.hasPinData.value("user_pin"), GetParam().pin);
    }
    EXPECT_EQ(model.user().userId, "m1");
    EXPECT_TRUE(spinUntil([] { return preferenceText("userLogin") == "+66811111111"; }));
}

INSTANTIATE_TEST_SUITE_P(Pins, PhoneLookupTest,
                         ::testing::Values(PhoneCase{"NoPinKey", QVariant(), "onNoPin"},
                                           PhoneCase{"NullPin", QVariant::fromValue(nullptr), "onNoPin"},
                                           PhoneCase{"EmptyPin", QString(), "onNoPin"},
                                           PhoneCase{"StoredPin", UserModel::getPinHash("123456"),
                                                     "onHasPin"}),
                         vemora::testing::caseName);

TEST_F(UserLookupTest, PhoneLookUpWithoutAMemberCallsNotFound) {
    putMember(memberDocument("m1", "+66811111111"));
    Calls calls;
    const auto found = blockingWait(UserModel::instance().getUserByPhone(
        "+66899999999", calls.note("onNoPin"), calls.note("onNotFound"), calls.noteData()));
    EXPECT_FALSE(found.has_value());
    EXPECT_EQ(calls.names, QStringList{"onNotFound"});
}

TEST_F(UserLookupTest, TwoMembersWithOnePhoneNumberGiveTheFirstTheQueryReturns) {
    putMember(memberDocument("bbb", "+66811111111"));
    putMember(memberDocument("aaa", "+66811111111"));
    Calls calls;
    const auto found = blockingWait(UserModel::instance().getUserByPhone(
        "+66811111111", calls.note("onNoPin"), calls.note("onNotFound"), calls.noteData()));
    const auto all = blockingWait(
        DocumentDatabase::instance().collection("Users").where("user_phone_number", "+66811111111").get());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id(), all.first().id());
    EXPECT_EQ(UserModel::instance().user().userId, all.first().id());
}

TEST_F(UserLookupTest, AnUnreadableMemberFailsTheLookUpWithoutACallback) {
    QVariantMap document = memberDocument("m1", "+66811111111");
    document.remove("user_fullname");
    putMember(document);
    Calls calls;
    EXPECT_ANY_THROW(blockingWait(UserModel::instance().getUserByPhone(
        "+66811111111", calls.note("onNoPin"), calls.note("onNotFound"), calls.noteData())));
    EXPECT_TRUE(calls.names.isEmpty());
}

TEST_F(UserLookupTest, EmailAndAppleLookUpsHoldTheFoundMember) {
    QVariantMap byEmail = memberDocument("e1", "+66800000001");
    byEmail["user_email"] = "anna@mail.local";
    QVariantMap byApple = memberDocument("a1", "+66800000002");
    byApple["user_apple_id"] = "apple-7";
    putMember(byEmail);
    putMember(byApple);
    UserModel &model = UserModel::instance();

    struct Case {
        std::function<QCoro::Task<std::optional<DocumentSnapshot>>(Calls &)> lookUp;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {[&](Calls &c) {
             return model.getUserByEmail("anna@mail.local", c.note("onFound"), c.note("onNotFound"));
         },
         "e1"},
        {[&](Calls &c) {
             return model.getUserByEmail("nobody@mail.local", c.note("onFound"), c.note("onNotFound"));
         },
         {}},
        {[&](Calls &c) { return model.getUserByAppleID("apple-7", c.note("onFound"), c.note("onNotFound")); },
         "a1"},
        {[&](Calls &c) { return model.getUserByAppleID("apple-8", c.note("onFound"), c.note("onNotFound")); },
         {}},
    };
    for (const Case &c : cases) {
        Calls calls;
        const auto found = blockingWait(c.lookUp(calls));
        EXPECT_EQ(found.has_value(), c.expected.has_value());
        EXPECT_EQ(calls.names, QStringList{c.expected ? "onFound" : "onNotFound"});
        if (c.expected) {
            EXPECT_EQ(model.user().userId, *c.expected);
        }
    }
}

TEST_F(UserLookupTest, GetUserObjectOfAMissingDocumentSaysSo) {
    putMember(memberDocument("m1"));
    EXPECT_EQ(blockingWait(UserModel::instance().getUserObject("m1")).userFullname, "Anna Lee");
    try {
        blockingWait(UserModel::instance().getUserObject("ghost"));
        FAIL() << "a missing member was read";
    } catch (const std::exception &error) {
        EXPECT_STREQ(error.what(), "User document ghost has no data");
    }
}

TEST_F(UserLookupTest, AMapWithoutAPhoneNumberKeepsTheEarlierLogin) {
    holdMember(memberDocument("m1", "+66811111111"));
    QVariantMap noPhone = memberDocument("m2");
    noPhone.remove("user_phone_number");
    UserModel::instance().updateUserObject(noPhone);

    EXPECT_EQ(UserModel::instance().user().userId, "m2");
    EXPECT_TRUE(spinUntil([&] { return !uncaughtErrors_.isEmpty(); }));
    EXPECT_EQ(preferenceText("userLogin"), "+66811111111");
}

// The account check, by what the held member's stored document says.
struct AccountCase {
    const char *name;
    std::function<void(QVariantMap &)> change; // of the stored document; null: no document
    const char *expected;
    bool writesLocation;
};

class AccountCheckTest : public ModelTest, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(AccountCheckTest, CallsOneCallback) {
    const QVariantMap held = memberDocument("m1");
    holdMember(held);
    QVariantMap stored = held;
    stored["user_fullname"] = "Stored Name";
    if (GetParam().change) {
        GetParam().change(stored);
        putMember(stored);
    }

    Calls calls;
    UserModel &model = UserModel::instance();
    blockingWait(model.authUserAccount(calls.note("onBlocked"), calls.note("onHome"),
                                       calls.note("onNotRegistered"), calls.note("onNeedLocation")));

    EXPECT_EQ(calls.names, QStringList{GetParam().expected});
    const bool readAgain = GetParam().change && QStringLiteral("onBlocked") != GetParam().expected;
    EXPECT_EQ(model.user().userFullname, readAgain ? "Stored Name" : "Anna Lee");
    if (readAgain) {
        EXPECT_TRUE(spinUntil([] { return storedMember("m1").value("user_platform") == "macos"; }));
    }
    if (GetParam().writesLocation) {
        EXPECT_TRUE(spinUntil([] { return storedMember("m1").value("user_country") == "Thailand"; }));
    } else if (GetParam().change) {
        EXPECT_EQ(storedMember("m1").value("user_country"), "");
    }
}

std::function<void(QVariantMap &)> hideLocation(QVariant value) {
    return [value](QVariantMap &d) {
        QVariantMap settings = d["user_settings"].toMap();
        settings["user_hide_location"] = value;
        d["user_settings"] = settings;
    };
}

INSTANTIATE_TEST_SUITE_P(
    Routes, AccountCheckTest,
    ::testing::Values(
        AccountCase{"NotRegistered", nullptr, "onNotRegistered", false},
        AccountCase{"Blocked", [](QVariantMap &d) { d["user_status"] = "blocked"; }, "onBlocked", false},
        AccountCase{"NoSettings", [](QVariantMap &d) { d.remove("user_settings"); }, "onNeedLocation", false},
        AccountCase{"NoHideLocation", [](QVariantMap &) {}, "onNeedLocation", false},
        AccountCase{"NullHideLocation", hideLocation(QVariant::fromValue(nullptr)), "onNeedLocation", false},
        AccountCase{"LocationShown", hideLocation(false), "onHome", true},
        AccountCase{"LocationHidden", hideLocation(true), "onHome", false}),
    vemora::testing::caseName);

TEST_F(UserLookupTest, SignOutEndsTheSessionsButKeepsTheRecord) {
    holdMember(memberDocument("m1"));
    blockingWait(PinSessionHelper::markSessionActive("m1"));
    blockingWait(CloudAuth::instance().signInAnonymously());

    blockingWait(UserModel::instance().signOut());

    EXPECT_FALSE(blockingWait(PinSessionHelper::hasActiveSession("m1")));
    EXPECT_FALSE(blockingWait(CloudAuth::instance().currentUser()).has_value());
    EXPECT_TRUE(spinUntil([] { return !preferenceText("userLogin").has_value(); }));
    EXPECT_EQ(UserModel::instance().user().userId, "m1");
    EXPECT_TRUE(crashReasons().isEmpty());
}

TEST_F(UserLookupTest, AFailedSignOutIsReportedAndStopsThere) {
    holdMember(memberDocument("m1"));
    blockingWait(CloudAuth::instance().signInAnonymously());
    refusePreferences();

    blockingWait(UserModel::instance().signOut());

    EXPECT_TRUE(spinUntil([&] { return crashReasons().contains("sign_out"); }));
    EXPECT_TRUE(blockingWait(CloudAuth::instance().currentUser()).has_value()) << "later steps are skipped";
    EXPECT_EQ(preferenceText("userLogin"), "+66812345678");
}

TEST_F(UserLookupTest, PendingEmailIsWrittenOnlyAfterTheRightPin) {
    QVariantMap document = memberDocument("m1", "+66811111111");
    document["user_pin"] = UserModel::getPinHash("123456");
    putMember(document);
    UserModel &model = UserModel::instance();
    Calls calls;
    blockingWait(model.getUserByPhone("+66811111111", calls.note("onNoPin"), calls.note("onNotFound"),
                                      calls.noteData(), QStringLiteral("anna@mail.local")));

    blockingWait(model.signInWithPIN(calls.note("onOk"), "654321", calls.note("onFail"),
                                     calls.hasPinData.value("user_pin").toString()));
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(storedMember("m1").value("user_email"), "");

    blockingWait(model.signInWithPIN(calls.note("onOk"), "123456", calls.note("onFail"),
                                     calls.hasPinData.value("user_pin").toString()));
    EXPECT_EQ(calls.names, (QStringList{"onHasPin", "onFail", "onOk"}));
    EXPECT_TRUE(spinUntil([] { return storedMember("m1").value("user_email") == "anna@mail.local"; }));
}

TEST_F(UserLookupTest, APendingEmailGoesWithTheFirstPinAndIsDroppedByTheNextLookUp) {
    putMember(memberDocument("m1", "+66811111111"));
    putMember(memberDocument("m2", "+66822222222"));
    UserModel &model = UserModel::instance();
    Calls calls;
    blockingWait(model.getUserByPhone("+66811111111", calls.note("onNoPin"), calls.note("onNotFound"),
                                      calls.noteData(), QStringLiteral("first@mail.local")));
    blockingWait(model.setPIN("111111", calls.note("onError"), calls.note("onOk")));
    EXPECT_TRUE(spinUntil([] { return storedMember("m1").value("user_email") == "first@mail.local"; }));

    blockingWait(model.getUserByPhone("+66822222222", calls.note("onNoPin"), calls.note("onNotFound"),
                                      calls.noteData(), QStringLiteral("second@mail.local")));
    blockingWait(model.getUserByPhone("+66822222222", calls.note("onNoPin"), calls.note("onNotFound"),
                                      calls.noteData()));
    blockingWait(model.setPIN("222222", calls.note("onError"), calls.note("onOk")));
    EXPECT_TRUE(spinUntil([] { return storedMember("m2").contains("user_pin"); }));
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(storedMember("m2").value("user_email"), "");
}

} // namespace
