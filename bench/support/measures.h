#pragma once

#include <QFile>
#include <QList>

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace vemora::bench {

// The memory the process holds in RAM now, in megabytes.
inline double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The value below which the share `p` (0 to 1) of `values` lies; 0 when there are none.
inline double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * double(values.size() - 1) + 0.5))];
}

} // namespace vemora::bench
