#pragma once

#include "backend/document_store.h"
#include "engine/method_channel.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QThread;

// One-shot reads of the document database on a few threads of their own, so that a long count or query
// never holds up the main thread. Each thread opens its own store on the same database (a store is used
// only on the thread that opened it); with WAL they read beside the writer thread, and a read asked after
// a write answered sees that write. Answers come back on the thread that made the readers.
class DocumentReaders {
public:
    using Read = std::function<QVariant(const vemora::backend::DocumentStore &store)>;
    using StoreOpener = std::function<std::unique_ptr<vemora::backend::DocumentStore>()>;

    // `openStore` runs on each reader thread at its first read, and again at the next read after it failed.
    DocumentReaders(StoreOpener openStore, int threads);
    // Waits a bounded time for the reads under way; reads not yet started never run, and no read answers
    // after this.
    ~DocumentReaders();
    DocumentReaders(const DocumentReaders &) = delete;
    DocumentReaders &operator=(const DocumentReaders &) = delete;

    // Runs `read` on the free thread that went idle last and answers `result`, on this thread, with the value
    // it gives or the error it throws.
    void run(Read read, engine::MethodResult result);

private:
    struct Queue;

    std::shared_ptr<Queue> m_queue;
    std::vector<QThread *> m_threads;
};
