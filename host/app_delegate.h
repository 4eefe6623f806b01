#pragma once

#include <QObject>

class QApplication;

// Answers the questions the desktop asks of the program.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QApplication &application);

    // Closing the main window ends the program.
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
    // Qt keeps no restorable window state of its own here; the answer is given for completeness.
    static bool applicationSupportsSecureRestorableState() { return true; }
};
