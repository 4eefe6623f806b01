#include "app/datas/user_keys.h"
#include "app/helpers/pin_session_helper.h"
#include "app/models/user_model.h"
#include "app/platform/crash_reporter.h"
#include "app/toolkit/async.h"

#include <QCryptographicHash>
#include <QDebug>

using vemora::toolkit::unawaited;

QString UserModel::getPinHash(const QString &pin) {
    return QString::fromLatin1(QCryptographicHash::hash(pin.toUtf8(), QCryptographicHash::Md5).toHex());
}

void UserModel::linkPendingEmail() {
    if (!pendingEmail || pendingEmail->userId != user().userId)
        return;
    updateUserData({{UserKeys::kEmail, pendingEmail->email}}, pendingEmail->userId);
    pendingEmail.reset();
}

QCoro::Task<> UserModel::signInWithPIN(Callback onOk, QString pin, Callback onFail, QString storedHash) {
    if (getPinHash(pin) != storedHash) {
        onFail();
        co_return;
    }
    const User &member = user();
    if (!PinSessionHelper::isAlwaysAskEnabled(member.userSettings))
        co_await PinSessionHelper::markSessionActive(member.userId);
    linkPendingEmail();
    onOk();
}

QCoro::Task<> UserModel::setPIN(QString pin, Callback onError, Callback onOk) {
    isLoading_ = true;
    try {
        const QString userId = user().userId;
        co_await PinSessionHelper::clearSession(userId);
        updateUserData({{UserKeys::kPin, getPinHash(pin)}}, userId);
        isLoading_ = false;
        notifyListeners();
        qDebug().noquote() << "setPIN() -> success";
        linkPendingEmail();
    } catch (const std::exception &error) {
        unawaited(CrashReporter::instance().recordError(
            QString::fromUtf8(error.what()), QString::fromLatin1(Q_FUNC_INFO), QStringLiteral("set_pin")));
        isLoading_ = false;
        notifyListeners();
        qDebug().noquote() << "setPIN() -> error";
        onError();
        co_return;
    }
    onOk();
}
