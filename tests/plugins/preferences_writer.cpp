#include "plugins/shared_preferences/preferences_file.h"

#include <QString>

#include <cstdlib>

// Usage: plugins_preferences_writer FILE PREFIX COUNT
// Stores PREFIX_0 .. PREFIX_{COUNT-1} = 0 .. COUNT-1, one write at a time.
int main(int argc, char **argv) {
    if (argc != 4)
        return 2;
    PreferencesFile file(QString::fromLocal8Bit(argv[1]));
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i)
        file.set(QStringLiteral("%1_%2").arg(prefix).arg(i), qlonglong(i));
    return 0;
}
