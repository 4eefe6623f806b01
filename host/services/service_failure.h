#pragma once

#include "engine/method_channel.h"

#include <QString>
#include <QVariant>

#include <stdexcept>

// A refusal of a cloud service itself (rather than of the backend), with the code the caller sees.
class ServiceFailure : public std::runtime_error {
public:
    ServiceFailure(QString code, const QString &message)
        : std::runtime_error(message.toStdString())
        , m_code(std::move(code)) {}

    const QString &code() const { return m_code; }

private:
    QString m_code;
};

struct ServiceError {
    QString code;
    QString message;
};

// The code and message of the exception being handled; call only inside a catch block.
ServiceError currentServiceError();

// Answers the call with what `work` gives, or with the error it throws.
template <typename Work> void answerWith(const engine::MethodResult &result, Work &&work) {
    QVariant value;
    try {
        value = work();
    } catch (...) {
        const ServiceError error = currentServiceError();
        result.error(error.code, error.message);
        return;
    }
    result.success(std::move(value));
}
