/*
 * Builds a single-file open dialog for a FileRequest and reports the choice through a callback.
 * choose() gets a self-deleting dialog from panel(), which starts in startFolder(), then ties the
 * dialog's finished signal to the answer and opens it window-modally, so choose() returns before
 * the member picks.
 */
#include "plugins/file_selector/desktop_file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

QString DesktopFileChooser::startFolder() {
    // A pictures folder that does not exist would open its parent with its name typed in as a file.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

QFileDialog *DesktopFileChooser::panel(QWidget *parent, const FileRequest &request) {
    auto *dialog = new QFileDialog(parent, QObject::tr("Open File"), startFolder());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With no patterns no filter is set, so any file is offered; kind "Images" with "*.png" and
    // "*.jpg" gives the filter "Images (*.png *.jpg)".
    if (!request.patterns.isEmpty())
        dialog->setNameFilter(QStringLiteral("%1 (%2)").arg(request.kind, request.patterns.join(' ')));
    return dialog;
}

void DesktopFileChooser::choose(QWidget *parent, const FileRequest &request,
                                std::function<void(const QString &path)> answer) {
    QFileDialog *dialog = panel(parent, request);
    // The dialog is the connection's context, so the connection goes when the dialog deletes
    // itself; a cancel or an empty selection answers with an empty path.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int outcome) {
        const QStringList chosen = dialog->selectedFiles();
        answer(outcome == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString());
    });
    dialog->open();
}
