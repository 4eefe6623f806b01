#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What the file selection service asks the member for: one existing file of the named kind.
struct FileRequest {
    QString kind;         // the filter's label, "Images"
    QStringList patterns; // "*.png", "*.jpg"; none: any file
};

// The panel in which the member chooses a file. The service speaks only to this, so that a test can
// answer as a member would instead of driving a modal window of the desktop's.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Asks over `parent`; `answer` runs once, on a later turn of the loop, with the chosen file's path or
    // an empty text when the member cancels.
    virtual void choose(QWidget *parent, const FileRequest &request,
                        std::function<void(const QString &path)> answer) = 0;
};
