#pragma once

#include "backend/document_store.h"
#include "engine/event_channel.h"
#include "host/services/cloud_location.h"
#include "host/services/document_readers.h"
#include "host/services/document_watcher.h"
#include "host/services/store_writer.h"
#include "host/services/write_gate.h"

#include <QString>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The backend this process opened at the cloud app's start, shared by the cloud services. The main thread
// does no store work: it hands each call to a thread with a store of its own and hands on the answer.
// - The writer thread ("store writer") owns the stores written to: documents, objects, crash reports.
//   Writes, object reads and crash reports run there one at a time, in the order asked.
// - The watcher thread ("document watcher") owns the store of the live queries: their registration, the
//   polling for changes (every 10 ms and at once after this process's writes), the reading again of their
//   results and a server's reconnection and notifications. It tells of reachability changes.
// - The reader threads ("document reader") each own a store for one-shot reads, counts apart.
// A read, count or live query started after a write was started is held on the main thread (the write
// gate) until that write answered, so that it sees it.
class CloudBackend {
public:
    static CloudBackend &instance();

    // Opens the document and object stores and the crash reports in the location's folder or on its
    // server. Throws StoreError when they cannot be opened and ServiceFailure when another location is
    // already open.
    void open(const CloudLocation &location);
    // Back to not started; live watches end silently, reads under way are waited for (a bounded time) and
    // never answer. The writes already asked for are finished first, for at most 15 s; one that fails then
    // or is not done by then is recorded in the crash reports.
    void close();

    // Each throws ServiceFailure("not-initialised") before open().
    const CloudLocation &location() const;
    // One-shot reads: counts apart, since one reads a whole index and takes long over a large collection,
    // so that documents and pages never wait behind it.
    DocumentReaders &reads() const;
    DocumentReaders &counts() const;
    StoreWriter &writer() const;
    DocumentWatcher &watcher() const;
    WriteGate &gate();
    // The start of every object's download address.
    const std::string &storageAddress() const;

    bool isOpen() const { return m_writer != nullptr; }
    // As last told by the watcher thread; true before open().
    bool reachable() const { return m_reachable; }
    // Tells `sink` whether the cloud can be reached, at once and after every change (noticed by the
    // live watches' polling), until it cancels; also before open().
    void watchReachability(engine::EventSink sink);

private:
    CloudBackend() = default;
    void requireOpen() const;
    void setReachable(bool reachable, std::chrono::steady_clock::time_point since);
    // The event that tells the App.
    QVariantMap reachability() const;

    CloudLocation m_location;
    std::string m_storageAddress;
    std::unique_ptr<DocumentReaders> m_reads;
    std::unique_ptr<DocumentReaders> m_counts;
    std::unique_ptr<DocumentWatcher> m_watcher;
    std::unique_ptr<StoreWriter> m_writer;
    WriteGate m_gate;
    bool m_reachable = true;
    std::chrono::steady_clock::time_point m_unreachableSince;
    std::vector<engine::EventSink> m_reachabilitySinks;
};

// A document store of its own at `location`, as each thread of the backend has. In a folder, only the
// program's first store may make the folder and its database; the others open what is there.
std::unique_ptr<vemora::backend::DocumentStore>
openDocuments(const CloudLocation &location,
              vemora::backend::FolderOpening opening = vemora::backend::FolderOpening::ExistingOnly);
