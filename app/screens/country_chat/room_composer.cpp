/*
 * Builds the room's message field and its send control in one row, and keeps the control and the
 * field's height in step with the text. Every edit runs onEdited, which asks
 * CountryChatScreenState::canSend whether the text may go, enables or greys the send icon to
 * match, and refits the field to its line count. The button's click and the field's own send
 * request both go through one lambda, which emits sendRequested only while m_canSend holds.
 */
#include "app/screens/country_chat/room_composer.h"

#include "app/screens/country_chat/country_chat_screen_state.h"
#include "app/widgets/composer_field.h"
#include "app/widgets/drawn_icons.h"

#include <QHBoxLayout>
#include <QTextBlock>
#include <QToolButton>

namespace {

// The field grows to this many laid-out lines; past that its height stays put and the scroll bar,
// shown as needed, takes over.
constexpr int kMostLines = 4;

} // namespace

RoomComposer::RoomComposer(QColor primary, QColor greyed, QWidget *parent)
    : QWidget(parent)
    , m_field(new ComposerField)
    , m_send(new QToolButton)
    , m_primary(std::move(primary))
    , m_greyed(std::move(greyed)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 6, 6);
    row->setSpacing(6);
    m_field->setPlaceholderText(QString::fromUtf8(kHint));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setTabChangesFocus(true);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->document()->setDocumentMargin(6);
    m_field->viewport()->setAutoFillBackground(false);
    // Not the theme's 54-high outlined field: this one is one line high and grows with its text.
    m_field->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: transparent; border: none; padding: 0; min-height: 0px; }"));
    QFont font = m_field->font();
    font.setPixelSize(15);
    m_field->setFont(font);
    row->addWidget(m_field, 1);

    m_send->setAutoRaise(true);
    m_send->setAccessibleName(QStringLiteral("Send"));
    m_send->setIconSize(QSize(26, 26));
    m_send->setCursor(Qt::PointingHandCursor);
    // Bottom-aligned, so the control stays beside the last line as the field grows taller.
    row->addWidget(m_send, 0, Qt::AlignBottom);

    connect(m_field, &QPlainTextEdit::textChanged, this, &RoomComposer::onEdited);
    const auto send = [this] {
        if (m_canSend)
            emit sendRequested();
    };
    connect(m_send, &QToolButton::clicked, this, send);
    connect(m_field, &ComposerField::sendRequested, this, send);
    // Runs once at construction so that the control starts greyed and disabled and the field
    // starts one line high, before any edit.
    onEdited();
}

void RoomComposer::onEdited() {
    m_canSend = CountryChatScreenState::canSend(text());
    m_send->setEnabled(m_canSend);
    m_send->setIcon(QIcon(sendIcon(26, m_canSend ? m_primary : m_greyed, devicePixelRatioF())));
    fitLines();
}

void RoomComposer::fitLines() {
    // One line high when empty, growing with the text up to four lines, then it scrolls.
    const QFontMetrics metrics(m_field->font());
    int lines = 0;
    for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, kMostLines);
    // Twice the document margin of 6 set above, plus 4, makes 16. With a line spacing of 18, four
    // lines give 72 + 16 = 88 pixels.
    const int margins = int(2 * m_field->document()->documentMargin()) + 4;
    m_field->setFixedHeight(lines * metrics.lineSpacing() + margins);
}
