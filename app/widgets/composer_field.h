#pragma once

#include <QPlainTextEdit>

// The text field of a message composer. Enter (either key) asks to send; Shift+Enter starts a new line.
class ComposerField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ComposerField(QWidget *parent = nullptr);

signals:
    void sendRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
