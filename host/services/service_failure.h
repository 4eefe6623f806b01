#pragma once

#include "engine/method_channel.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <utility>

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

// What a piece of work gave: its value, or the error it threw. Made on any thread; answered on the thread
// of the call.
struct ServiceOutcome {
    QVariant value;
    std::optional<ServiceError> error;

    void answer(const engine::MethodResult &result) const {
        if (error)
            result.error(error->code, error->message);
        else
            result.success(value);
    }
};

template <typename Work> ServiceOutcome outcomeOf(Work &&work) {
    try {
        return {work(), std::nullopt};
    } catch (...) {
        return {{}, currentServiceError()};
    }
}

// Answers the call with what `work` gives, or with the error it throws.
template <typename Work> void answerWith(const engine::MethodResult &result, Work &&work) {
    outcomeOf(std::forward<Work>(work)).answer(result);
}
