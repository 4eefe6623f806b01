#pragma once

#include "app/toolkit/core/async.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

// Where the member's messages leave from: once send is pressed, a message's writes run to their end even
// when the chat that sent it closes before the store answers. The root view holds one for its whole tree
// and shows what `failedUnseen` says on whatever screen is there.
class Outbox : public QObject {
    Q_OBJECT
public:
    // What a send that ended after its chat closed says in a red bar, given its outcome (none when it
    // threw); empty when there is nothing to say.
    template <typename Outcome> using LateNotice = std::function<QString(const std::optional<Outcome> &)>;

    // Runs `sending` to its end and answers its outcome, or passes on its failure, while `chat` is open.
    // Once `chat` has closed it throws ContextClosed instead, as `within` does, and the member hears of
    // the send through `lateNotice`.
    template <typename Outcome>
    QCoro::Task<Outcome> send(QObject *chat, QCoro::Task<Outcome> sending, LateNotice<Outcome> lateNotice) {
        const QPointer<QObject> open(chat);
        const QPointer<Outbox> self(this);
        std::optional<Outcome> outcome;
        std::exception_ptr failure;
        try {
            outcome.emplace(co_await std::move(sending));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!open) {
            const QString notice = lateNotice(outcome);
            if (self && !notice.isEmpty())
                emit self->failedUnseen(notice);
            throw vemora::toolkit::ContextClosed();
        }
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*outcome);
    }

signals:
    // A send failed after its chat closed; `text` says so.
    void failedUnseen(const QString &text);
};
