#include "host/services/cloud_backend.h"

#include "common/cloud_protocol.h"
#include "host/services/service_failure.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Often enough that a change from another process reaches a live query well within 50 ms; a poll that
// finds nothing costs one look at the database's change counter.
constexpr int kPollIntervalMs = 10;
// Two, so that the documents of a page's cells are read side by side.
constexpr int kReadThreads = 2;
constexpr int kCountThreads = 1;

} // namespace

CloudBackend &CloudBackend::instance() {
    static CloudBackend backend;
    return backend;
}

void CloudBackend::open(const QString &folder) {
    if (m_documents) {
        if (folder == m_folder)
            return;
        throw ServiceFailure(
            QStringLiteral("failed-precondition"),
            QStringLiteral("The cloud app is already initialised with the cloud folder %1").arg(m_folder));
    }
    const std::filesystem::path location(folder.toStdString());
    auto documents = std::make_unique<vemora::backend::DocumentStore>(location);
    auto objects = std::make_unique<vemora::backend::ObjectStore>(location / "storage");
    m_documents = std::move(documents);
    m_objects = std::move(objects);
    const auto openReader = [location] { return openReaderStore(location); };
    m_reads = std::make_unique<DocumentReaders>(openReader, kReadThreads);
    m_counts = std::make_unique<DocumentReaders>(openReader, kCountThreads);
    m_folder = folder;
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
    m_objects.reset();
    m_documents.reset();
    m_folder.clear();
}

std::unique_ptr<vemora::backend::DocumentStore>
CloudBackend::openReaderStore(const std::filesystem::path &location) {
    return std::make_unique<vemora::backend::DocumentStore>(location);
}

void CloudBackend::requireOpen() const {
    if (!m_documents)
        throw ServiceFailure(
            QString::fromLatin1(vemora::cloud::kNotInitialisedCode),
            QStringLiteral("The cloud app is not initialised: initializeApp must complete before this call"));
}

const QString &CloudBackend::folder() const {
    requireOpen();
    return m_folder;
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
        qDebug().noquote() << "Live queries could not be brought up to date:" << error.what();
    }
}
