/*
 * Decides whether to ask for the PIN from a per-member flag in SharedPreferences and from the
 * member's settings. markSessionActive() sets the flag and clearSession() removes it.
 * shouldPromptForPin() asks when always-ask is on or when the flag is absent or false.
 */
#include "app/helpers/pin_session_helper.h"

#include "app/datas/user_keys.h"
#include "app/platform/shared_preferences.h"

QString PinSessionHelper::_sessionKey(const QString &userId) {
    return QStringLiteral("pin_session_") + userId;
}

QCoro::Task<bool> PinSessionHelper::hasActiveSession(QString userId) {
    const SharedPreferences *preferences = co_await SharedPreferences::getInstance();
    // A key that was never set counts as no session, so a member without a stored flag is asked.
    co_return preferences->getBool(_sessionKey(userId)).value_or(false);
}

bool PinSessionHelper::isAlwaysAskEnabled(const std::optional<QVariantMap> &settings) {
    if (!settings)
        return false;
    const QVariant alwaysAsk = settings->value(UserKeys::kAlwaysAskPin);
    // Only a real bool true enables it; a string "true" or the number 1 leaves it off.
    return alwaysAsk.metaType().id() == QMetaType::Bool && alwaysAsk.toBool();
}

QCoro::Task<bool> PinSessionHelper::shouldPromptForPin(QString userId, std::optional<QVariantMap> settings) {
    if (isAlwaysAskEnabled(settings))
        co_return true;
    QCoro::Task<bool> checking = hasActiveSession(userId);
    const bool active = co_await std::move(checking);
    co_return !active;
}

QCoro::Task<bool> PinSessionHelper::shouldPromptFromUserData(QVariantMap map) {
    const QVariant userId = map.value(UserKeys::kUserId);
    // A missing or non-text user id cannot name a session, so the PIN is asked for.
    if (userId.metaType().id() != QMetaType::QString)
        co_return true;
    // Only a map whose keys are texts counts as settings; a document map always has text keys. (Kept out
    // of the awaited expression: GCC 12 destroys a temporary of a conditional inside co_await twice.)
    const QVariant settingsValue = map.value(UserKeys::kSettings);
    std::optional<QVariantMap> settings;
    if (settingsValue.metaType().id() == QMetaType::QVariantMap)
        settings = settingsValue.toMap();
    auto prompt = shouldPromptForPin(userId.toString(), settings);
    co_return co_await std::move(prompt);
}

QCoro::Task<> PinSessionHelper::markSessionActive(QString userId) {
    SharedPreferences *preferences = co_await SharedPreferences::getInstance();
    co_await preferences->setBool(_sessionKey(userId), true);
}

QCoro::Task<> PinSessionHelper::clearSession(QString userId) {
    SharedPreferences *preferences = co_await SharedPreferences::getInstance();
    // Removing the key gives the same answer as writing false on the next check: no session.
    co_await preferences->remove(_sessionKey(userId));
}
