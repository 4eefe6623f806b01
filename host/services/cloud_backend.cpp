/*
 * Holds the process's one connection to the cloud, which is either a server or a folder. open
 * builds the written stores, two reader pools, a watcher and a writer from one location. close
 * takes them down in order, waits a bounded time for the writes already asked for and reports
 * those left. Most accessors refuse with ServiceFailure until open has succeeded, because the
 * writer's presence marks the backend as open. Reachability changes from the watcher go to each
 * listening sink that has not cancelled.
 */
#include "host/services/cloud_backend.h"

#include "backend/folder_object_store.h"
#include "backend/postgres/pg_crash_reports.h"
#include "backend/postgres/pg_object_store.h"
#include "common/cloud_protocol.h"
#include "host/services/crash_report_line.h"
#include "host/services/service_failure.h"

#include <QDebug>

namespace be = vemora::backend;

namespace {

// Two, so that the documents of a page's cells are read side by side.
constexpr int kReadThreads = 2;
// A separate single thread for counts, apart from the two page readers.
constexpr int kCountThreads = 1;
// How long the closing waits for the writes already asked for: longer than a server's lock wait (10 s),
// so that a write held by a lock is stored or refused, not cut off.
constexpr int kClosingWritesMs = 15000;

// The one place that tells a folder from a server.
std::unique_ptr<be::CrashReports> openCrashReports(const CloudLocation &location) {
    // A server location wins; only without one is the folder used, with the reports kept in
    // crash-reports.jsonl there.
    if (location.server)
        return std::make_unique<be::ServerCrashReports>(*location.server);
    return std::make_unique<be::FolderCrashReports>(std::filesystem::path(location.folder.toStdString()) /
                                                    "crash-reports.jsonl");
}

WrittenStores openWrittenStores(const CloudLocation &location) {
    WrittenStores stores{
        openDocuments(location, be::FolderOpening::CreateWhenMissing), {}, openCrashReports(location)};
    if (location.server)
        stores.objects = std::make_unique<be::ServerObjectStore>(*location.server);
    else
        stores.objects = std::make_unique<be::FolderObjectStore>(
            std::filesystem::path(location.folder.toStdString()) / "storage");
    return stores;
}

// The writes the closing could not wait for, as the writer's own store of crash reports is still in use.
void recordUnfinished(const CloudLocation &location, const QStringList &unfinished) {
    // With nothing left there is no warning and no store is opened.
    if (unfinished.isEmpty())
        return;
    qWarning().noquote() << "The program closed before these writes were done:" << unfinished.join(", ");
    // A separate store of crash reports is opened for this. A failure to report is only logged, so
    // the closing goes on.
    try {
        const std::unique_ptr<be::CrashReports> reports = openCrashReports(location);
        for (const QString &what : unfinished)
            reports->append(CrashReportLine{
                .error = QStringLiteral("The write was not done when the program closed"),
                .reason = QStringLiteral("write_unfinished_at_closing"),
                .information = {
                    what}}.json());
    } catch (const std::exception &error) {
        qWarning().noquote() << "They could not be reported:" << error.what();
    }
}

} // namespace

std::unique_ptr<be::DocumentStore> openDocuments(const CloudLocation &location, be::FolderOpening opening) {
    if (location.server)
        return std::make_unique<be::DocumentStore>(*location.server);
    return std::make_unique<be::DocumentStore>(std::filesystem::path(location.folder.toStdString()), opening);
}

CloudBackend &CloudBackend::instance() {
    static CloudBackend backend;
    return backend;
}

void CloudBackend::open(const CloudLocation &location) {
    // Opening again with an equal location does nothing; a different one is refused with
    // failed-precondition.
    if (m_writer) {
        if (location == m_location)
            return;
        throw ServiceFailure(
            QStringLiteral("failed-precondition"),
            QStringLiteral("The cloud app is already initialised with %1").arg(m_location.describe()));
    }
    // Opened here, so that a cloud that cannot be used fails the start, then handed to their threads.
    WrittenStores written = openWrittenStores(location);
    std::unique_ptr<be::DocumentStore> watched = openDocuments(location);
    // This is read before the writer takes the stores, since written is moved from below.
    m_storageAddress = written.objects->addressPrefix();
    // The pools receive a factory holding a copy of the location, not a store, and open their
    // stores through it.
    const auto openReader = [location] { return openDocuments(location); };
    m_reads = std::make_unique<DocumentReaders>(openReader, kReadThreads);
    m_counts = std::make_unique<DocumentReaders>(openReader, kCountThreads);
    m_watcher = std::make_unique<DocumentWatcher>(
        std::move(watched), [this](bool reachable, auto since) { setReachable(reachable, since); });
    // The written document store is given the watcher's poll trigger, so the watcher has to exist
    // before the writer takes that store.
    written.documents->setWakeUp(m_watcher->pollNow());
    // m_writer is set near the end because its presence is what requireOpen and a repeated open
    // test. An exception anywhere above leaves it empty, so the backend stays closed.
    m_writer = std::make_unique<StoreWriter>(std::move(written));
    m_location = location;
}

void CloudBackend::close() {
    // Teardown runs the gate first, then the readers and the watcher, then the writer, which gets
    // up to kClosingWritesMs to finish.
    m_gate.clear();
    m_reads.reset();
    m_counts.reset();
    m_watcher.reset();
    if (m_writer) {
        // The writes not done by the deadline come back as descriptions. They are recorded only
        // after the writer is gone.
        const QStringList unfinished = m_writer->finish(QDeadlineTimer(kClosingWritesMs));
        m_writer.reset();
        recordUnfinished(m_location, unfinished);
    }
    m_location = {};
    m_storageAddress.clear();
    // Resets the state to reachable, so that sinks still attached hear when the backend was
    // unreachable at closing.
    setReachable(true, {});
}

void CloudBackend::requireOpen() const {
    if (!m_writer)
        throw ServiceFailure(
            QString::fromLatin1(vemora::cloud::kNotInitialisedCode),
            QStringLiteral("The cloud app is not initialised: initializeApp must complete before this call"));
}

const CloudLocation &CloudBackend::location() const {
    requireOpen();
    return m_location;
}

DocumentReaders &CloudBackend::reads() const {
    requireOpen();
    return *m_reads;
}

DocumentReaders &CloudBackend::counts() const {
    requireOpen();
    return *m_counts;
}

StoreWriter &CloudBackend::writer() const {
    requireOpen();
    return *m_writer;
}

DocumentWatcher &CloudBackend::watcher() const {
    requireOpen();
    return *m_watcher;
}

// The gate is handed out without requireOpen, unlike the other accessors.
WriteGate &CloudBackend::gate() {
    return m_gate;
}

const std::string &CloudBackend::storageAddress() const {
    requireOpen();
    return m_storageAddress;
}

void CloudBackend::watchReachability(engine::EventSink sink) {
    // A new sink gets the current state at once, then each change after it.
    sink.success(reachability());
    m_reachabilitySinks.push_back(std::move(sink));
}

void CloudBackend::setReachable(bool reachable, std::chrono::steady_clock::time_point since) {
    // Only a change notifies. The same state again returns before the timestamp or the sinks are
    // touched.
    if (std::exchange(m_reachable, reachable) == reachable)
        return;
    m_unreachableSince = since;
    // Cancelled sinks are dropped only here, when a change arrives.
    std::erase_if(m_reachabilitySinks, [](const engine::EventSink &sink) { return sink.isCancelled(); });
    const QVariantMap event = reachability();
    for (const engine::EventSink &sink : m_reachabilitySinks)
        sink.success(event);
}

QVariantMap CloudBackend::reachability() const {
    namespace key = vemora::cloud::key;
    if (m_reachable)
        return {{key::kReachable, true}};
    // The time since the loss was reported: 2500 ms later, kUnansweredMs is 2500.
    const auto unanswered = std::chrono::steady_clock::now() - m_unreachableSince;
    return {{key::kReachable, false},
            {key::kUnansweredMs,
             qint64(std::chrono::duration_cast<std::chrono::milliseconds>(unanswered).count())}};
}
