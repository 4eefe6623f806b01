#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

// One running copy per device folder: two would write the same preferences and picture cache. The
// first copy holds a lock in the folder and listens for the others; a later one asks it to come
// forward and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Held,          // this copy runs for the folder
        Forwarded,     // a running copy was asked to come forward
        HeldElsewhere, // a running copy holds the folder and could not be reached
    };

    explicit SingleInstance(QObject *parent = nullptr);

    // Makes the folder when missing. Held unless another process holds it.
    Claim claim(const QString &deviceFolder);

signals:
    // Another copy was started for this folder.
    void forwardRequested();

private:
    static QString serverName(const QString &deviceFolder);
    void listen(const QString &name);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
