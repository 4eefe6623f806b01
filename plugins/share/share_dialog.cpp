/*
 * Builds the share dialog: a read-only box with the shared text above a Close and a Copy button.
 * Copy puts the text on the clipboard and relabels itself "Copied", and Close rejects the dialog.
 * Without a subject the window is titled "Share".
 */
#include "plugins/share/share_dialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ShareDialog::ShareDialog(const QString &text, const QString &subject, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("shareDialog"));
    setWindowTitle(subject.isEmpty() ? tr("Share") : subject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Copy this to share it:")));
    auto *shown = new QPlainTextEdit(text);
    shown->setObjectName(QStringLiteral("sharedText"));
    shown->setReadOnly(true);
    shown->setMaximumHeight(120);
    layout->addWidget(shown);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    auto *copy = buttons->addButton(tr("Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copyButton"));
    // The lambda holds its own copy of the text, so the clipboard receives exactly what the
    // constructor was given.
    connect(copy, &QPushButton::clicked, this, [this, text, copy] {
        QGuiApplication::clipboard()->setText(text);
        copy->setText(tr("Copied"));
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(380, sizeHint().height());
}
