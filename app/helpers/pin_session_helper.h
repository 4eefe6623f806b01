#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <optional>

// Decides whether a member is asked for the PIN: once the right PIN was typed on this device, the device
// keeps a session for that member until sign-out, a new PIN or always-ask being switched on.
class PinSessionHelper {
public:
    PinSessionHelper() = delete;

    static QString _sessionKey(const QString &userId);
    static QCoro::Task<bool> hasActiveSession(QString userId);
    static bool isAlwaysAskEnabled(const std::optional<QVariantMap> &settings);
    static QCoro::Task<bool> shouldPromptForPin(QString userId, std::optional<QVariantMap> settings);
    // For a member document's data map.
    static QCoro::Task<bool> shouldPromptFromUserData(QVariantMap map);
    static QCoro::Task<> markSessionActive(QString userId);
    static QCoro::Task<> clearSession(QString userId);
};
