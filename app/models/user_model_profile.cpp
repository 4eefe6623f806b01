/*
 * Edits the signed-in member's stored profile: pictures, text fields, location, moderation flags
 * and the distance setting. Every write goes through storeUserData, which updates the member's
 * document with a map whose dotted keys reach nested fields. Picture changes upload first and then
 * link the address, and they delete stored objects only when no field still points at them. The
 * coroutines that take callbacks turn a failure into the failure callback or into no callback,
 * while the others let exceptions reach the caller.
 */
#include "app/api/stored_picture.h"
#include "app/datas/document_fields.h"
#include "app/datas/document_keys.h"
#include "app/datas/user_keys.h"
#include "app/helpers/app_helper.h"
#include "app/models/app_model.h"
#include "app/models/user_model.h"
#include "app/platform/cloud_storage.h"
#include "app/platform/crash_reporter.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/toolkit/core/async.h"

#include <QDebug>

#include <exception>

using namespace UserKeys;
using vemora::toolkit::unawaited;

namespace {

constexpr char kProfileType[] = "profile";

// Where the device stands, named as the location screen names it: this build's location service and
// geocoder answer one fixed place, so every write of a shared place stores the same one.
LocationResult devicePlace(DocumentDatabase &database) {
    AppHelper helper(database);
    LocationResult place;
    // The callback writes into place by reference, so the result is whatever it set by the time
    // getUserCurrentLocation returns.
    helper.getUserCurrentLocation([&](const Position &position) {
        const Place address = helper.getUserAddress(position.latitude, position.longitude);
        place = {position.latitude, position.longitude, address.country, address.locality};
    });
    return place;
}

QString galleryPath(int index) {
    // The two-string arg fills %1 and %2 and the next fills %3, so index 3 gives the dotted path
    // kGallery, a dot, then kGalleryImagePrefix followed by 3.
    return QStringLiteral("%1.%2%3").arg(kGallery, kGalleryImagePrefix).arg(index);
}

// Documents are built outside the coroutines: GCC 12 rejects character arrays in braced initialisers
// inside a coroutine body.
QVariantMap flagDocument(const QString &userId, const QString &reason, const QString &flaggedBy) {
    return {{QStringLiteral("flagged_user_id"), userId},
            {QStringLiteral("flag_reason"), reason},
            {QStringLiteral("flagged_by_user_id"), flaggedBy},
            {DocumentKeys::kTimestamp, FieldValue::serverTimestamp()}};
}

QVariantMap statusUpdate(const char *status) {
    return {{kStatus, QString::fromLatin1(status)}};
}

} // namespace

// Returns the update task unawaited; the caller decides whether to wait and see failures.
QCoro::Task<> UserModel::storeUserData(const QVariantMap &map, const QString &userId) {
    return userDocument(userId).update(map);
}

void UserModel::updateUserData(const QVariantMap &map, const QString &userId) {
    // Fire-and-forget: a failed write never reaches this caller.
    unawaited(storeUserData(map, userId));
}

QCoro::Task<> UserModel::updateProfileImage(QString file, QString oldUrl, QString type, int index) {
    // Any type other than the profile one is treated as a gallery slot at index.
    const bool isProfile = type == QLatin1String(kProfileType);
    const QString userId = user().userId;
    const QString folder = isProfile ? kProfilesFolder : kGalleryFolder;
    // An upload failure propagates before any field is written.
    const QString url = co_await uploadFile(file, folder, userId);
    const QString field = isProfile ? QString(kPhotoLink) : galleryPath(index);
    QCoro::Task<> linking = storeUserData({{field, url}}, userId);
    // The refusal is kept and handled after the catch, because C++ forbids co_await inside a
    // handler.
    std::exception_ptr refused;
    try {
        co_await std::move(linking);
    } catch (...) {
        refused = std::current_exception();
    }
    if (refused) {
        // Nothing links to the new picture: it goes, and the refusal goes on to the caller.
        try {
            QCoro::Task<> dropping = deleteMemberPicture(url);
            co_await std::move(dropping);
        } catch (const std::exception &error) {
            qDebug().noquote() << "updateProfileImage() -> error: " + QString::fromUtf8(error.what());
        }
        // The deletion error, if any, is only logged, so the caller sees the linking error.
        std::rethrow_exception(refused);
    }
    // The old picture goes only once the new one is linked, so a failure never leaves the member
    // without a picture; a picture that cannot be deleted is merely left behind.
    try {
        QCoro::Task<> deleting = deleteMemberPicture(oldUrl);
        co_await std::move(deleting);
    } catch (const std::exception &error) {
        qDebug().noquote() << "updateProfileImage() -> error: " + QString::fromUtf8(error.what());
    }
}

// Writes the four text fields, then reloads the document into the local user. m_isLoading is
// cleared on both outcomes although this method never sets it.
QCoro::Task<bool> UserModel::saveProfile(QString bio, QString gender, QString jobTitle, QString school) {
    try {
        const QString userId = user().userId;
        QCoro::Task<> storing =
            storeUserData({{kSchool, school}, {kJobTitle, jobTitle}, {kBio, bio}, {kGender, gender}}, userId);
        co_await std::move(storing);
        // The profile opened after a save shows what was stored, not the record held before it.
        QCoro::Task<DocumentSnapshot> reading = getUser(userId);
        const DocumentSnapshot stored = co_await std::move(reading);
        // A document that has vanished leaves the local user unchanged, yet the save still counts
        // as a success.
        if (stored.exists())
            updateUserObject(stored.data());
    } catch (const std::exception &error) {
        unawaited(CrashReporter::instance().recordError(QString::fromUtf8(error.what()),
                                                        QString::fromLatin1(Q_FUNC_INFO),
                                                        QStringLiteral("update_profile")));
        m_isLoading = false;
        notifyListeners();
        qDebug().noquote() << "updateProfile() -> error";
        co_return false;
    }
    m_isLoading = false;
    notifyListeners();
    qDebug().noquote() << "updateProfile() -> success";
    co_return true;
}

QCoro::Task<> UserModel::updateProfile(Callback onSuccess, QString bio, QString gender, QString jobTitle,
                                       QString school) {
    QCoro::Task<bool> saving =
        saveProfile(std::move(bio), std::move(gender), std::move(jobTitle), std::move(school));
    const bool saved = co_await std::move(saving);
    // Failures have no callback; the caller hears nothing.
    if (saved)
        onSuccess();
}

QCoro::Task<> UserModel::deleteGalleryImage(QString url, int index) {
    const QString userId = user().userId;
    // The picture is deleted before its slot is cleared. If the deletion throws, the slot still
    // links to it.
    QCoro::Task<> deleting = deleteMemberPicture(url);
    co_await std::move(deleting);
    QCoro::Task<> unlinking = storeUserData({{galleryPath(index), FieldValue::deleteField()}}, userId);
    co_await std::move(unlinking);
}

QStringList UserModel::getUserProfileImages(const User &user) const {
    // A gallery holds nine slots: whatever else another program stored in the map is not a picture of
    // the member, and neither is a slot that holds no text.
    constexpr int kGallerySlots = 9;
    // The profile photo always comes first, even when its link is empty.
    QStringList images{user.userPhotoLink};
    for (int slot = 0; slot < kGallerySlots; ++slot) {
        const QVariant link =
            user.userGallery.value(QString::fromLatin1(kGalleryImagePrefix) + QString::number(slot));
        // A missing slot yields an invalid QVariant and fails this test. For example, text in
        // slots 0 and 2 and a number in slot 1 give three entries: the photo, slot 0 and slot 2.
        if (link.metaType().id() == QMetaType::QString)
            images.append(link.toString());
    }
    qDebug().noquote() << "Profile Gallery list: " + QString::number(images.size());
    return images;
}

QCoro::Task<> UserModel::flagUserProfile(QString userId, QString reason) {
    QCoro::Task<DocumentReference> filing =
        db().collection(QStringLiteral("FlaggedUsers")).add(flagDocument(userId, reason, user().userId));
    co_await std::move(filing);
    // The flagged member's status changes only after the flag document was added; a failed add
    // leaves the status as it was.
    QCoro::Task<> flagging = storeUserData(statusUpdate(kStatusFlagged), userId);
    co_await std::move(flagging);
}

QCoro::Task<> UserModel::storeUserLocation(bool flag, std::optional<LocationResult> locationResult) {
    // The given place is used only when flag is set and a place was passed; otherwise the device's
    // place is looked up.
    const LocationResult place = flag && locationResult ? *locationResult : devicePlace(db());
    QCoro::Task<> storing = AppHelper(db()).updateUserLocation(place.country, place.locality, user().userId,
                                                               place.latitude, place.longitude);
    co_await std::move(storing);
}

QCoro::Task<> UserModel::updateUserLocation(bool flag, Callback onFail, Callback onSuccess,
                                            std::optional<LocationResult> locationResult) {
    try {
        QCoro::Task<> storing = storeUserLocation(flag, std::move(locationResult));
        co_await std::move(storing);
    } catch (...) {
        qDebug().noquote() << "updateUserLocation() -> error";
        // onFail runs before the error is reported, and onSuccess is never called after a failure.
        onFail();
        vemora::toolkit::reportUncaughtError(std::current_exception());
        co_return;
    }
    onSuccess();
    qDebug().noquote() << "updateUserLocation() -> success";
}

Query UserModel::filterUserGender(const Query &query) {
    static const QHash<QString, QString> genderOfShowMe{
        {QStringLiteral("male"), QStringLiteral("Male")},
        {QStringLiteral("female"), QStringLiteral("Female")},
        {QStringLiteral("transgender"), QStringLiteral("Transgender")},
    };
    const std::optional<QVariantMap> &settings = user().userSettings;
    // Missing settings give an empty string, which matches no entry.
    const QString showMe = settings ? settings->value(kShowMe).toString() : QString();
    const auto gender = genderOfShowMe.constFind(showMe);
    // Only the three lowercase values filter. For example, "female" adds gender == "Female", while
    // "Female" or an empty value returns the query unchanged.
    return gender == genderOfShowMe.cend() ? query : query.where(kGender, *gender);
}

int UserModel::calculateUserAge(const QDate &birthDate, const QDate &today) {
    // Subtracts one when this year's birthday is still ahead. Born in month 6 on day 15, checked
    // 24 years later in month 6 on day 14, the age is 23; on day 15 it is 24. A day-29 birth in
    // month 2 counts as not yet reached on day 28 of month 2.
    int age = today.year() - birthDate.year();
    if (today.month() < birthDate.month() ||
        (today.month() == birthDate.month() && today.day() < birthDate.day()))
        --age;
    return age;
}

void UserModel::checkUserMaxDistance() {
    const User &member = user();
    if (!member.userSettings)
        throw FieldTypeError(kSettings, QStringLiteral("map"));
    const double distance = DocumentFields(*member.userSettings).number(kMaxDistance);
    double cap = 0;
    try {
        cap = AppModel::instance().appInfo().freeAccountMaxDistance;
    } catch (const std::logic_error &error) {
        unawaited(CrashReporter::instance().recordError(QString::fromUtf8(error.what()),
                                                        QString::fromLatin1(Q_FUNC_INFO),
                                                        QStringLiteral("check_user_max_distance")));
        // Without the settings the cap is the one of settings that lack the key.
        cap = AppInfo().freeAccountMaxDistance;
    }
    // The stored distance is only ever lowered: 150 against a cap of 100 writes 100, while 100
    // against 100 writes nothing. The write is not awaited, and the local user is not updated.
    if (distance > cap)
        updateUserData({{QStringLiteral("%1.%2").arg(kSettings, kMaxDistance), cap}}, member.userId);
}
