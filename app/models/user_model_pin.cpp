/*
 * Checks and stores a member's PIN as a hex MD5 digest. checkPIN compares a typed PIN with a
 * stored hash, and on a match it may mark the PIN session active and links any pending e-mail.
 * storePIN clears the session, writes the new hash and reports the result through m_isLoading and
 * notifyListeners. The callback entry points, signInWithPIN and setPIN, only turn the boolean
 * result into one of their two callbacks.
 */
#include "app/datas/user_keys.h"
#include "app/helpers/pin_session_helper.h"
#include "app/models/user_model.h"
#include "app/platform/crash_reporter.h"
#include "app/toolkit/core/async.h"

#include <QCryptographicHash>
#include <QDebug>

using vemora::toolkit::unawaited;

// Hashes the UTF-8 bytes and hex-encodes the digest, so the same PIN always gives the same
// 32-character lowercase string and a check is plain string equality.
QString UserModel::getPinHash(const QString &pin) {
    return QString::fromLatin1(QCryptographicHash::hash(pin.toUtf8(), QCryptographicHash::Md5).toHex());
}

// A pending e-mail for another user is kept for later. One for the current user is written without
// waiting, and then dropped even if that write later fails.
void UserModel::linkPendingEmail() {
    if (!m_pendingEmail || m_pendingEmail->userId != user().userId)
        return;
    updateUserData({{UserKeys::kEmail, m_pendingEmail->email}}, m_pendingEmail->userId);
    m_pendingEmail.reset();
}

QCoro::Task<bool> UserModel::checkPIN(QString pin, QString storedHash) {
    // A wrong PIN returns before any session or e-mail change.
    if (getPinHash(pin) != storedHash)
        co_return false;
    const User &member = user();
    // The session is recorded only when the member has not asked to be prompted every time.
    if (!PinSessionHelper::isAlwaysAskEnabled(member.userSettings))
        co_await PinSessionHelper::markSessionActive(member.userId);
    linkPendingEmail();
    co_return true;
}

QCoro::Task<> UserModel::signInWithPIN(Callback onOk, QString pin, Callback onFail, QString storedHash) {
    // The task in a local and the answer in a variable: GCC 12 miscompiles co_await in a condition.
    QCoro::Task<bool> checking = checkPIN(std::move(pin), std::move(storedHash));
    const bool right = co_await std::move(checking);
    if (right)
        onOk();
    else
        onFail();
}

QCoro::Task<bool> UserModel::storePIN(QString pin) {
    // Set without notifying; listeners hear of loading only when it ends.
    m_isLoading = true;
    try {
        const QString userId = user().userId;
        // The session is cleared before the new hash is written, so a session opened under the old
        // PIN does not survive the change.
        co_await PinSessionHelper::clearSession(userId);
        QCoro::Task<> storing = storeUserData({{UserKeys::kPin, getPinHash(pin)}}, userId);
        // A failure in clearing or storing lands in the handler below, and no e-mail is linked.
        co_await std::move(storing);
        m_isLoading = false;
        notifyListeners();
        qDebug().noquote() << "setPIN() -> success";
        linkPendingEmail();
    } catch (const std::exception &error) {
        // The crash report is sent without waiting, so the false result returns at once.
        unawaited(CrashReporter::instance().recordError(
            QString::fromUtf8(error.what()), QString::fromLatin1(Q_FUNC_INFO), QStringLiteral("set_pin")));
        m_isLoading = false;
        notifyListeners();
        qDebug().noquote() << "setPIN() -> error";
        co_return false;
    }
    co_return true;
}

// onError runs for every failure, because storePIN turns exceptions into false.
QCoro::Task<> UserModel::setPIN(QString pin, Callback onError, Callback onOk) {
    QCoro::Task<bool> storing = storePIN(std::move(pin));
    const bool stored = co_await std::move(storing);
    if (stored)
        onOk();
    else
        onError();
}
