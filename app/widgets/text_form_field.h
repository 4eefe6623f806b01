#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

struct TextFormFieldOptions {
    QString label; // always shown above the field
    QString hint;
    QWidget *leading =
        nullptr;   // an icon, or a control such as a dialling-code picker; the field takes it over
    int lines = 1; // more than one: a multi-line field that many lines high
    // Typed or pasted characters that match are dropped.
    std::optional<QRegularExpression> dropped;
    // The error text for a text that does not pass; nothing when it does.
    std::function<std::optional<QString>(const QString &text)> validator;
    // Enter or Return in a one-line field: the form's submit action.
    std::function<void()> onSubmitted;
};

// A labelled text field that checks itself when asked and shows its error text below it. Once it has
// been checked, every edit checks it again: a corrected text clears the error at once.
class TextFormField : public QWidget {
    Q_OBJECT
public:
    explicit TextFormField(TextFormFieldOptions options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Runs the check and shows or clears the error text; true when the text passes.
    bool validate();
    // The error text shown now; empty when none is.
    QString errorText() const;
    // The widget that takes the typing: a QLineEdit, or a QPlainTextEdit for several lines.
    QWidget *editor() const;

private:
    void dropCharacters();
    void recheck();
    void placeLeading();
    bool eventFilter(QObject *watched, QEvent *event) override;

    TextFormFieldOptions m_options;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_lines = nullptr;
    QLabel *m_error;
    bool m_checked = false;
};

// Checks every field, each showing its own error text; true when all pass.
bool validateForm(std::initializer_list<TextFormField *> fields);
