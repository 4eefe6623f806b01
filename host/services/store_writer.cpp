#include "host/services/store_writer.h"

#include "host/services/crash_report_line.h"

#include <QDebug>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// Long enough for a write that is not stuck; one that is stuck is left to end on its own.
constexpr int kDroppingWaitMs = 5000;

struct PendingWrite {
    QString what;
    StoreWriter::Work work;
    StoreWriter::Answer answer;
};

} // namespace

// Shared with the thread, which may outlive the writer when a write is stuck.
struct StoreWriter::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<PendingWrite> pending;
    // The write under way, named for the closing.
    std::optional<QString> current;
    bool finishing = false; // run what is asked, answer nothing, record failures
    bool stopped = false;   // run nothing more
    PostBack answers;
    WrittenStores stores;

    std::optional<PendingWrite> next() {
        std::unique_lock lock(mutex);
        current.reset();
        wake.wait(lock, [&] { return stopped || finishing || !pending.empty(); });
        if (stopped || pending.empty())
            return std::nullopt;
        PendingWrite write = std::move(pending.front());
        pending.pop_front();
        current = write.what;
        return write;
    }

    bool isFinishing() {
        const std::lock_guard lock(mutex);
        return finishing;
    }

    // A write lost as the program closes is told to whoever reads the crash reports.
    void recordLost(const QString &what, const ServiceError &error) {
        const CrashReportLine report{.error = error.message,
                                     .reason = QStringLiteral("write_failed_at_closing"),
                                     .information = {what, error.code}};
        try {
            stores.crashReports->append(report.json());
        } catch (const std::exception &failure) {
            qWarning().noquote() << "A write failed as the program closed (" << what << error.message
                                 << ") and could not be reported:" << failure.what();
        }
    }

    void serve() {
        while (std::optional<PendingWrite> write = next()) {
            ServiceOutcome outcome = outcomeOf([&] { return write->work(stores); });
            if (outcome.error && isFinishing())
                recordLost(write->what, *outcome.error);
            answers.post(
                [answer = std::move(write->answer), outcome = std::move(outcome)] { answer(outcome); });
        }
        stores = {}; // closed on the thread that used them
    }
};

StoreWriter::StoreWriter(WrittenStores stores)
    : m_queue(std::make_shared<Queue>()) {
    m_queue->stores = std::move(stores);
    m_thread = QThread::create([queue = m_queue] { queue->serve(); });
    m_thread->setObjectName(QStringLiteral("store writer"));
    // Deleted once it ended, also when the closing could not wait for it.
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

StoreWriter::~StoreWriter() {
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->stopped = true;
        m_queue->pending.clear();
    }
    m_queue->answers.close();
    m_queue->wake.notify_one();
    if (m_thread && !m_thread->wait(QDeadlineTimer(kDroppingWaitMs)))
        qDebug().noquote() << "A write was still running when the backend closed";
}

void StoreWriter::run(QString what, Work work, Answer answer) {
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->pending.push_back({std::move(what), std::move(work), std::move(answer)});
    }
    m_queue->wake.notify_one();
}

QStringList StoreWriter::finish(QDeadlineTimer deadline) {
    m_queue->answers.close();
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->finishing = true;
    }
    m_queue->wake.notify_one();
    if (!m_thread || m_thread->wait(deadline))
        return {};
    QStringList unfinished;
    const std::lock_guard lock(m_queue->mutex);
    m_queue->stopped = true;
    if (m_queue->current)
        unfinished.append(*m_queue->current);
    for (const PendingWrite &write : m_queue->pending)
        unfinished.append(write.what);
    m_queue->pending.clear();
    return unfinished;
}
