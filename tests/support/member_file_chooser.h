#pragma once

#include "plugins/file_selector/file_chooser.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vemora::testing {

// Stands in for the desktop's file panel: remembers what it was asked and over which window, and answers
// on a later turn of the loop as the member would, with `pick` (an empty text: the member cancels).
class MemberFileChooser final : public FileChooser {
public:
    void choose(QWidget *parent, const FileRequest &request,
                std::function<void(const QString &path)> answer) override {
        requests.append(request);
        parents.append(parent);
        QTimer::singleShot(0, [answer, path = pick] { answer(path); });
    }

    QString pick;
    QList<FileRequest> requests;
    QList<QPointer<QWidget>> parents;
};

} // namespace vemora::testing
