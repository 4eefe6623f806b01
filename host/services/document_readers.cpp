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
#include <vector>

namespace be = vemora::backend;

namespace {

// Long enough for any read that is not stuck (a count over a million documents takes a tenth of that);
// a read that is stuck is left to end on its own rather than hold the closing up.
constexpr int kClosingWaitMs = 5000;

struct PendingRead {
    DocumentReaders::Read read;
    engine::MethodResult result;
};

struct FinishedRead {
    engine::MethodResult result;
    ServiceOutcome outcome;
};

} // namespace

// Shared with the threads, which may outlive the readers when a read is stuck.
struct DocumentReaders::Queue {
    // A thread's own wake-up, so that a read goes to the thread that went idle last: its store's pages and
    // its core's caches are still warm, where those of the thread idle longest have gone cold.
    struct Reader {
        std::condition_variable wake;
        bool waiting = false; // in `idle`
    };

    std::mutex mutex;
    std::deque<Reader> readers;
    // The idle threads, the one idle last at the back.
    std::vector<Reader *> idle;
    std::deque<PendingRead> pending;
    // Answered reads not yet handed to their callers; the first of a batch wakes the readers' thread once.
    std::vector<FinishedRead> finished;
    bool closed = false;
    // Guards `answers` only, apart from `mutex`: a reader that is put to sleep while it wakes the readers'
    // thread then holds up no new read and no delivery.
    std::mutex posting;
    // Lives on the readers' thread; the wake-ups are posted to it. Null once closed.
    QObject *answers = nullptr;

    // Under the mutex.
    void rest(Reader &self) {
        if (!std::exchange(self.waiting, true))
            idle.push_back(&self);
    }

    // The next read for `self`, or none once closed. A thread called for a read that another thread took
    // first goes back to waiting; one that takes a read while listed idle leaves the list.
    std::optional<PendingRead> next(Reader &self) {
        std::unique_lock lock(mutex);
        while (!closed && pending.empty()) {
            rest(self);
            self.wake.wait(lock, [&] { return closed || !self.waiting; });
        }
        if (closed)
            return std::nullopt;
        if (std::exchange(self.waiting, false))
            std::erase(idle, &self);
        PendingRead read = std::move(pending.front());
        pending.pop_front();
        return read;
    }

    // Lists `self` idle before the caller can hear of the answer, so that the caller's next read comes back
    // to it.
    void answer(Reader &self, FinishedRead read) {
        {
            const std::lock_guard lock(mutex);
            if (closed)
                return;
            if (pending.empty())
                rest(self);
            finished.push_back(std::move(read));
            if (finished.size() > 1)
                return; // the wake-up of this batch is already on its way
        }
        const std::lock_guard lock(posting);
        if (answers)
            QMetaObject::invokeMethod(
                answers, [this] { deliver(); }, Qt::QueuedConnection);
    }

    // On the readers' thread: answers every read finished so far, in the order they finished.
    void deliver() {
        std::vector<FinishedRead> batch;
        {
            const std::lock_guard lock(mutex);
            batch.swap(finished);
        }
        for (const FinishedRead &read : batch)
            read.outcome.answer(read.result);
    }

    // A reader thread's life: its store, opened at its first read, and the reads until the closing.
    void serve(Reader &self, const StoreOpener &openStore) {
        std::unique_ptr<be::DocumentStore> store;
        while (std::optional<PendingRead> read = next(self)) {
            ServiceOutcome outcome = outcomeOf([&] {
                if (!store)
                    store = openStore();
                return read->read(*store);
            });
            answer(self, {std::move(read->result), std::move(outcome)});
        }
    }
};

DocumentReaders::DocumentReaders(StoreOpener openStore, int threads)
    : m_queue(std::make_shared<Queue>()) {
    m_queue->answers = new QObject;
    m_queue->readers.resize(static_cast<std::size_t>(threads));
    for (Queue::Reader &reader : m_queue->readers) {
        QThread *thread =
            QThread::create([queue = m_queue, &reader, openStore] { queue->serve(reader, openStore); });
        thread->setObjectName(QStringLiteral("document reader"));
        // Deleted once it ended, also when the closing could not wait for it.
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
        m_threads.push_back(thread);
    }
}

DocumentReaders::~DocumentReaders() {
    std::deque<PendingRead> dropped;
    std::vector<FinishedRead> undelivered;
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->closed = true;
        dropped.swap(m_queue->pending);
        undelivered.swap(m_queue->finished);
    }
    for (Queue::Reader &reader : m_queue->readers)
        reader.wake.notify_one();
    const QDeadlineTimer deadline(kClosingWaitMs);
    for (QThread *thread : m_threads)
        if (!thread->wait(deadline))
            qDebug().noquote() << "A read of the document database was still running when the backend closed";
    // A wake-up already posted goes with it.
    const std::lock_guard lock(m_queue->posting);
    delete std::exchange(m_queue->answers, nullptr);
}

void DocumentReaders::run(Read read, engine::MethodResult result) {
    Queue::Reader *called = nullptr;
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->pending.push_back({std::move(read), std::move(result)});
        if (!m_queue->idle.empty()) {
            called = m_queue->idle.back();
            m_queue->idle.pop_back();
            called->waiting = false;
        }
    }
    // The readers live as long as the queue, so the call may come after the lock.
    if (called)
        called->wake.notify_one();
}
