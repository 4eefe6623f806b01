/*
 * Turns Return and Enter in a plain text edit into a send request, and appends texts handed back
 * after a failed send.
 */
#include "app/widgets/composer_field.h"

#include <QKeyEvent>
#include <QTextCursor>

ComposerField::ComposerField(QWidget *parent)
    : QPlainTextEdit(parent) {}

void ComposerField::keyPressEvent(QKeyEvent *event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Shift+Enter inserts a line break at the member's cursor; Enter with any other modifiers,
    // Ctrl+Enter for example, asks to send.
    if (event->modifiers() & Qt::ShiftModifier)
        textCursor().insertText(QStringLiteral("\n"));
    else
        emit sendRequested();
}

void ComposerField::giveBack(const QString &typed) {
    if (typed.isEmpty())
        return;
    const bool held = !toPlainText().isEmpty();
    // A separate cursor at the document's end leaves the member's visible cursor and selection
    // where they were.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(held ? QLatin1Char('\n') + typed : typed);
}
