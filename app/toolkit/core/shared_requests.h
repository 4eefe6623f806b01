#pragma once

#include "app/toolkit/core/wakeup.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vemora::toolkit {

// Runs at most one request per key at a time: whoever asks for a key already being fetched awaits that
// same fetch and gets its value or its failure.
template <typename T> class SharedRequests {
public:
    using Start = std::function<QCoro::Task<T>()>;

    QCoro::Task<T> run(QString key, Start start) {
        std::shared_ptr<Flight> flight = m_flights->value(key);
        if (!flight) {
            flight = std::make_shared<Flight>();
            m_flights->insert(key, flight);
            fly(m_flights, key, flight, start());
        }
        co_await flight->landed;
        if (flight->error)
            std::rethrow_exception(flight->error);
        // A copy: QCoro 0.8 moves from an lvalue given to co_return, and others share this value.
        co_return T(*flight->value);
    }

    int inFlight() const { return int(m_flights->size()); }

private:
    struct Flight {
        std::optional<T> value;
        std::exception_ptr error;
        Wakeup landed;
    };
    using Flights = QHash<QString, std::shared_ptr<Flight>>;

    static QCoro::Task<> fly(std::shared_ptr<Flights> flights, QString key, std::shared_ptr<Flight> flight,
                             QCoro::Task<T> work) {
        try {
            flight->value.emplace(co_await std::move(work));
        } catch (...) {
            flight->error = std::current_exception();
        }
        if (flights->value(key) == flight)
            flights->remove(key);
        flight->landed.fire();
    }

    std::shared_ptr<Flights> m_flights = std::make_shared<Flights>();
};

} // namespace vemora::toolkit
