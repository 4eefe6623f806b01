#include "host/services/cloud_backend.h"

#include "backend/folder_object_store.h"
#include "backend/postgres/pg_crash_reports.h"
#include "backend/postgres/pg_object_store.h"
#include "common/cloud_protocol.h"
#include "host/services/service_failure.h"
#include "host/services/unusable_store.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Often enough that a change from another process reaches a live query well within 50 ms; a poll that
// finds nothing costs one look at the database file's change counter, or at the notifications the
// server connection has received.
constexpr int kPollIntervalMs = 10;
// Two, so that the documents of a page's cells are read side by side.
constexpr int kReadThreads = 2;
constexpr int kCountThreads = 1;

// The one place that tells a folder from a server.
struct Stores {
    std::unique_ptr<vemora::backend::DocumentStore> documents;
    std::unique_ptr<vemora::backend::ObjectStore> objects;
    std::unique_ptr<vemora::backend::CrashReports> crashReports;
};

// Also the store of each reader thread, opened on that thread.
std::unique_ptr<vemora::backend::DocumentStore> openDocuments(const CloudLocation &location) {
    if (location.server)
        return std::make_unique<vemora::backend::DocumentStore>(*location.server);
    return std::make_unique<vemora::backend::DocumentStore>(
        std::filesystem::path(location.folder.toStdString()));
}

Stores openStores(const CloudLocation &location) {
    using namespace vemora::backend;
    if (location.server) {
        const ServerAddress &server = *location.server;
        return {openDocuments(location), std::make_unique<ServerObjectStore>(server),
                std::make_unique<ServerCrashReports>(server)};
    }
    const std::filesystem::path folder(location.folder.toStdString());
    return {openDocuments(location), std::make_unique<FolderObjectStore>(folder / "storage"),
            std::make_unique<FolderCrashReports>(folder / "crash-reports.jsonl")};
}

} // namespace

CloudBackend &CloudBackend::instance() {
    static CloudBackend backend;
    return backend;
}

void CloudBackend::open(const CloudLocation &location) {
    if (m_documents) {
        if (location == m_location)
            return;
        throw ServiceFailure(
            QStringLiteral("failed-precondition"),
            QStringLiteral("The cloud app is already initialised with %1").arg(m_location.describe()));
    }
    Stores stores = openStores(location);
    m_documents = std::move(stores.documents);
    m_objects = std::move(stores.objects);
    m_crashReports = std::move(stores.crashReports);
    const auto openReader = [location] { return openDocuments(location); };
    m_reads = std::make_unique<DocumentReaders>(openReader, kReadThreads);
    m_counts = std::make_unique<DocumentReaders>(openReader, kCountThreads);
    m_location = location;
    m_documents->setWakeUp([this] { schedulePoll(); });
    m_pollTimer = new QTimer(QCoreApplication::instance());
    QObject::connect(m_pollTimer, &QTimer::timeout, m_pollTimer, [this] { poll(); });
    m_pollTimer->start(kPollIntervalMs);
}

void CloudBackend::close() {
    delete m_pollTimer;
    m_pollScheduled = false;
    m_reads.reset();
    m_counts.reset();
    m_crashReports.reset();
    m_objects.reset();
    m_documents.reset();
    m_location = {};
    if (!std::exchange(m_reachable, true))
        tellReachability();
}

void CloudBackend::requireOpen() const {
    if (!m_documents)
        throw ServiceFailure(
            QString::fromLatin1(vemora::cloud::kNotInitialisedCode),
            QStringLiteral("The cloud app is not initialised: initializeApp must complete before this call"));
}

const CloudLocation &CloudBackend::location() const {
    requireOpen();
    return m_location;
}

vemora::backend::DocumentStore &CloudBackend::documents() const {
    requireOpen();
    return *m_documents;
}

DocumentReaders &CloudBackend::reads() const {
    requireOpen();
    return *m_reads;
}

DocumentReaders &CloudBackend::counts() const {
    requireOpen();
    return *m_counts;
}

vemora::backend::ObjectStore &CloudBackend::objects() const {
    requireOpen();
    return *m_objects;
}

vemora::backend::CrashReports &CloudBackend::crashReports() const {
    requireOpen();
    return *m_crashReports;
}

void CloudBackend::schedulePoll() {
    if (m_pollScheduled || !m_pollTimer)
        return;
    m_pollScheduled = true;
    QTimer::singleShot(0, m_pollTimer, [this] {
        m_pollScheduled = false;
        poll();
    });
}

void CloudBackend::poll() {
    try {
        m_documents->pollChanges();
    } catch (const std::exception &error) {
        stopIfTheStoreIsUnusable(error); // a cloud folder or database file gone stops the program
        qDebug().noquote() << "Live queries could not be brought up to date:" << error.what();
    }
    if (m_documents->reachable() != m_reachable) {
        m_reachable = !m_reachable;
        tellReachability();
    }
}

void CloudBackend::watchReachability(engine::EventSink sink) {
    sink.success(m_reachable);
    m_reachabilitySinks.push_back(std::move(sink));
}

void CloudBackend::tellReachability() {
    std::erase_if(m_reachabilitySinks, [](const engine::EventSink &sink) { return sink.isCancelled(); });
    for (const engine::EventSink &sink : m_reachabilitySinks)
        sink.success(m_reachable);
}
