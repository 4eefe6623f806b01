/*
 * Environment records each variable's prior value and whether it was set before changing it; the
 * destructor restores the records newest first, so a variable changed twice ends with the value it
 * had before the first change.
 */
#pragma once

#include <QByteArray>
#include <QList>

namespace vemora::testing {

// Sets environment variables for one test and restores them after it.
class Environment {
public:
    Environment() = default;
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

    void set(const char *name, const QByteArray &value) {
        save(name);
        qputenv(name, value);
    }
    void unset(const char *name) {
        save(name);
        qunsetenv(name);
    }
    ~Environment() {
        for (auto it = saved_.crbegin(); it != saved_.crend(); ++it)
            it->wasSet ? qputenv(it->name, it->value) : qunsetenv(it->name);
    }

private:
    // Recorded again on every change; restoring in reverse makes the oldest record win.
    void save(const char *name) { saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)}); }

    struct Saved {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> saved_;
};

} // namespace vemora::testing
