/*
 * Creates a member account and supplies helpers for it: photo upload, referral codes and the
 * cleanup of a failed sign-up. signUp checks what can fail without writing, such as the referral
 * code and the free-account distance cap. It then adds a document holding only the phone number to
 * obtain an id, uploads the photo under that id, overwrites the document with the full SignUpForm
 * record and reloads it into the local user. If any step fails after the id exists,
 * removePartialSignUp deletes what was created before the error is rethrown.
 */
#include "app/datas/user_keys.h"
#include "app/models/app_model.h"
#include "app/models/user_model.h"
#include "app/platform/cloud_storage.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"

#include <QDateTime>
#include <QDebug>

#include <stdexcept>

using namespace UserKeys;

namespace {

constexpr char kReferralAlphabet[] = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890";
// Excludes the terminating NUL, which leaves 62 characters.
constexpr int kReferralAlphabetSize = sizeof kReferralAlphabet - 1;
constexpr int kReferralCodeLength = 9;

void logSignUpError(const std::exception &error) {
    qDebug().noquote() << "signUp() -> error: " + QString::fromUtf8(error.what());
}

// What the member typed, made into the member document. Built outside the coroutine: GCC 12 rejects
// character arrays in braced initialisers inside a coroutine body.
struct SignUpForm {
    QString bio;
    int birthDay;
    int birthMonth;
    int birthYear;
    QString fullname;
    QString gender;
    QString jobTitle;
    QString phoneNumber;
    QString school;

    QVariantMap document(const QString &userId, const QString &photoUrl, const QString &referralCode,
                         double maxDistance, const QVariantMap &geoPoint) const;
};

QVariantMap SignUpForm::document(const QString &userId, const QString &photoUrl, const QString &referralCode,
                                 double maxDistance, const QVariantMap &geoPoint) const {
    return {
        {kUserId, userId},
        {kPhotoLink, photoUrl},
        {kFullname, fullname},
        {kGender, gender},
        {kBirthDay, qlonglong(birthDay)},
        {kBirthMonth, qlonglong(birthMonth)},
        {kBirthYear, qlonglong(birthYear)},
        {kSchool, school},
        {kJobTitle, jobTitle},
        {kBio, bio},
        {kPhoneNumber, phoneNumber},
        {kEmail, QString()},
        {kStatus, QString(kStatusActive)},
        {kLevel, QStringLiteral("user")},
        {kGeoPoint, geoPoint},
        {kCountry, QString()},
        {kLocality, QString()},
        {kReferralCode, referralCode},
        {kLastLogin, FieldValue::serverTimestamp()},
        {kRegDate, FieldValue::serverTimestamp()},
        {kDeviceToken, QString()},
        {kSettings,
         QVariantMap{
             {kMinAge, qlonglong(18)},
             {kMaxAge, qlonglong(100)},
             {kShowMe, gender.toLower()},
             {kMaxDistance, maxDistance},
             {kAlwaysAskPin, false},
         }},
    };
}

QVariantMap phoneOnly(const QString &phoneNumber) {
    return {{kPhoneNumber, phoneNumber}};
}

} // namespace

QCoro::Task<QString> UserModel::uploadFile(QString file, QString folder, QString userId) {
    // The object name is the user id followed by the current milliseconds, with no file extension.
    const QString fileName = userId + QString::number(QDateTime::currentMSecsSinceEpoch());
    const StorageReference reference = objectStore().ref(folder + '/' + userId + '/' + fileName);
    // The download address is asked for only after the file is stored.
    co_await reference.putFile(file);
    auto address = reference.getDownloadURL();
    co_return co_await std::move(address);
}

QString UserModel::createReferralCode(const QString &phoneNumber) {
    // Numbers shorter than nine characters are refused. A nine-character number uses every
    // character, and a longer one ignores its leading characters.
    const qsizetype length = phoneNumber.size();
    if (length < kReferralCodeLength)
        throw std::invalid_argument("A referral code needs a phone number of at least 9 characters");
    QString code;
    // Walks the last nine characters from the end backwards and picks alphabet[(position + UTF-16
    // code) % 62] for each. For "0123456789", position 9 holds '9' (57): 66 % 62 = 4 gives 'C',
    // then '8' at 8: 64 % 62 = 2 gives 'B'.
    for (qsizetype i = length - 1; i >= length - kReferralCodeLength; --i)
        code.append(
            QLatin1Char(kReferralAlphabet[(i + phoneNumber.at(i).unicode()) % kReferralAlphabetSize]));
    return code;
}

QCoro::Task<> UserModel::signUp(SignUpDetails details) {
    m_isLoading = true;
    // Listeners see loading before any awaited step starts.
    notifyListeners();
    const SignUpForm form{
        details.bio,      details.birthday.day(), details.birthday.month(), details.birthday.year(),
        details.fullname, details.gender,         details.jobTitle,         details.phoneNumber,
        details.school};
    std::exception_ptr failure;
    QString userId;
    QString photoUrl;
    try {
        // Everything that can be refused is refused before the first write.
        const QString referralCode = createReferralCode(details.phoneNumber);
        const double maxDistance = AppModel::instance().appInfo().freeAccountMaxDistance;

        const DocumentReference member =
            co_await db().collection(kCollection).add(phoneOnly(details.phoneNumber));
        userId = member.id();
        photoUrl = co_await uploadFile(details.photoFile, kProfilesFolder, userId);
        // set replaces the placeholder document entirely; the geo point starts at 0,0.
        co_await member.set(
            form.document(userId, photoUrl, referralCode, maxDistance, m_geoFactory.point(0, 0).data()));
        const DocumentSnapshot stored = co_await member.get();
        if (stored.exists())
            updateUserObject(stored.data());
    } catch (...) {
        // Kept and handled after the catch, because co_await is not allowed inside a handler.
        failure = std::current_exception();
    }
    if (failure) {
        // A member that holds only a phone number, or a photo nobody owns, must not outlive the failure.
        if (!userId.isEmpty())
            co_await removePartialSignUp(userId, photoUrl);
        m_isLoading = false;
        notifyListeners();
        qDebug().noquote() << "signUp() -> error";
        // Listeners are told loading ended before the original error reaches the caller.
        std::rethrow_exception(failure);
    }
    m_isLoading = false;
    notifyListeners();
    qDebug().noquote() << "signUp() -> success";
}

QCoro::Task<> UserModel::signUp(Callback onSuccess, QString bio, int birthDay, int birthMonth, int birthYear,
                                QString fullname, QString gender, QString jobTitle, QString phoneNumber,
                                QString photoFile, QString school) {
    QCoro::Task<> signingUp = signUp(SignUpDetails{.bio = bio,
                                                   .birthday = QDate(birthYear, birthMonth, birthDay),
                                                   .fullname = fullname,
                                                   .gender = gender,
                                                   .jobTitle = jobTitle,
                                                   .phoneNumber = phoneNumber,
                                                   .photoFile = photoFile,
                                                   .school = school});
    co_await std::move(signingUp);
    // onSuccess runs only if signUp did not throw; its exceptions pass on to this coroutine's
    // awaiter.
    onSuccess();
}

QCoro::Task<> UserModel::removePartialSignUp(QString userId, QString photoUrl) {
    try {
        // Each removal's error is only logged, so the caller still rethrows the sign-up failure.
        co_await userDocument(userId).remove();
    } catch (const std::exception &error) {
        logSignUpError(error);
    }
    // An empty URL means the upload never finished, so only the document is removed.
    if (photoUrl.isEmpty())
        co_return;
    try {
        co_await objectStore().refFromURL(photoUrl).remove();
    } catch (const std::exception &error) {
        logSignUpError(error);
    }
}
