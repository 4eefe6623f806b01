#pragma once

#include "app/toolkit/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace vemora::toolkit {

// Picture bytes kept on disk between runs, one file per address, named by the address's hash so that no
// address ever chooses a path. Entries older than the age limit are not served; past the size limit the
// least recently used go first.
struct DiskCacheLimits {
    qint64 maxBytes = 200 * 1024 * 1024;
    std::chrono::seconds maxAge = std::chrono::hours(24 * 30);
};

class DiskImageCache {
public:
    explicit DiskImageCache(QString folder, DiskCacheLimits limits = {}, Clock &clock = Clock::system());

    QCoro::Task<std::optional<QByteArray>> read(QString url);
    QCoro::Task<> write(QString url, QByteArray bytes);

    qint64 storedBytes() const;
    int entryCount() const;

private:
    QString pathFor(const QString &url) const;
    void trim();

    QString m_folder;
    DiskCacheLimits m_limits;
    Clock &m_clock;
};

} // namespace vemora::toolkit
