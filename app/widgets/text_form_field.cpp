/*
 * Builds a labelled field around either a one-line QLineEdit or a fixed-height QPlainTextEdit,
 * with a hidden error label below it. Each text change first strips characters matching the
 * options' pattern, then reruns the validator once validate has been called. validate shows or
 * hides the error and restyles the editor through its "invalid" property. An optional leading
 * widget is reparented into the editor, the text is inset past it, and an event filter places it
 * again on each resize or show. Exactly one of m_line and m_lines is set, and text, setText and
 * editor choose by which one is set.
 */
#include "app/widgets/text_form_field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kLeadingInset = 16; // from the field's rounded edge to the leading view
constexpr int kTextGap = 8;       // from the leading view to the text

// The margins of a plain-text editor's viewport can only be set by a subclass.
class MultiLineEditor final : public QPlainTextEdit {
public:
    using QPlainTextEdit::setViewportMargins;
};

// A one-line editor whose Enter is its form's submit: the press goes no further, so that a dialog's
// default button does not act on it a second time.
class SubmittingLineEdit final : public QLineEdit {
protected:
    // The base handler emits returnPressed, which runs the submit action, and leaves the press
    // ignored; accepting it afterwards keeps it from reaching the parent.
    void keyPressEvent(QKeyEvent *event) override {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

// Both heights are read before repolishing, since the repolish can change them; equal minimum and
// maximum counts as a fixed height.
void markInvalid(QWidget *editor, bool invalid) {
    // Polishing applies the style sheet's minimum height again, so a fixed height is kept by hand.
    const bool fixedHeight = editor->minimumHeight() == editor->maximumHeight();
    const int height = editor->maximumHeight();
    editor->setProperty("invalid", invalid);
    editor->style()->unpolish(editor);
    editor->style()->polish(editor);
    if (fixedHeight)
        editor->setFixedHeight(height);
}

} // namespace

TextFormField::TextFormField(TextFormFieldOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_error(new QLabel) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *label = new QLabel(m_options.label);
    label->setProperty("role", "fieldLabel");
    column->addWidget(label);

    // Zero or negative counts take the one-line branch.
    if (m_options.lines > 1) {
        auto *editor = new MultiLineEditor;
        editor->setPlaceholderText(m_options.hint);
        // Tab leaves a form field here as in every other field, rather than typing a tab.
        editor->setTabChangesFocus(true);
        const int lineHeight = editor->fontMetrics().lineSpacing();
        // For example, a line spacing of 20 with 3 lines gives a fixed height of 92 px.
        editor->setFixedHeight(lineHeight * m_options.lines + 32);
        if (m_options.leading)
            editor->setViewportMargins(m_options.leading->sizeHint().width() + kTextGap, 8, 0, 8);
        else
            editor->setViewportMargins(0, 8, 0, 8);
        // Stripping is connected before the check, so the validator sees the stripped text; the
        // setText inside dropCharacters emits textChanged again, which finds nothing left to drop.
        connect(editor, &QPlainTextEdit::textChanged, this, &TextFormField::dropCharacters);
        connect(editor, &QPlainTextEdit::textChanged, this, &TextFormField::recheck);
        m_lines = editor;
    } else {
        // Without a submit action a plain QLineEdit is used, so Enter still reaches the dialog's
        // default button.
        m_line = m_options.onSubmitted ? new SubmittingLineEdit : new QLineEdit;
        m_line->setPlaceholderText(m_options.hint);
        if (m_options.leading)
            m_line->setTextMargins(m_options.leading->sizeHint().width() + kTextGap, 0, 0, 0);
        connect(m_line, &QLineEdit::textChanged, this, &TextFormField::dropCharacters);
        connect(m_line, &QLineEdit::textChanged, this, &TextFormField::recheck);
        if (m_options.onSubmitted)
            connect(m_line, &QLineEdit::returnPressed, this, [this] { m_options.onSubmitted(); });
    }
    QWidget *input = editor();
    column->addWidget(input);
    // The leading widget becomes a child of the editor and is not managed by any layout, so the
    // filter has to position it.
    if (m_options.leading) {
        m_options.leading->setParent(input);
        input->installEventFilter(this);
    }

    m_error->setProperty("role", "fieldError");
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
}

QString TextFormField::text() const {
    return m_line ? m_line->text() : m_lines->toPlainText();
}

void TextFormField::setText(const QString &text) {
    if (m_line)
        m_line->setText(text);
    else
        m_lines->setPlainText(text);
}

// Setting m_checked makes every later edit rerun this check through recheck; with no validator the
// text always passes.
bool TextFormField::validate() {
    m_checked = true;
    const std::optional<QString> error = m_options.validator ? m_options.validator(text()) : std::nullopt;
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    markInvalid(editor(), error.has_value());
    return !error;
}

// A hidden label yields an empty string even when it still holds older text.
QString TextFormField::errorText() const {
    return m_error->isVisible() ? m_error->text() : QString();
}

QWidget *TextFormField::editor() const {
    if (m_line)
        return m_line;
    return m_lines;
}

void TextFormField::dropCharacters() {
    if (!m_options.dropped)
        return;
    const QString typed = text();
    QString kept = typed;
    kept.remove(*m_options.dropped);
    if (kept == typed)
        return;
    if (m_line) {
        // The cursor moves back by the number of removed characters. For example, typing "ab1c"
        // with digits dropped and the cursor at 4 gives "abc" with the cursor at 3.
        const int cursor = m_line->cursorPosition() - int(typed.size() - kept.size());
        m_line->setText(kept);
        m_line->setCursorPosition(std::max(0, cursor));
    } else {
        // Replacing the whole text loses the cursor, so the multi-line editor puts it at the end.
        m_lines->setPlainText(kept);
        m_lines->moveCursor(QTextCursor::End);
    }
}

void TextFormField::recheck() {
    if (m_checked)
        validate();
}

void TextFormField::placeLeading() {
    QWidget *leading = m_options.leading;
    const QSize size = leading->sizeHint();
    // A one-line field centres the leading widget vertically; a multi-line field pins it 14 px
    // from the top.
    const int top = m_line ? (m_line->height() - size.height()) / 2 : 14;
    leading->setGeometry(kLeadingInset, top, size.width(), size.height());
}

bool TextFormField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == editor() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeLeading();
    return QWidget::eventFilter(watched, event);
}

bool validateForm(std::initializer_list<TextFormField *> fields) {
    bool valid = true;
    for (TextFormField *field : fields)
        valid = field->validate() && valid;
    return valid;
}
