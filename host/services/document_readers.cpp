#include "host/services/document_readers.h"

#include "host/services/service_failure.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace be = vemora::backend;

namespace {

// Long enough for any read that is not stuck (a count over a million documents takes a tenth of that);
// a read that is stuck is left to end on its own rather than hold the closing up.
constexpr int kClosingWaitMs = 5000;

struct PendingRead {
    DocumentReaders::Read read;
    engine::MethodResult result;
};

} // namespace

// Shared with the threads, which may outlive the readers when a read is stuck.
struct DocumentReaders::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<PendingRead> pending;
    bool closed = false;
    // Lives on the readers' thread; answers are posted to it. Touched only under the mutex while open.
    QObject *answers = nullptr;

    // The next read, or none once closed.
    std::optional<PendingRead> next() {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return closed || !pending.empty(); });
        if (closed)
            return std::nullopt;
        PendingRead read = std::move(pending.front());
        pending.pop_front();
        return read;
    }

    void answer(engine::MethodResult result, ServiceOutcome outcome) {
        const std::lock_guard lock(mutex);
        if (closed)
            return;
        QMetaObject::invokeMethod(
            answers, [result = std::move(result), outcome = std::move(outcome)] { outcome.answer(result); },
            Qt::QueuedConnection);
    }

    // A reader thread's life: its store, opened at its first read, and the reads until the closing.
    void serve(const StoreOpener &openStore) {
        std::unique_ptr<be::DocumentStore> store;
        while (std::optional<PendingRead> read = next()) {
            ServiceOutcome outcome = outcomeOf([&] {
                if (!store)
                    store = openStore();
                return read->read(*store);
            });
            answer(std::move(read->result), std::move(outcome));
        }
    }
};

DocumentReaders::DocumentReaders(StoreOpener openStore, int threads)
    : m_queue(std::make_shared<Queue>()) {
    m_queue->answers = new QObject;
    for (int i = 0; i < threads; ++i) {
        QThread *thread = QThread::create([queue = m_queue, openStore] { queue->serve(openStore); });
        thread->setObjectName(QStringLiteral("document reader"));
        // Deleted once it ended, also when the closing could not wait for it.
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
        m_threads.push_back(thread);
    }
}

DocumentReaders::~DocumentReaders() {
    std::deque<PendingRead> dropped;
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->closed = true;
        dropped.swap(m_queue->pending);
    }
    m_queue->wake.notify_all();
    const QDeadlineTimer deadline(kClosingWaitMs);
    for (QThread *thread : m_threads)
        if (!thread->wait(deadline))
            qDebug().noquote() << "A read of the document database was still running when the backend closed";
    // Answers already posted go with it.
    delete m_queue->answers;
}

void DocumentReaders::run(Read read, engine::MethodResult result) {
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->pending.push_back({std::move(read), std::move(result)});
    }
    m_queue->wake.notify_one();
}
