#pragma once

#include <QPlainTextEdit>

// The text field of a message composer. Enter (either key) asks to send; Shift+Enter starts a new line.
class ComposerField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ComposerField(QWidget *parent = nullptr);

    // Puts back a text whose send failed, after whatever the field holds by then (a text typed since, or
    // one sent before it that came back first), on a line of its own; the member's cursor stays.
    void giveBack(const QString &typed);

signals:
    void sendRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
