#include "app/screens/otp_screen/otp_screen_state.h"

#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

#include <algorithm>

using vemora::toolkit::guardThis;

OtpScreenState::OtpScreenState(QWidget *context, OtpValidateCode validateCode, OtpCodeAccepted onCodeAccepted)
    : QObject(context)
    , m_context(context)
    , m_validateCode(std::move(validateCode))
    , m_onCodeAccepted(std::move(onCodeAccepted)) {}

void OtpScreenState::_setCurrentDigit(int digit) {
    // While a code is checked the six digits are the ones being checked: no key may change them.
    if (m_isChecking)
        return;
    m_currentDigit = digit;
    const auto empty = std::find(m_otpValues.begin(), m_otpValues.end(), std::nullopt);
    if (empty == m_otpValues.end())
        return;
    *empty = digit;
    const bool complete = empty + 1 == m_otpValues.end();
    if (!complete) {
        emit changed();
        return;
    }
    m_isChecking = true;
    emit changed();
    QString code;
    for (const OtpSlot &slot : m_otpValues)
        code += QString::number(*slot);
    vemora::toolkit::unawaited(check(code));
}

void OtpScreenState::deleteLastDigit() {
    if (m_isChecking)
        return;
    const auto filled = std::find_if(m_otpValues.rbegin(), m_otpValues.rend(),
                                     [](const OtpSlot &slot) { return slot.has_value(); });
    if (filled == m_otpValues.rend())
        return;
    filled->reset();
    emit changed();
}

void OtpScreenState::clearOtp() {
    m_otpValues = {};
    emit changed();
}

QCoro::Task<> OtpScreenState::check(QString code) {
    co_await guardThis(this);
    // The keypad may close while the code is checked; then nothing here is touched any more.
    QPointer<OtpScreenState> alive(this);
    std::optional<QString> result;
    try {
        QCoro::Task<std::optional<QString>> validation = m_validateCode(code);
        result = co_await std::move(validation);
    } catch (...) {
        // A failed check must not leave the keypad spinning and locked; the failure itself goes on to
        // the uncaught-error hook, and the owner tells the member.
        if (alive) {
            m_isChecking = false;
            clearOtp();
        }
        throw;
    }
    if (!alive)
        co_return;
    m_isChecking = false;
    if (!result) {
        m_onCodeAccepted(m_context);
        if (alive)
            clearOtp();
    } else if (!result->isEmpty()) {
        qDebug().noquote() << "otp msg: " + *result;
        clearOtp();
    } else {
        emit changed();
    }
}
