#pragma once

#include "backend/document_store.h"
#include "engine/event_channel.h"

#include <QPointer>
#include <QString>
#include <QThread>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>

// The live queries of this process, on a thread of their own with its own store: registering them, the
// polling for changes, the reading again of their results, the reconnecting to a server and its
// notifications all run there, so that none of it holds up the main thread. The main thread only hands
// on what they send to the listeners' sinks.
class DocumentWatcher {
    struct Shared;

public:
    // What a live query sends its listener, from the watcher's thread. Each event reaches the listener's
    // sink on the main thread, in the order sent, unless the listener cancelled first; an error ends the
    // listening.
    class Events {
    public:
        void success(QVariant event) const;
        void error(QString code, QString message) const;

    private:
        friend class DocumentWatcher;
        Events(std::shared_ptr<Shared> shared, quint64 sinkId)
            : m_shared(std::move(shared))
            , m_sinkId(sinkId) {}

        std::shared_ptr<Shared> m_shared;
        quint64 m_sinkId;
    };

    // Starts a live query on the watcher's store; runs on the watcher's thread.
    using Subscribe = std::function<vemora::backend::WatchHandle(vemora::backend::DocumentStore &store,
                                                                 const Events &events)>;
    // Told on the main thread whenever the store finds the cloud unreachable, or reachable again; `since`
    // is when the work that found it unreachable began (the server has not answered since).
    using ReachabilityListener =
        std::function<void(bool reachable, std::chrono::steady_clock::time_point since)>;

    DocumentWatcher(std::unique_ptr<vemora::backend::DocumentStore> store,
                    ReachabilityListener onReachability);
    // The live queries end silently; waits a bounded time for the thread (a reconnection may be under way).
    ~DocumentWatcher();
    DocumentWatcher(const DocumentWatcher &) = delete;
    DocumentWatcher &operator=(const DocumentWatcher &) = delete;

    // On the main thread. A sink that cancelled before is not listened to.
    void listen(engine::EventSink sink, Subscribe subscribe);
    // On the main thread: nothing reaches the sink after this.
    void cancel(quint64 sinkId);
    // Asks the watcher's thread to poll at once; callable from any thread, and a no-op once the watcher
    // ended.
    std::function<void()> pollNow() const;

private:
    std::shared_ptr<Shared> m_shared;
    // Null once it ended and was deleted.
    QPointer<QThread> m_thread;
};
