#include "host/services/cloud_backend.h"

#include "common/cloud_protocol.h"
#include "host/services/service_failure.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Often enough that a change from another process reaches a live query well within 50 ms; a poll that
// finds nothing costs one look at the database's change counter.
constexpr int kPollIntervalMs = 10;

} // namespace

CloudBackend &CloudBackend::instance() {
    static CloudBackend backend;
    return backend;
}

void CloudBackend::open(const QString &folder) {
    if (documents_) {
        if (folder == folder_)
            return;
        throw ServiceFailure(
            QStringLiteral("failed-precondition"),
            QStringLiteral("The cloud app is already initialised with the cloud folder %1").arg(folder_));
    }
    const std::filesystem::path location(folder.toStdString());
    auto documents = std::make_unique<vemora::backend::DocumentStore>(location);
    auto objects = std::make_unique<vemora::backend::ObjectStore>(location / "storage");
    documents_ = std::move(documents);
    objects_ = std::move(objects);
    folder_ = folder;
    documents_->setWakeUp([this] { schedulePoll(); });
    pollTimer_ = new QTimer(QCoreApplication::instance());
    QObject::connect(pollTimer_, &QTimer::timeout, pollTimer_, [this] { poll(); });
    pollTimer_->start(kPollIntervalMs);
}

void CloudBackend::close() {
    delete pollTimer_;
    pollScheduled_ = false;
    objects_.reset();
    documents_.reset();
    folder_.clear();
}

void CloudBackend::requireOpen() const {
    if (!documents_)
        throw ServiceFailure(
            QString::fromLatin1(vemora::cloud::kNotInitialisedCode),
            QStringLiteral("The cloud app is not initialised: initializeApp must complete before this call"));
}

const QString &CloudBackend::folder() const {
    requireOpen();
    return folder_;
}

vemora::backend::DocumentStore &CloudBackend::documents() const {
    requireOpen();
    return *documents_;
}

vemora::backend::ObjectStore &CloudBackend::objects() const {
    requireOpen();
    return *objects_;
}

void CloudBackend::schedulePoll() {
    if (pollScheduled_ || !pollTimer_)
        return;
    pollScheduled_ = true;
    QTimer::singleShot(0, pollTimer_, [this] {
        pollScheduled_ = false;
        poll();
    });
}

void CloudBackend::poll() {
    try {
        documents_->pollChanges();
    } catch (const std::exception &error) {
        qDebug().noquote() << "Live queries could not be brought up to date:" << error.what();
    }
}
