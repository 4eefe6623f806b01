/*
 * Declares the dialog that shows shared text with a copy button.
 */
#pragma once

#include <QDialog>

class ShareDialog : public QDialog {
    Q_OBJECT
public:
    ShareDialog(const QString &text, const QString &subject, QWidget *parent);
};
