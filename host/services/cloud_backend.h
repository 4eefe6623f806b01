#pragma once

#include "backend/crash_reports.h"
#include "backend/document_store.h"
#include "backend/object_store.h"
#include "engine/event_channel.h"
#include "host/services/cloud_location.h"
#include "host/services/document_readers.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

// The backend this process opened at the cloud app's start, shared by the cloud services. Writes and live
// watches go through the main thread's document store; one-shot reads go to reader threads, each with a store
// of its own. A timer on the main thread drives the live watches, so that changes made by other processes
// reach them too.
class CloudBackend {
public:
    static CloudBackend &instance();

    // Opens the document and object stores and the crash reports in the location's folder or on its
    // server. Throws StoreError when they cannot be opened and ServiceFailure when another location is
    // already open.
    void open(const CloudLocation &location);
    // Back to not started; live watches end silently, reads under way are waited for (a bounded time) and
    // never answer.
    void close();

    // Each throws ServiceFailure("not-initialised") before open().
    const CloudLocation &location() const;
    vemora::backend::DocumentStore &documents() const;
    // One-shot reads: counts apart, since one reads a whole index and takes long over a large collection,
    // so that documents and pages never wait behind it.
    DocumentReaders &reads() const;
    DocumentReaders &counts() const;
    vemora::backend::ObjectStore &objects() const;
    vemora::backend::CrashReports &crashReports() const;
    // Tells `sink` whether the cloud can be reached, at once and after every change (noticed by the
    // live watches' polling), until it cancels; also before open().
    void watchReachability(engine::EventSink sink);

private:
    CloudBackend() = default;
    void requireOpen() const;
    void schedulePoll();
    void poll();
    void tellReachability();

    CloudLocation m_location;
    std::unique_ptr<vemora::backend::DocumentStore> m_documents;
    std::unique_ptr<vemora::backend::ObjectStore> m_objects;
    std::unique_ptr<vemora::backend::CrashReports> m_crashReports;
    std::unique_ptr<DocumentReaders> m_reads;
    std::unique_ptr<DocumentReaders> m_counts;
    // Parented to the application so that it never outlives the event loop's thread data.
    QPointer<QTimer> m_pollTimer;
    bool m_pollScheduled = false;
    bool m_reachable = true;
    std::vector<engine::EventSink> m_reachabilitySinks;
};
