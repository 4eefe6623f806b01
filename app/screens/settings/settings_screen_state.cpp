/*
 * Holds the settings screen's values and writes each change to the member's document through
 * UserModel. initUserSettings() must run first: it reads the held member's settings map into the
 * fields. After that, each setter changes a field and emits changed, and the save methods send an
 * update. The switch coroutines change the field first so the screen responds at once, then await
 * the write; on failure they restore the old value and rethrow, except for ContextClosed, which is
 * passed on with no restore. The profile switch also reads the stored status before it writes.
 */
#include "app/screens/settings/settings_screen_state.h"

#include "app/datas/document_fields.h"
#include "app/datas/user_keys.h"
#include "app/helpers/pin_session_helper.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/core/translation_table.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

using vemora::toolkit::guardThis;

using namespace UserKeys;

namespace {

// Builds a dotted path into the member's settings map for use as an update key: the settings key,
// a dot, then `key`.
QString settingPath(const char *key) {
    return QString::fromLatin1(kSettings) + '.' + QString::fromLatin1(key);
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Rounds like roundedTo() and prints exactly `decimals` places: 38.456 with 2 gives "38.46", and
// 18.5 with 0 gives "19".
QString fixed(double value, int decimals) {
    return QString::number(SettingsScreenState::roundedTo(value, decimals), 'f', decimals);
}

} // namespace

SettingsScreenState::SettingsScreenState(UserModel &model, DocumentDatabase &database, QObject *parent)
    : QObject(parent)
    , m_model(&model)
    , m_database(&database)
    , m_appHelper(database) {}

// Throws FieldTypeError when the held member has no settings map, before any field is changed.
void SettingsScreenState::initUserSettings(double maxDistance) {
    const User &member = m_model->user();
    if (!member.userSettings)
        throw FieldTypeError(QString::fromLatin1(kSettings), QStringLiteral("map"));
    const DocumentFields settings(*member.userSettings);
    // Example: a stored 250 km with a limit of 160 is shown as 160; the stored value itself is not
    // changed here.
    m_selectedMaxDistance = std::clamp(settings.number(kMaxDistance), 0.0, maxDistance);
    m_selectedAgeRange = {settings.number(kMinAge), settings.number(kMaxAge)};
    // Labels from the stored ages use decimalText(), so 18 reads "18.0" until a handle moves and
    // setSelectedAgeRange() switches to whole numbers.
    m_selectedAgeRangeLabels = {decimalText(m_selectedAgeRange.first),
                                decimalText(m_selectedAgeRange.second)};
    m_isProfileHidden = member.userStatus == QLatin1String(kStatusHidden);
    m_isLocationHidden = settings.booleanOr(kHideLocation, false);
    // Only a true boolean turns the PIN prompt on; a missing value or any other type counts as
    // off.
    const QVariant alwaysAsk = member.userSettings->value(kAlwaysAskPin);
    m_alwaysAskPin = alwaysAsk.typeId() == QMetaType::Bool && alwaysAsk.toBool();
    emit changed();
}

// A missing settings map or show-me value falls back to "everyone". The stored value itself serves
// as the translation key.
QString SettingsScreenState::_showMeOption(const vemora::toolkit::TranslationTable &i18n) const {
    const std::optional<QVariantMap> &settings = m_model->user().userSettings;
    const QVariant showMe = settings ? settings->value(kShowMe) : QVariant();
    return i18n.translate(showMe.isValid() ? showMe.toString() : QStringLiteral("everyone"));
}

QString SettingsScreenState::_refCode() const {
    return m_model->user().userReferralCode;
}

// Compares the status text with the active and hidden constants; any other status, including an
// empty one, gives false.
bool SettingsScreenState::canChangeProfileVisibility(const QString &status) {
    return status == QLatin1String(kStatusActive) || status == QLatin1String(kStatusHidden);
}

// Only changes the shown value; nothing is stored until saveMaxDistance().
void SettingsScreenState::setSelectedMaxDistance(double km) {
    m_selectedMaxDistance = km;
    emit changed();
    qDebug().noquote() << "_selectedMaxDistance: " + fixed(km, 2);
}

// Rounds to two decimals before storing: 40.0123 km is stored as 40.01.
void SettingsScreenState::saveMaxDistance(double km) {
    const double stored = fixed(km, 2).toDouble();
    m_model->updateUserData({{settingPath(kMaxDistance), stored}}, m_model->user().userId);
    qDebug().noquote() << "User max distance updated -> " + fixed(stored, 2);
}

void SettingsScreenState::setSelectedAgeRange(double start, double end) {
    m_selectedAgeRange = {start, end};
    m_selectedAgeRangeLabels = {fixed(start, 0), fixed(end, 0)};
    emit changed();
}

// Ages are stored as whole numbers, with halves rounded away from zero: 24.5 and 60.4 become 25
// and 60.
void SettingsScreenState::saveAgeRange(double start, double end) {
    m_model->updateUserData({{settingPath(kMinAge), fixed(start, 0).toLongLong()},
                             {settingPath(kMaxAge), fixed(end, 0).toLongLong()}},
                            m_model->user().userId);
}

QCoro::Task<bool> SettingsScreenState::updateLocationHidden(bool hidden) {
    co_await guardThis(this);
    m_isLocationHidden = hidden;
    emit changed();
    User &member = m_model->user();
    const QString userId = member.userId;
    const QString hideLocationKey = QString::fromLatin1(kHideLocation);
    // The held member's settings map changes too, so anything that reads it sees the new value
    // before the write finishes.
    if (member.userSettings)
        member.userSettings->insert(hideLocationKey, hidden);
    try {
        QCoro::Task<> choosing = m_model->storeUserData({{settingPath(kHideLocation), hidden}}, userId);
        co_await std::move(choosing);
        qDebug().noquote() << "HideLocation: " + boolText(hidden);
        // Showing the location again only stores the flag, and returns true so the screen fetches
        // a fresh place.
        if (!hidden)
            co_return true;
        // Hiding also replaces the stored place with the fixed text "Unknown" and zero
        // coordinates, then ends with false.
        const QString unknown = QStringLiteral("Unknown");
        QCoro::Task<> storing = m_appHelper.updateUserLocation(unknown, unknown, userId, 0, 0);
        co_await std::move(storing);
    } catch (const vemora::toolkit::ContextClosed &) {
        throw;
    } catch (...) {
        // What was not stored is not shown either.
        m_isLocationHidden = !hidden;
        if (std::optional<QVariantMap> &settings = m_model->user().userSettings)
            settings->insert(hideLocationKey, !hidden);
        emit changed();
        throw;
    }
    qDebug().noquote() << "Location set to Unknown";
    co_return false;
}

QCoro::Task<bool> SettingsScreenState::updateProfileHidden(bool hidden) {
    co_await guardThis(this);
    // `before` keeps the old value so both the refusal path and the failure path can restore it.
    const bool before = m_isProfileHidden;
    m_isProfileHidden = hidden;
    emit changed();
    const QString userId = m_model->user().userId;
    try {
        // The status is read where it is stored, not from the held record: a member flagged or blocked
        // meanwhile must not become visible again by switching.
        QCoro::Task<DocumentSnapshot> reading = m_database->collection(kCollection).doc(userId).get();
        const DocumentSnapshot stored = co_await std::move(reading);
        // A missing document counts as refused: the switch goes back and false is returned without
        // a write.
        if (!stored.exists() || !canChangeProfileVisibility(stored.data().value(kStatus).toString())) {
            m_isProfileHidden = before;
            emit changed();
            co_return false;
        }
        // The new status is either the hidden constant or the active one.
        const char *status = hidden ? kStatusHidden : kStatusActive;
        QCoro::Task<> storing =
            m_model->storeUserData({{QString::fromLatin1(kStatus), QString::fromLatin1(status)}}, userId);
        co_await std::move(storing);
    } catch (const vemora::toolkit::ContextClosed &) {
        throw;
    } catch (...) {
        m_isProfileHidden = before;
        emit changed();
        throw;
    }
    qDebug().noquote() << "Profile hidden: " + boolText(hidden);
    co_return true;
}

// The setting update is sent first. Then turning the prompt on clears this member's stored PIN
// session, and turning it off marks the session active.
QCoro::Task<> SettingsScreenState::_updateAlwaysAskPin(bool alwaysAsk) {
    co_await guardThis(this);
    m_alwaysAskPin = alwaysAsk;
    emit changed();
    const QString userId = m_model->user().userId;
    m_model->updateUserData({{settingPath(kAlwaysAskPin), alwaysAsk}}, userId);
    if (alwaysAsk) {
        QCoro::Task<> clearing = PinSessionHelper::clearSession(userId);
        co_await std::move(clearing);
    } else {
        QCoro::Task<> marking = PinSessionHelper::markSessionActive(userId);
        co_await std::move(marking);
    }
}

// Gives the shortest text that reads back as the same double, and adds ".0" to whole finite
// numbers: 100 gives "100.0". Exponent forms such as "1e+21" and non-finite values are left as
// they are.
QString SettingsScreenState::decimalText(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains('.') && !text.contains('e') && std::isfinite(value))
        text += QStringLiteral(".0");
    return text;
}

// Scales, rounds and divides back: 38.456 with 2 decimals gives 3845.6, rounded to 3846, so 38.46.
// With -1 decimals, 1234 gives 123.4, rounded to 123, so 1230.
double SettingsScreenState::roundedTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}
