/*
 * Reads members for discovery from the users collection: active ordinary members of the wanted
 * gender, ordered by the geohash stored in each document. First pages start after the member's own
 * document; next pages start after the last one loaded. filter then narrows the loaded members on
 * this machine in a fixed order: unreadable, too far, self, disliked, blocked, then outside the
 * age range. It sorts the rest by whole kilometres from the member's own point. The settings and
 * the point come from UserModel's cached user and are read when filter starts; missing settings or
 * a missing max distance throw.
 */
#include "app/api/users_api.h"

#include "app/api/blocked_users_api.h"
#include "app/api/dislikes_api.h"
#include "app/api/operation_log.h"
#include "app/api/signed_in_member.h"
#include "app/datas/document_fields.h"
#include "app/datas/unreadable_document.h"
#include "app/datas/user.h"
#include "app/datas/user_keys.h"
#include "app/models/user_model.h"
#include "app/platform/channel_reply.h"
#include "app/platform/document_database.h"
#include "app/plugins/geo/geo_factory.h"
#include "common/cloud_protocol.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace UserKeys;

namespace {

QString geoHashPath() {
    // A dotted path to the hash nested inside the member's geo map, so both the order and the
    // cursor use that nested field.
    return QString::fromLatin1(kGeoPoint) + QLatin1Char('.') + QLatin1String(GeoFirePoint::kGeoHashKey);
}

// The signed-in member's place, from which every distance here is measured.
GeoFirePoint memberPoint() {
    const GeoPoint at = UserModel::instance().user().userGeoPoint;
    // Taken from the cached user, not read from the database.
    return GeoFactory().point(at.latitude, at.longitude);
}

const QVariantMap &memberSettings() {
    const std::optional<QVariantMap> &settings = UserModel::instance().user().userSettings;
    // Missing settings fail like a field of the wrong type instead of filtering with defaults.
    if (!settings)
        throw FieldTypeError(kSettings, QStringLiteral("map"));
    return *settings;
}

// Kilometres, to three decimals; fails when the document holds no geographic point.
double kmFrom(const GeoFirePoint &point, const DocumentSnapshot &member) {
    const QVariantMap stored = DocumentFields(member.data()).map(kGeoPoint);
    const GeoPoint at = DocumentFields(stored).geoPoint(GeoFirePoint::kGeoPointKey);
    return point.kmDistance(at.latitude, at.longitude);
}

// The furthest distance the member wants, or NaN when it is not a number, which keeps nobody.
double maxDistance(const QVariantMap &settings) {
    // A missing key throws, while a present key of another type gives NaN.
    if (!settings.contains(kMaxDistance))
        throw FieldTypeError(kMaxDistance, QStringLiteral("number"));
    const QVariant value = settings.value(kMaxDistance);
    const int type = value.metaType().id();
    // Int, LongLong and Double count as numbers; a string such as "50" does not, and its NaN makes
    // every distance comparison false.
    if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int)
        return value.toDouble();
    return std::numeric_limits<double>::quiet_NaN();
}

// Leaves out the documents that do not read as members: one written in another shape shows nobody,
// and the members beside it still show.
void removeUnreadable(QList<DocumentSnapshot> &users) {
    // User::fromDocument serves only as a check here; its result is thrown away.
    users.removeIf([](const DocumentSnapshot &member) {
        try {
            User::fromDocument(member.data());
            return false;
        } catch (const std::exception &error) {
            UnreadableDocument::skip(member.path(), error);
            return true;
        }
    });
}

void removeMembersWithId(QList<DocumentSnapshot> &users, const QString &userId) {
    // Compares the stored kUserId field, not the document's own id.
    users.removeIf([&](const DocumentSnapshot &member) { return member.get(kUserId).toString() == userId; });
}

int ageOf(const DocumentSnapshot &member, const QDate &today) {
    const DocumentFields fields(member.data());
    // The date is built from three separate integer fields: year, month and day.
    const QDate birthDate(static_cast<int>(fields.integer(kBirthYear)),
                          static_cast<int>(fields.integer(kBirthMonth)),
                          static_cast<int>(fields.integer(kBirthDay)));
    return UserModel::calculateUserAge(birthDate, today);
}

// Nearest first by whole kilometres; members at the same kilometre keep their order.
void sortNearestFirst(QList<DocumentSnapshot> &users, const GeoFirePoint &point) {
    // Each distance is computed once here instead of in every comparison of the sort.
    QList<std::pair<double, DocumentSnapshot>> keyed;
    keyed.reserve(users.size());
    for (const DocumentSnapshot &member : std::as_const(users))
        keyed.append({std::trunc(kmFrom(point, member)), member});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // keyed has exactly one entry per member, so writing back by index replaces the whole list.
    for (qsizetype i = 0; i < keyed.size(); ++i)
        users[i] = std::move(keyed[i].second);
}

} // namespace

UsersApi::UsersApi()
    : m_database(&DocumentDatabase::instance()) {}

Query UsersApi::membersWithId(const QString &userId) const {
    // Returns at most one document, even when several carry the id.
    return m_database->collection(kCollection).where(kUserId, userId).limit(1);
}

Query UsersApi::discoverQuery(bool descending) const {
    // Only active members whose level is "user", ordered by the nested geohash.
    const Query query = m_database->collection(kCollection)
                            .where(kStatus, QString::fromLatin1(kStatusActive))
                            .where(kLevel, QStringLiteral("user"))
                            .orderBy(geoHashPath(), descending);
    // UserModel receives the built query and returns it with its gender condition added.
    return UserModel::instance().filterUserGender(query);
}

QCoro::Task<std::optional<DocumentSnapshot>> UsersApi::getCurrentUsers() {
    // memberId is read at the call, before the wait.
    QCoro::Task<QList<DocumentSnapshot>> reading = membersWithId(memberId()).get();
    const QList<DocumentSnapshot> found = co_await std::move(reading);
    if (found.isEmpty())
        co_return std::nullopt;
    co_return found.first();
}

QCoro::Task<QList<DocumentSnapshot>> UsersApi::firstPage(bool descending) {
    // Made before the wait: nothing of this object is read after it.
    Query page = discoverQuery(descending).limit(kFirstPageSize);
    QCoro::Task<std::optional<DocumentSnapshot>> finding = getCurrentUsers();
    const std::optional<DocumentSnapshot> own = co_await std::move(finding);
    // The member's own place is the cursor, whether or not discovery would show the member.
    if (own)
        page = page.startAfterDocument(*own);
    QCoro::Task<QList<DocumentSnapshot>> reading = page.get();
    const QList<DocumentSnapshot> members = co_await std::move(reading);
    co_return members;
}

QCoro::Task<QList<DocumentSnapshot>> UsersApi::getAscUsers() {
    return firstPage(false);
}

QCoro::Task<QList<DocumentSnapshot>> UsersApi::getDescUsers() {
    return firstPage(true);
}

QCoro::Task<QList<DocumentSnapshot>> UsersApi::nextPage(const QList<DocumentSnapshot> &loaded,
                                                        bool descending) {
    // The cursor is the last loaded document, which is why `loaded` must hold at least one.
    return discoverQuery(descending).startAfterDocument(loaded.last()).limit(kNextPageSize).get();
}

QCoro::Task<QList<DocumentSnapshot>> UsersApi::getAscUsersNext(QList<DocumentSnapshot> loaded) {
    return nextPage(loaded, false);
}

QCoro::Task<QList<DocumentSnapshot>> UsersApi::getDescUsersNext(QList<DocumentSnapshot> loaded) {
    return nextPage(loaded, true);
}

QCoro::Task<qint64> UsersApi::countUsers() {
    using namespace vemora::cloud;
    // Asked of the service directly: Query::count() cannot tell an absent count from zero.
    const QVariantMap arguments{{QString::fromLatin1(key::kQuery), discoverQuery(false).toMessage()}};
    return convertReply(m_database->call(QString::fromLatin1(method::kCount), arguments),
                        [](const QVariant &count) {
                            // A null reply becomes -1, so "no count" stays apart from zero: null
                            // gives -1, 0 gives 0, 57 gives 57.
                            const qint64 total = count.isNull() ? -1 : count.toLongLong();
                            OperationLog::line(QStringLiteral("all user count ") + QString::number(total));
                            return total;
                        });
}

QCoro::Task<QList<DocumentSnapshot>> UsersApi::filter(QList<DocumentSnapshot> dislikes,
                                                      QList<DocumentSnapshot> users) {
    // Copied once at the start, so the whole filter uses one set of settings and one point.
    const QVariantMap settings = memberSettings();
    const GeoFirePoint point = memberPoint();

    // Goes first, so the later steps, which read fields, only see documents that read as members.
    removeUnreadable(users);
    // Each step reads the documents it compares only while somebody is left to compare them with.
    if (!users.isEmpty()) {
        const double furthest = maxDistance(settings);
        // The negated <= also drops members when the distance or the limit is NaN. With a limit of
        // 10, 9.9 and 10.0 stay and 10.1 goes.
        users.removeIf([&](const DocumentSnapshot &member) { return !(kmFrom(point, member) <= furthest); });
    }
    // Still before the first wait, so this is the member who called filter.
    removeMembersWithId(users, memberId());
    for (const DocumentSnapshot &dislike : std::as_const(dislikes)) {
        if (users.isEmpty())
            break;
        // Each dislike names its target in kDislikedUserId; a value that is not a string is
        // skipped.
        const QVariant disliked = dislike.data().value(DislikesApi::kDislikedUserId);
        if (disliked.typeId() == QMetaType::QString)
            removeMembersWithId(users, disliked.toString());
    }
    if (!users.isEmpty()) {
        try {
            // Runs only while members are left. If it fails, the failure is logged and the list
            // keeps the blocked members.
            QCoro::Task<QList<DocumentSnapshot>> removing = BlockedUsersApi().removeBlockedUsers(users);
            users = co_await std::move(removing);
        } catch (const std::exception &error) {
            OperationLog::error("removeBlockedUsers", error);
        }
    }

    const DocumentFields ages(settings);
    // Both bounds are inclusive: with 25 and 30, ages 25 and 30 stay and 31 goes.
    const qint64 youngest = ages.integer(kMinAge);
    const qint64 oldest = ages.integer(kMaxAge);
    // Read once, so every age is counted against the same date.
    const QDate today = QDate::currentDate();
    QList<DocumentSnapshot> shown;
    for (const DocumentSnapshot &member : std::as_const(users)) {
        const int age = ageOf(member, today);
        if (age >= youngest && age <= oldest)
            shown.append(member);
    }
    // Sorted last, when the list is at its smallest.
    sortNearestFirst(shown, point);
    co_return shown;
}

void UsersApi::sortByDistance(QList<DocumentSnapshot> &users) const {
    // Sorts the list in place, measured from the member's current cached point.
    sortNearestFirst(users, memberPoint());
}

QCoro::Task<QString> UsersApi::getUserProfileImage(QString userId) {
    QCoro::Task<QList<DocumentSnapshot>> reading = membersWithId(userId).get();
    const QList<DocumentSnapshot> found = co_await std::move(reading);
    // Reads only the first matching document; a missing photo field gives an empty string.
    co_return found.isEmpty() ? QString() : found.first().data().value(kPhotoLink).toString();
}
