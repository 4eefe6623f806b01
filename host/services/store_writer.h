#pragma once

#include "backend/crash_reports.h"
#include "backend/document_store.h"
#include "backend/object_store.h"
#include "host/services/post_back.h"
#include "host/services/service_failure.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <functional>
#include <memory>

// The stores that this process writes through: handed to the writer's thread once opened, and used there
// alone.
struct WrittenStores {
    std::unique_ptr<vemora::backend::DocumentStore> documents;
    std::unique_ptr<vemora::backend::ObjectStore> objects;
    std::unique_ptr<vemora::backend::CrashReports> crashReports;
};

// The writes of this process, on a thread of their own so that a write held up by the store (a lock, a
// build of an index, a server that stopped answering) never holds up the thread that asks for it. They
// reach the stores one at a time in the order they were asked for; each answer comes back on the thread
// that made the writer, in the same order.
class StoreWriter {
public:
    using Work = std::function<QVariant(WrittenStores &stores)>;
    using Answer = std::function<void(const ServiceOutcome &outcome)>;

    explicit StoreWriter(WrittenStores stores);
    // Drops the writes not yet started when finish() was not called; waits a bounded time for one under
    // way.
    ~StoreWriter();
    StoreWriter(const StoreWriter &) = delete;
    StoreWriter &operator=(const StoreWriter &) = delete;

    // `what` names the write in a crash report should it fail while the program closes.
    void run(QString what, Work work, Answer answer);
    // Closing: no answer is given any more; the writes asked for are finished until `deadline`, each that
    // fails recorded in the crash reports. Gives what was still not done at the deadline.
    QStringList finish(QDeadlineTimer deadline);

private:
    struct Queue;

    std::shared_ptr<Queue> m_queue;
    // Null once it ended and was deleted.
    QPointer<QThread> m_thread;
};
