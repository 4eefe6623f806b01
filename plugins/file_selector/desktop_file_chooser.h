#pragma once

#include "plugins/file_selector/file_chooser.h"

class QFileDialog;

// The desktop's own file panel where its platform offers one, Qt's panel elsewhere.
class DesktopFileChooser final : public FileChooser {
public:
    void choose(QWidget *parent, const FileRequest &request,
                std::function<void(const QString &path)> answer) override;

    // The panel for `request`, set up and not yet open; it deletes itself once closed.
    static QFileDialog *panel(QWidget *parent, const FileRequest &request);
    // Where the panel opens: the member's pictures folder, or the home folder when there is none.
    static QString startFolder();
};
