/*
 * Implements the member model's look-ups, account check and sign-out over the document database. A
 * look-up that finds a member makes the first matching document the held member through
 * updateUserObject, which tells listeners and saves the phone number to a device preference in the
 * background. The callback forms wrap the task forms: getUserByPhone maps PhoneLookup outcomes,
 * the e-mail and Apple ID forms go through answer, and authUserAccount maps checkUserAccount. Each
 * of them calls exactly one callback when it succeeds and none when it throws. init must run
 * first, since db() throws until then.
 */
#include "app/models/user_model.h"

#include "app/datas/document_fields.h"
#include "app/datas/user_keys.h"
#include "app/helpers/pin_session_helper.h"
#include "app/platform/cloud_auth.h"
#include "app/platform/cloud_storage.h"
#include "app/platform/crash_reporter.h"
#include "app/platform/document_database.h"
#include "app/platform/shared_preferences.h"
#include "app/toolkit/core/async.h"

#include <QDebug>

#include <stdexcept>

using namespace UserKeys;
using vemora::toolkit::unawaited;

UserModel *UserModel::_userModel = nullptr;

UserModel &UserModel::instance() {
    if (!_userModel)
        _userModel = new UserModel;
    return *_userModel;
}

void UserModel::init() {
    m_auth = &CloudAuth::instance();
    m_database = &DocumentDatabase::instance();
    m_storage = &CloudStorage::instance();
}

User &UserModel::user() {
    if (!m_user)
        throw std::logic_error("No member is signed in");
    return *m_user;
}

DocumentDatabase &UserModel::db() const {
    if (!m_database)
        throw std::logic_error("The member model has no document database before init");
    return *m_database;
}

CloudStorage &UserModel::objectStore() const {
    if (!m_storage)
        throw std::logic_error("The member model has no object store before init");
    return *m_storage;
}

DocumentReference UserModel::userDocument(const QString &userId) const {
    return db().collection(kCollection).doc(userId);
}

// A missing document still answers with a snapshot, so callers check exists() themselves.
QCoro::Task<DocumentSnapshot> UserModel::getUser(QString userId) {
    auto read = userDocument(userId).get();
    co_return co_await std::move(read);
}

QCoro::Task<User> UserModel::getUserObject(QString userId) {
    const DocumentSnapshot snapshot = co_await getUser(userId);
    if (!snapshot.exists())
        throw std::runtime_error(QStringLiteral("User document %1 has no data").arg(userId).toStdString());
    co_return User::fromDocument(snapshot.data());
}

// The record is replaced and listeners are told right away, but the preference write ends later,
// so a reader right after this call may still see the earlier phone number.
void UserModel::updateUserObject(const QVariantMap &map) {
    m_user = User::fromDocument(map);
    // A map without a text phone number fails this write alone; the preference keeps its value.
    unawaited([](DocumentFields fields) -> QCoro::Task<> {
        const QString phone = fields.text(kPhoneNumber);
        SharedPreferences *preferences = co_await SharedPreferences::getInstance();
        co_await preferences->setString(kUserLoginKey, phone);
    }(DocumentFields(map)));
    notifyListeners();
}

// When several members share the number, only the first match counts. The pending e-mail is tied
// to that member's id, so it can later be linked to that member alone.
QCoro::Task<UserModel::PhoneLookup> UserModel::lookUpPhone(QString phone, std::optional<QString> email) {
    const QList<DocumentSnapshot> found =
        co_await db().collection(kCollection).where(kPhoneNumber, phone).get();
    if (found.isEmpty())
        co_return PhoneLookup{};
    const DocumentSnapshot &first = found.first();
    updateUserObject(first.data());
    // Each phone look-up starts a new sign-in: an e-mail held for an earlier one is dropped.
    m_pendingEmail.reset();
    if (email)
        m_pendingEmail = PendingEmail{*email, m_user->userId};
    const bool hasPin = !DocumentFields(first.data()).textOr(kPin).isEmpty();
    co_return PhoneLookup{hasPin ? PhoneLookup::Outcome::hasPin : PhoneLookup::Outcome::noPin, first};
}

QCoro::Task<std::optional<DocumentSnapshot>> UserModel::getUserByPhone(QString phone, Callback onNoPin,
                                                                       Callback onNotFound,
                                                                       DataCallback onHasPin,
                                                                       std::optional<QString> email) {
    QCoro::Task<PhoneLookup> lookingUp = lookUpPhone(std::move(phone), std::move(email));
    const PhoneLookup found = co_await std::move(lookingUp);
    // The hasPin branch reads member, which lookUpPhone sets whenever it answers hasPin.
    switch (found.outcome) {
    case PhoneLookup::Outcome::notFound:
        onNotFound();
        break;
    case PhoneLookup::Outcome::noPin:
        onNoPin();
        break;
    case PhoneLookup::Outcome::hasPin:
        onHasPin(found.member->data());
        break;
    }
    co_return found.member;
}

// The first match becomes the held member and the others are ignored; nothing matching leaves the
// held member as it was.
QCoro::Task<std::optional<DocumentSnapshot>> UserModel::findUser(QString key, QString value) {
    const QList<DocumentSnapshot> found = co_await db().collection(kCollection).where(key, value).get();
    if (found.isEmpty())
        co_return std::nullopt;
    updateUserObject(found.first().data());
    co_return found.first();
}

// This is static and keeps no state: it passes the look-up's result to one of the two callbacks
// and then on to the caller.
QCoro::Task<std::optional<DocumentSnapshot>>
UserModel::answer(QCoro::Task<std::optional<DocumentSnapshot>> lookUp, Callback onFound,
                  Callback onNotFound) {
    const std::optional<DocumentSnapshot> found = co_await std::move(lookUp);
    if (found)
        onFound();
    else
        onNotFound();
    co_return found;
}

QCoro::Task<std::optional<DocumentSnapshot>> UserModel::lookUpEmail(QString email) {
    return findUser(kEmail, std::move(email));
}

QCoro::Task<std::optional<DocumentSnapshot>> UserModel::lookUpAppleID(QString appleId) {
    return findUser(kAppleId, std::move(appleId));
}

QCoro::Task<std::optional<DocumentSnapshot>> UserModel::getUserByEmail(QString email, Callback onFound,
                                                                       Callback onNotFound) {
    return answer(lookUpEmail(std::move(email)), std::move(onFound), std::move(onNotFound));
}

QCoro::Task<std::optional<DocumentSnapshot>> UserModel::getUserByAppleID(QString appleId, Callback onFound,
                                                                         Callback onNotFound) {
    return answer(lookUpAppleID(std::move(appleId)), std::move(onFound), std::move(onNotFound));
}

// A blocked member is answered before being held, so a blocked account neither replaces the held
// record nor gets device info written. For the hide-location value: absent or null gives
// needLocation; false starts a location update that is not awaited and gives home; true or any
// other type gives home with no update.
QCoro::Task<UserModel::AccountCheck> UserModel::checkUserAccount() {
    // user() throws when no member is held, and the task fails with that error.
    const DocumentSnapshot snapshot = co_await getUser(user().userId);
    if (!snapshot.exists()) {
        qDebug().noquote() << "firebaseUser does not exists";
        co_return AccountCheck::notRegistered;
    }
    if (snapshot.data().value(kStatus) == QLatin1String(kStatusBlocked))
        co_return AccountCheck::blocked;
    updateUserObject(snapshot.data());
    updateUserDeviceInfo();

    const std::optional<QVariantMap> &settings = m_user->userSettings;
    const QVariant hideLocation = settings ? settings->value(kHideLocation) : QVariant();
    if (!hideLocation.isValid() || hideLocation.metaType().id() == QMetaType::Nullptr)
        co_return AccountCheck::needLocation;
    if (hideLocation.metaType().id() == QMetaType::Bool && !hideLocation.toBool()) {
        unawaited(updateUserLocation(
            false, [] { qDebug().noquote() << "authUserAccount() -> failed to update location"; },
            [] { qDebug().noquote() << "authUserAccount() -> location updated successfully"; }));
    }
    co_return AccountCheck::home;
}

// A failed check propagates and no callback runs.
QCoro::Task<> UserModel::authUserAccount(Callback onBlocked, Callback onHome, Callback onNotRegistered,
                                         Callback onNeedLocation) {
    QCoro::Task<AccountCheck> checking = checkUserAccount();
    const AccountCheck outcome = co_await std::move(checking);
    switch (outcome) {
    case AccountCheck::blocked:
        onBlocked();
        break;
    case AccountCheck::home:
        onHome();
        break;
    case AccountCheck::notRegistered:
        onNotRegistered();
        break;
    case AccountCheck::needLocation:
        onNeedLocation();
        break;
    }
}

// The stored values are fixed, not read from the device, and the write is not awaited.
void UserModel::updateUserDeviceInfo() {
    updateUserData({{kDeviceModel, QStringLiteral("Unknown")}, {kPlatform, QStringLiteral("macos")}},
                   user().userId);
}

// The PIN session is cleared while the member id is still known, then the account signs out, then
// listeners are told; m_user is not reset here. Any failure on the way, including no held member,
// skips the remaining steps and is recorded with reason sign_out, not thrown.
QCoro::Task<> UserModel::signOut() {
    try {
        const QString userId = user().userId;
        co_await PinSessionHelper::clearSession(userId);
        if (m_auth)
            co_await m_auth->signOut();
        notifyListeners();
        // The preference removal runs in the background; the success log below does not wait for
        // it.
        unawaited([]() -> QCoro::Task<> {
            SharedPreferences *preferences = co_await SharedPreferences::getInstance();
            co_await preferences->remove(kUserLoginKey);
        }());
        m_pendingEmail.reset();
        qDebug().noquote() << "signOut() -> success";
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        qDebug().noquote() << text;
        unawaited(CrashReporter::instance().recordError(text, QString::fromLatin1(Q_FUNC_INFO),
                                                        QStringLiteral("sign_out")));
    }
}
