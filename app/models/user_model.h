#pragma once

#include "app/datas/location_result.h"
#include "app/datas/user.h"
#include "app/platform/document_reference.h"
#include "app/platform/document_snapshot.h"
#include "app/platform/query.h"
#include "app/plugins/geo/geo_factory.h"
#include "app/toolkit/core/observable_model.h"
#include "engine/event_channel.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class CloudAuth;
class CloudStorage;
class DocumentDatabase;
class UserDocumentFollower;

// The signed-in member, shared by every screen; one per process, never freed. It alone finds members
// by phone number, e-mail or Apple ID, decides where a found member goes next, writes the member's
// document, follows it while a UserDocumentFollower lives, and keeps the PIN.
class UserModel : public vemora::toolkit::ObservableModel {
    Q_OBJECT
public:
    using Callback = std::function<void()>;
    using DataCallback = std::function<void(const QVariantMap &data)>;

    // What a look-up by phone number found: nobody, a member without a PIN, or one with a PIN.
    struct PhoneLookup {
        enum class Outcome { notFound, noPin, hasPin };
        Outcome outcome = Outcome::notFound;
        // The first member document with the number; none when nobody has it.
        std::optional<DocumentSnapshot> member;
    };
    // Where the account check sends the held member.
    enum class AccountCheck { blocked, home, notRegistered, needLocation };
    // What the sign-up form holds.
    struct SignUpDetails {
        QString bio;
        QDate birthday;
        QString fullname;
        QString gender;
        QString jobTitle;
        QString phoneNumber;
        QString photoFile;
        QString school;
    };

    // Picture folders of the object store.
    static constexpr char kProfilesFolder[] = "uploads/users/profiles";
    static constexpr char kGalleryFolder[] = "uploads/users/gallery";
    static constexpr char kMessagesFolder[] = "uploads/messages";
    static constexpr char kAnnouncementsFolder[] = "uploads/announcements";
    // The device preference that names the signed-in member by phone number.
    static constexpr char kUserLoginKey[] = "userLogin";

    static UserModel &instance();

    // Takes the default cloud app's services; called once, after the cloud app has started.
    void init();

    // Throws std::logic_error while no member is held. Only the screens that store
    // `user_hide_location` change the held record, in its settings map.
    User &user();
    bool isLoading() const { return m_isLoading; }

    // Look-ups, account check and sign-out. Each flow answers with its outcome; the forms that take one
    // callback per outcome call the one that applies before they complete.
    QCoro::Task<DocumentSnapshot> getUser(QString userId);
    QCoro::Task<User> getUserObject(QString userId);
    QCoro::Task<PhoneLookup> lookUpPhone(QString phone, std::optional<QString> email = {});
    // The first member linked to the e-mail or Apple ID, made the held member; none when nobody is.
    QCoro::Task<std::optional<DocumentSnapshot>> lookUpEmail(QString email);
    QCoro::Task<std::optional<DocumentSnapshot>> lookUpAppleID(QString appleId);
    QCoro::Task<std::optional<DocumentSnapshot>> getUserByPhone(QString phone, Callback onNoPin,
                                                                Callback onNotFound, DataCallback onHasPin,
                                                                std::optional<QString> email = {});
    QCoro::Task<std::optional<DocumentSnapshot>> getUserByEmail(QString email, Callback onFound,
                                                                Callback onNotFound);
    QCoro::Task<std::optional<DocumentSnapshot>> getUserByAppleID(QString appleId, Callback onFound,
                                                                  Callback onNotFound);
    void updateUserObject(const QVariantMap &map);
    QCoro::Task<AccountCheck> checkUserAccount();
    QCoro::Task<> authUserAccount(Callback onBlocked, Callback onHome, Callback onNotRegistered,
                                  Callback onNeedLocation);
    void updateUserDeviceInfo();
    QCoro::Task<> signOut();

    // Sign-up, profile, pictures and location.
    // Completes once the update is stored; fails when it is refused.
    QCoro::Task<> storeUserData(const QVariantMap &map, const QString &userId);
    // Starts the update and returns; its failure goes to the uncaught-error hook. For writes that nothing
    // waits for; a flow that reports success or moves on awaits storeUserData instead.
    void updateUserData(const QVariantMap &map, const QString &userId);
    QCoro::Task<QString> uploadFile(QString file, QString folder, QString userId);
    // Completes once the account exists and is held; fails, leaving nothing stored, otherwise.
    QCoro::Task<> signUp(SignUpDetails details);
    QCoro::Task<> signUp(Callback onSuccess, QString bio, int birthDay, int birthMonth, int birthYear,
                         QString fullname, QString gender, QString jobTitle, QString phoneNumber,
                         QString photoFile, QString school);
    // Throws std::invalid_argument for a number shorter than the code.
    static QString createReferralCode(const QString &phoneNumber);
    // Uploads the new picture and stores its link; the old picture is deleted only after that.
    QCoro::Task<> updateProfileImage(QString file, QString oldUrl, QString type, int index = 0);
    // Whether the profile fields were stored, the held member then read again; a failure is recorded,
    // not thrown.
    QCoro::Task<bool> saveProfile(QString bio, QString gender, QString jobTitle, QString school);
    // The same, calling `onSuccess` once stored.
    QCoro::Task<> updateProfile(Callback onSuccess, QString bio, QString gender, QString jobTitle,
                                QString school);
    QCoro::Task<> deleteGalleryImage(QString url, int index);
    QStringList getUserProfileImages(const User &user) const;
    QCoro::Task<> flagUserProfile(QString userId, QString reason);
    // Stores `locationResult` when `flag` says it was picked for travelling; otherwise, with no location
    // service here, a fixed place. Completes once stored; fails when the write is refused.
    QCoro::Task<> storeUserLocation(bool flag, std::optional<LocationResult> locationResult = std::nullopt);
    // The same, answered through the callbacks: `onSuccess` once stored, `onFail` when refused, the
    // failure going on to the uncaught-error hook. Never fails.
    QCoro::Task<> updateUserLocation(bool flag, Callback onFail, Callback onSuccess,
                                     std::optional<LocationResult> locationResult = std::nullopt);
    Query filterUserGender(const Query &query);
    // Whole years on `today`; a caller reckoning many ages reads the date once, as reading it costs more
    // than the reckoning.
    static int calculateUserAge(const QDate &birthDate, const QDate &today = QDate::currentDate());
    void checkUserMaxDistance();

    // PIN.
    static QString getPinHash(const QString &pin);
    // Whether `pin` is the one `storedHash` was made from; a right PIN starts the device's PIN session.
    QCoro::Task<bool> checkPIN(QString pin, QString storedHash);
    QCoro::Task<> signInWithPIN(Callback onOk, QString pin, Callback onFail, QString storedHash);
    // Whether the PIN was stored; a failure is recorded, not thrown.
    QCoro::Task<bool> storePIN(QString pin);
    QCoro::Task<> setPIN(QString pin, Callback onError, Callback onOk);

private:
    friend class UserDocumentFollower;

    // An e-mail to link to the member it was asked for, once that member has proven the account.
    struct PendingEmail {
        QString email;
        QString userId;
    };

    UserModel() = default;

    // The services taken by init; throw std::logic_error before it.
    DocumentDatabase &db() const;
    CloudStorage &objectStore() const;
    DocumentReference userDocument(const QString &userId) const;
    QCoro::Task<std::optional<DocumentSnapshot>> findUser(QString key, QString value);
    static QCoro::Task<std::optional<DocumentSnapshot>>
    answer(QCoro::Task<std::optional<DocumentSnapshot>> lookUp, Callback onFound, Callback onNotFound);
    // Writes the pending e-mail of the held member, if any, and forgets it.
    void linkPendingEmail();
    // Removes what a failed sign-up had already stored.
    QCoro::Task<> removePartialSignUp(QString userId, QString photoUrl);
    // The first follower opens the listening to the held member's document, the last one ends it.
    void follow(UserDocumentFollower *follower);
    void unfollow(UserDocumentFollower *follower);

    static UserModel *_userModel;

    CloudAuth *m_auth = nullptr;
    DocumentDatabase *m_database = nullptr;
    CloudStorage *m_storage = nullptr;
    GeoFactory m_geoFactory;
    std::optional<User> m_user;
    bool m_isLoading = false;
    QList<UserDocumentFollower *> m_followers;
    engine::EventSubscription m_userSubscription;
    std::optional<PendingEmail> m_pendingEmail;
};
