/*
 * Tests the UserModel lookups, the account check, sign-out and the pending email, all over
 * ModelTest's store. A phone, email or Apple lookup queries Users and makes the first match the
 * held member. A phone lookup also stores "userLogin" and says whether the member has a PIN.
 * checkUserAccount picks a route from the held member's stored document and may write the platform
 * and location. signOut clears the PIN session, the cloud sign-in and userLogin, and after a
 * failure it reports and skips the later steps. An email given to lookUpPhone is written only
 * after a right PIN or a storePIN.
 */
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

using UserLookupTest = ModelTest;
using Outcome = UserModel::PhoneLookup::Outcome;
using Check = UserModel::AccountCheck;

struct PhoneCase {
    const char *name;
    QVariant pin; // invalid: no user_pin key
    Outcome expected;
};

class PhoneLookupTest : public ModelTest, public ::testing::WithParamInterface<PhoneCase> {};

// A missing, null or empty user_pin gives noPin, and a stored digest gives hasPin with the digest
// in the snapshot. Either way the member becomes the held one and its phone becomes userLogin.
TEST_P(PhoneLookupTest, TellsByTheStoredPinAndHoldsTheMember) {
    QVariantMap document = memberDocument("m1", "+66811111111");
    // kNull-style values are valid, so NullPin stores a null, while NoPinKey leaves the key out.
    if (GetParam().pin.isValid())
        document["user_pin"] = GetParam().pin;
    putMember(document);

    UserModel &model = UserModel::instance();
    const UserModel::PhoneLookup found = blockingWait(model.lookUpPhone("+66811111111"));

    ASSERT_TRUE(found.member.has_value());
    EXPECT_EQ(found.member->id(), "m1");
    EXPECT_EQ(found.outcome, GetParam().expected);
    if (found.outcome == Outcome::hasPin) {
        EXPECT_EQ(found.member->data().value("user_pin"), GetParam().pin);
    }
    EXPECT_EQ(model.user().userId, "m1");
    // The preference write finishes after the lookup returns, so it is polled.
    EXPECT_TRUE(spinUntil([] { return preferenceText("userLogin") == "+66811111111"; }));
}

INSTANTIATE_TEST_SUITE_P(Pins, PhoneLookupTest,
                         ::testing::Values(PhoneCase{"NoPinKey", QVariant(), Outcome::noPin},
                                           PhoneCase{"NullPin", QVariant::fromValue(nullptr), Outcome::noPin},
                                           PhoneCase{"EmptyPin", QString(), Outcome::noPin},
                                           PhoneCase{"StoredPin", UserModel::getPinHash("123456"),
                                                     Outcome::hasPin}),
                         vemora::testing::caseName);

// No stored document has this phone, so the result is notFound with no member.
TEST_F(UserLookupTest, PhoneLookUpWithoutAMemberFindsNobody) {
    putMember(memberDocument("m1", "+66811111111"));
    const UserModel::PhoneLookup found = blockingWait(UserModel::instance().lookUpPhone("+66899999999"));
    EXPECT_FALSE(found.member.has_value());
    EXPECT_EQ(found.outcome, Outcome::notFound);
}

// The expected id is the first result of the same where query, not a fixed id, because the order
// is whatever the query returns.
TEST_F(UserLookupTest, TwoMembersWithOnePhoneNumberGiveTheFirstTheQueryReturns) {
    putMember(memberDocument("bbb", "+66811111111"));
    putMember(memberDocument("aaa", "+66811111111"));
    const std::optional<DocumentSnapshot> found =
        blockingWait(UserModel::instance().lookUpPhone("+66811111111")).member;
    const auto all = blockingWait(
        DocumentDatabase::instance().collection("Users").where("user_phone_number", "+66811111111").get());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id(), all.first().id());
    EXPECT_EQ(UserModel::instance().user().userId, all.first().id());
}

// The stored member lacks a required field, so reading it fails and the lookup throws instead of
// returning notFound.
TEST_F(UserLookupTest, AnUnreadableMemberFailsTheLookUp) {
    QVariantMap document = memberDocument("m1", "+66811111111");
    document.remove("user_fullname");
    putMember(document);
    EXPECT_ANY_THROW(blockingWait(UserModel::instance().lookUpPhone("+66811111111")));
}

// Email and Apple lookups return an optional snapshot. A miss gives nullopt, and a hit becomes the
// held member.
TEST_F(UserLookupTest, EmailAndAppleLookUpsHoldTheFoundMember) {
    QVariantMap byEmail = memberDocument("e1", "+66800000001");
    byEmail["user_email"] = "anna@mail.local";
    QVariantMap byApple = memberDocument("a1", "+66800000002");
    byApple["user_apple_id"] = "apple-7";
    putMember(byEmail);
    putMember(byApple);
    UserModel &model = UserModel::instance();

    struct Case {
        std::function<QCoro::Task<std::optional<DocumentSnapshot>>()> lookUp;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {[&] { return model.lookUpEmail("anna@mail.local"); }, "e1"},
        {[&] { return model.lookUpEmail("nobody@mail.local"); }, {}},
        {[&] { return model.lookUpAppleID("apple-7"); }, "a1"},
        {[&] { return model.lookUpAppleID("apple-8"); }, {}},
    };
    for (const Case &c : cases) {
        const std::optional<DocumentSnapshot> found = blockingWait(c.lookUp());
        EXPECT_EQ(found.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(found->id(), *c.expected);
            EXPECT_EQ(model.user().userId, *c.expected);
        }
    }
}

// A missing document makes getUserObject throw, and the message names the id.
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

// The model still takes m2. Writing userLogin without a phone number fails outside the call, which
// shows up as an uncaught error, and the earlier login stays stored.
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
    // A null change means no stored document is written at all. writesLocation says whether the
    // check is expected to store a country.
    const char *name;
    std::function<void(QVariantMap &)> change; // of the stored document; null: no document
    UserModel::AccountCheck expected;
    bool writesLocation;
};

class AccountCheckTest : public ModelTest, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(AccountCheckTest, SendsTheMemberOneWay) {
    const QVariantMap held = memberDocument("m1");
    holdMember(held);
    QVariantMap stored = held;
    // The held copy keeps "Anna Lee" and the stored copy says "Stored Name", so the name the model
    // ends with shows whether the check read the stored document again.
    stored["user_fullname"] = "Stored Name";
    if (GetParam().change) {
        GetParam().change(stored);
        putMember(stored);
    }

    UserModel &model = UserModel::instance();
    EXPECT_EQ(blockingWait(model.checkUserAccount()), GetParam().expected);

    // The stored document is read again only when it exists and the member is not blocked. Only
    // then is "user_platform" written.
    const bool readAgain = GetParam().change && GetParam().expected != UserModel::AccountCheck::blocked;
    EXPECT_EQ(model.user().userFullname, readAgain ? "Stored Name" : "Anna Lee");
    if (readAgain) {
        EXPECT_TRUE(spinUntil([] { return storedMember("m1").value("user_platform") == "macos"; }));
    }
    if (GetParam().writesLocation) {
        EXPECT_TRUE(spinUntil([] { return storedMember("m1").value("user_country") == "Thailand"; }));
    } else if (GetParam().change) {
        // memberDocument leaves the country empty, and without a location write it stays that way.
        EXPECT_EQ(storedMember("m1").value("user_country"), "");
    }
}

// The settings are copied, changed and written back, since toMap returns a copy.
std::function<void(QVariantMap &)> hideLocation(QVariant value) {
    return [value](QVariantMap &d) {
        QVariantMap settings = d["user_settings"].toMap();
        settings["user_hide_location"] = value;
        d["user_settings"] = settings;
    };
}

INSTANTIATE_TEST_SUITE_P(
    Routes, AccountCheckTest,
    ::testing::Values(AccountCase{"NotRegistered", nullptr, Check::notRegistered, false},
                      AccountCase{"Blocked", [](QVariantMap &d) { d["user_status"] = "blocked"; },
                                  Check::blocked, false},
                      AccountCase{"NoSettings", [](QVariantMap &d) { d.remove("user_settings"); },
                                  Check::needLocation, false},
                      AccountCase{"NoHideLocation", [](QVariantMap &) {}, Check::needLocation, false},
                      AccountCase{"NullHideLocation", hideLocation(QVariant::fromValue(nullptr)),
                                  Check::needLocation, false},
                      AccountCase{"LocationShown", hideLocation(false), Check::home, true},
                      AccountCase{"LocationHidden", hideLocation(true), Check::home, false}),
    vemora::testing::caseName);

TEST_F(UserLookupTest, SignOutEndsTheSessionsButKeepsTheRecord) {
    holdMember(memberDocument("m1"));
    blockingWait(PinSessionHelper::markSessionActive("m1"));
    // An anonymous sign-in gives signOut a current cloud user to end.
    blockingWait(CloudAuth::instance().signInAnonymously());

    blockingWait(UserModel::instance().signOut());

    EXPECT_FALSE(blockingWait(PinSessionHelper::hasActiveSession("m1")));
    EXPECT_FALSE(blockingWait(CloudAuth::instance().currentUser()).has_value());
    EXPECT_TRUE(spinUntil([] { return !preferenceText("userLogin").has_value(); }));
    // signOut ends the sessions but leaves the held record as it was.
    EXPECT_EQ(UserModel::instance().user().userId, "m1");
    EXPECT_TRUE(crashReasons().isEmpty());
}

TEST_F(UserLookupTest, AFailedSignOutIsReportedAndStopsThere) {
    holdMember(memberDocument("m1"));
    blockingWait(CloudAuth::instance().signInAnonymously());
    // With preferences refused, the first sign-out step fails.
    refusePreferences();

    blockingWait(UserModel::instance().signOut());

    EXPECT_TRUE(spinUntil([&] { return crashReasons().contains("sign_out"); }));
    EXPECT_TRUE(blockingWait(CloudAuth::instance().currentUser()).has_value()) << "later steps are skipped";
    // memberDocument's default phone, stored as userLogin by holdMember, is still there.
    EXPECT_EQ(preferenceText("userLogin"), "+66812345678");
}

TEST_F(UserLookupTest, PendingEmailIsWrittenOnlyAfterTheRightPin) {
    QVariantMap document = memberDocument("m1", "+66811111111");
    document["user_pin"] = UserModel::getPinHash("123456");
    putMember(document);
    UserModel &model = UserModel::instance();
    const UserModel::PhoneLookup found =
        blockingWait(model.lookUpPhone("+66811111111", QStringLiteral("anna@mail.local")));
    ASSERT_EQ(found.outcome, Outcome::hasPin);
    const QString digest = found.member->data().value("user_pin").toString();

    // A wrong PIN must not write the pending email.
    EXPECT_FALSE(blockingWait(model.checkPIN("654321", digest)));
    // A predicate that is never true only runs the event loop until the limit, which gives a
    // wrongly sent write time to land before the check.
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(storedMember("m1").value("user_email"), "");

    EXPECT_TRUE(blockingWait(model.checkPIN("123456", digest)));
    EXPECT_TRUE(spinUntil([] { return storedMember("m1").value("user_email") == "anna@mail.local"; }));
}

// The first lookup's email is written with the first storePIN. A second lookup that passes no
// email drops the earlier pending one, so storing m2's PIN writes no email.
TEST_F(UserLookupTest, APendingEmailGoesWithTheFirstPinAndIsDroppedByTheNextLookUp) {
    putMember(memberDocument("m1", "+66811111111"));
    putMember(memberDocument("m2", "+66822222222"));
    UserModel &model = UserModel::instance();
    blockingWait(model.lookUpPhone("+66811111111", QStringLiteral("first@mail.local")));
    EXPECT_TRUE(blockingWait(model.storePIN("111111")));
    EXPECT_TRUE(spinUntil([] { return storedMember("m1").value("user_email") == "first@mail.local"; }));

    blockingWait(model.lookUpPhone("+66822222222", QStringLiteral("second@mail.local")));
    blockingWait(model.lookUpPhone("+66822222222"));
    EXPECT_TRUE(blockingWait(model.storePIN("222222")));
    EXPECT_TRUE(spinUntil([] { return storedMember("m2").contains("user_pin"); }));
    // Once the PIN is seen, a further spin gives any email write time to land before the check
    // that none did.
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(storedMember("m2").value("user_email"), "");
}

} // namespace
