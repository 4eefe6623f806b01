#pragma once

#include "app/widgets/composer_field.h"

#include <QWidget>

class QToolButton;

// The field of one to four lines and the send control beside it, lit only while the text, trimmed, is
// not empty. Return sends; Shift+Return starts a new line.
class RoomComposer : public QWidget {
    Q_OBJECT
public:
    static constexpr char kHint[] = "Write a message…";

    RoomComposer(QColor primary, QColor greyed, QWidget *parent = nullptr);

    QString text() const { return m_field->toPlainText(); }
    void setText(const QString &text) { m_field->setPlainText(text); }
    bool canSend() const { return m_canSend; }
    ComposerField *field() const { return m_field; }
    QToolButton *sendButton() const { return m_send; }

signals:
    void sendRequested();

private:
    void onEdited();
    void fitLines();

    ComposerField *m_field;
    QToolButton *m_send;
    QColor m_primary;
    QColor m_greyed;
    bool m_canSend = false;
};
