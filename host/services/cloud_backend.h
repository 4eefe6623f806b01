#pragma once

#include "backend/crash_reports.h"
#include "backend/document_store.h"
#include "backend/object_store.h"
#include "host/services/cloud_location.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

// The backend this process opened at the cloud app's start, shared by the cloud services. A timer on
// the main thread drives the document store's live watches, so that changes made by other processes
// reach them too.
class CloudBackend {
public:
    static CloudBackend &instance();

    // Opens the document and object stores and the crash reports in the location's folder or on its
    // server. Throws StoreError when they cannot be opened and ServiceFailure when another location is
    // already open.
    void open(const CloudLocation &location);
    // Back to not started; live watches end silently.
    void close();

    // Each throws ServiceFailure("not-initialised") before open().
    const CloudLocation &location() const;
    vemora::backend::DocumentStore &documents() const;
    vemora::backend::ObjectStore &objects() const;
    vemora::backend::CrashReports &crashReports() const;

private:
    CloudBackend() = default;
    void requireOpen() const;
    void schedulePoll();
    void poll();

    CloudLocation m_location;
    std::unique_ptr<vemora::backend::DocumentStore> m_documents;
    std::unique_ptr<vemora::backend::ObjectStore> m_objects;
    std::unique_ptr<vemora::backend::CrashReports> m_crashReports;
    // Parented to the application so that it never outlives the event loop's thread data.
    QPointer<QTimer> m_pollTimer;
    bool m_pollScheduled = false;
};
