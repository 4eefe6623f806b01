#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QWidget;

// Checks a complete code: nothing when it is accepted, otherwise a message; an empty message keeps the
// digits on the keypad.
using OtpValidateCode = std::function<QCoro::Task<std::optional<QString>>(QString code)>;
// Runs once a code has been accepted, with the keypad as the context.
using OtpCodeAccepted = std::function<void(QWidget *context)>;

// What the keypad holds: six slots filled from the first onwards, and whether a code is being checked.
class OtpScreenState : public QObject {
    Q_OBJECT
public:
    static constexpr int kOtpLength = 6;
    // Empty, or one digit 0 to 9.
    using OtpSlot = std::optional<int>;
    using OtpValues = std::array<OtpSlot, kOtpLength>;

    // `context` is the keypad; it owns this state.
    OtpScreenState(QWidget *context, OtpValidateCode validateCode, OtpCodeAccepted onCodeAccepted);

    const OtpValues &otpValues() const { return m_otpValues; }
    std::optional<int> currentDigit() const { return m_currentDigit; }
    bool isChecking() const { return m_isChecking; }

    // A digit key: fills the first empty slot; the sixth starts the check.
    void _setCurrentDigit(int digit);
    // The backspace key: empties the last filled slot.
    void deleteLastDigit();
    void clearOtp();

signals:
    void changed();

private:
    QCoro::Task<> check(QString code);

    QWidget *m_context;
    OtpValidateCode m_validateCode;
    OtpCodeAccepted m_onCodeAccepted;
    OtpValues m_otpValues;
    std::optional<int> m_currentDigit;
    bool m_isChecking = false;
};
