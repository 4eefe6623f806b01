#pragma once

#include <QString>
#include <QStringList>

namespace vemora::testing {

// What the process logs while it lives: the debug lines (the program's log) and every message of any
// kind, for tests that check what must never be written anywhere.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &lines() const { return lines_; }
    const QStringList &allMessages() const { return allMessages_; }
    qsizetype count(const QString &line) const { return lines_.count(line); }
    // Debug lines that start with `prefix`.
    QStringList startingWith(const QString &prefix) const;

private:
    friend void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QStringList lines_;
    QStringList allMessages_;
    LogCapture *outer_;
    QtMessageHandler previous_;
};

} // namespace vemora::testing
