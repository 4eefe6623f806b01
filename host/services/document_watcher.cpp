#include "host/services/document_watcher.h"

#include "host/services/post_back.h"
#include "host/services/service_failure.h"
#include "host/services/unusable_store.h"

#include <QDeadlineTimer>
#include <QDebug>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace be = vemora::backend;

namespace {

// Often enough that a change from another process reaches a live query well within 50 ms; a poll that
// finds nothing costs one look at the database file's change counter, or at the notifications the
// server connection has received.
constexpr std::chrono::milliseconds kPollInterval{10};
// Long enough for a poll that is not stuck; one in a reconnection to a server that does not answer is left
// to end on its own.
constexpr int kClosingWaitMs = 3000;

using Watches = std::map<quint64, be::WatchHandle>;
using Task = std::function<void(be::DocumentStore &store, Watches &watches)>;

} // namespace

struct DocumentWatcher::Shared {
    // On the main thread.
    PostBack toMain;
    std::map<quint64, engine::EventSink> sinks;
    ReachabilityListener onReachability;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool pollAsked = false;
    bool closed = false;
    // Handed to the thread as it starts.
    std::unique_ptr<be::DocumentStore> store;

    void enqueue(Task task) {
        {
            const std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        }
        wake.notify_one();
    }

    // The watcher thread's life: the tasks from the main thread, then a poll, every kPollInterval or at
    // once when asked.
    static void serve(const std::shared_ptr<Shared> &self) {
        const std::unique_ptr<be::DocumentStore> store = std::move(self->store);
        Watches watches;
        bool reachable = true;
        while (true) {
            std::deque<Task> due;
            {
                std::unique_lock lock(self->mutex);
                self->wake.wait_for(lock, kPollInterval,
                                    [&] { return self->closed || self->pollAsked || !self->tasks.empty(); });
                if (self->closed)
                    break;
                due.swap(self->tasks);
                self->pollAsked = false;
            }
            const auto began = std::chrono::steady_clock::now();
            for (const Task &task : due)
                task(*store, watches);
            try {
                store->pollChanges();
            } catch (const std::exception &error) {
                stopIfTheStoreIsUnusable(error); // a cloud folder or database file gone stops the program
                qDebug().noquote() << "Live queries could not be brought up to date:" << error.what();
            }
            if (store->reachable() != reachable) {
                reachable = !reachable;
                self->toMain.post([self, reachable, began] { self->onReachability(reachable, began); });
            }
        }
        watches.clear(); // before the store they watch
    }
};

void DocumentWatcher::Events::success(QVariant event) const {
    m_shared->toMain.post([shared = m_shared, id = m_sinkId, event = std::move(event)] {
        if (const auto sink = shared->sinks.find(id); sink != shared->sinks.end())
            sink->second.success(event);
    });
}

void DocumentWatcher::Events::error(QString code, QString message) const {
    m_shared->toMain.post(
        [shared = m_shared, id = m_sinkId, code = std::move(code), message = std::move(message)] {
            const auto found = shared->sinks.find(id);
            if (found == shared->sinks.end())
                return;
            const engine::EventSink sink = found->second;
            shared->sinks.erase(found);
            sink.error(code, message);
        });
}

DocumentWatcher::DocumentWatcher(std::unique_ptr<be::DocumentStore> store,
                                 ReachabilityListener onReachability)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->onReachability = std::move(onReachability);
    m_shared->store = std::move(store);
    m_thread = QThread::create([shared = m_shared] { Shared::serve(shared); });
    m_thread->setObjectName(QStringLiteral("document watcher"));
    // Deleted once it ended, also when the closing could not wait for it.
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

DocumentWatcher::~DocumentWatcher() {
    m_shared->toMain.close();
    m_shared->sinks.clear();
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->closed = true;
    }
    m_shared->wake.notify_one();
    if (m_thread && !m_thread->wait(QDeadlineTimer(kClosingWaitMs)))
        qDebug().noquote() << "The live queries were still being polled when the backend closed";
}

void DocumentWatcher::listen(engine::EventSink sink, Subscribe subscribe) {
    if (sink.isCancelled())
        return;
    const quint64 id = sink.id();
    m_shared->sinks.insert_or_assign(id, std::move(sink));
    m_shared->enqueue([events = Events(m_shared, id),
                       subscribe = std::move(subscribe)](be::DocumentStore &store, Watches &watches) {
        try {
            watches.insert_or_assign(events.m_sinkId, subscribe(store, events));
        } catch (...) {
            const ServiceError error = currentServiceError();
            events.error(error.code, error.message);
        }
    });
}

void DocumentWatcher::cancel(quint64 sinkId) {
    m_shared->sinks.erase(sinkId);
    m_shared->enqueue([sinkId](be::DocumentStore &, Watches &watches) { watches.erase(sinkId); });
}

std::function<void()> DocumentWatcher::pollNow() const {
    return [weak = std::weak_ptr<Shared>(m_shared)] {
        if (const std::shared_ptr<Shared> shared = weak.lock()) {
            {
                const std::lock_guard lock(shared->mutex);
                shared->pollAsked = true;
            }
            shared->wake.notify_one();
        }
    };
}
