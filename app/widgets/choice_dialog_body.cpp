/*
 * Builds a dialog body as a vertical card: a header with an icon and a bold title, a divider, a
 * scrolling list of radio rows in one exclusive button group, an optional extra widget, a second
 * divider, and a footer with CANCEL and SAVE. Clicking a row enables SAVE and emits chosen with
 * that row's index. The footer buttons only emit cancelRequested and saveRequested, so storing the
 * choice and closing are left to the owner. showEvent moves the focus to the marked or first row,
 * and paintEvent fills the card colour taken from the theme at construction.
 */
#include "app/widgets/choice_dialog_body.h"

#include "app/toolkit/theme.h"
#include "app/widgets/styled_text.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using vemora::toolkit::Theme;

namespace {

QFrame *dialogDivider() {
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// Colours are written as ARGB hex names so their alpha survives in the style sheet; the hover and
// focus tint is a fixed translucent blue.
QPushButton *dialogFooterButton(const QString &text, const QColor &colour, const QColor &disabledColour) {
    auto *button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: 16px; font-weight: bold; border: none;"
                       " padding: 8px 12px; background: transparent; }"
                       "QPushButton:disabled { color: %2; }"
                       "QPushButton:hover, QPushButton:focus { background: rgba(40, 132, 223, 25); }")
            .arg(colour.name(QColor::HexArgb), disabledColour.name(QColor::HexArgb)));
    return button;
}

} // namespace

ChoiceDialogBody::ChoiceDialogBody(QWidget *icon, const ChoiceDialogTexts &texts, const QStringList &labels,
                                   const QString &markedLabel, const Theme &theme, QWidget *extra,
                                   QWidget *parent)
    : QWidget(parent)
    , m_card(theme.card) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 8);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(icon);
    header->addWidget(styledText(texts.title, 20, QFont::Bold), 1);
    column->addLayout(header);
    column->addWidget(dialogDivider());

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(list);
    // The row under the keyboard or the mouse.
    QColor highlight = theme.primary;
    // Alpha 31 of 255 is about 12 %, a faint wash of the primary colour.
    highlight.setAlpha(31);
    // Drawn in the theme's colours, so that the circles show on a dark card too.
    const QString radioStyle =
        QStringLiteral(
            "QRadioButton { font-size: 16px; padding: 6px 4px; spacing: 10px; border-radius: 4px; }"
            "QRadioButton:focus, QRadioButton:hover { background: %3; }"
            "QRadioButton::indicator { width: 14px; height: 14px; border-radius: 9px;"
            " border: 2px solid %1; }"
            "QRadioButton::indicator:checked { border-color: %2; background: qradialgradient("
            "cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %2, stop:0.55 %2, stop:0.6 transparent); }")
            .arg(theme.onSurfaceAt(0.6).name(QColor::HexArgb), theme.primary.name(),
                 highlight.name(QColor::HexArgb));
    // This is -1 when no label equals markedLabel: no row starts checked and every row keeps tab
    // focus. With duplicate labels, only the first match is marked.
    const qsizetype marked = labels.indexOf(markedLabel);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto *row = new QRadioButton(labels[i]);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(radioStyle);
        row->setChecked(i == marked);
        // Tab reaches only the marked row of the group, so that the dialog opens with it focused and the
        // arrows move on from it.
        if (marked >= 0 && i != marked)
            row->setFocusPolicy(Qt::ClickFocus);
        // std::max turns a missing mark (-1) into 0, so the first row takes the focus; with no
        // labels at all, m_focusRow stays null and showEvent leaves the focus alone.
        if (i == std::max<qsizetype>(marked, 0))
            m_focusRow = row;
        group->addButton(row);
        // m_save is only assigned further down, but the lambda reads it on a click, after
        // construction. A click on the already-checked row also enables SAVE, so the marked choice
        // can be confirmed.
        connect(row, &QRadioButton::clicked, this, [this, i] {
            m_save->setEnabled(true);
            emit chosen(int(i));
        });
        rows->addWidget(row);
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows take the focus, not the area around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(list);
    // The area asks for at least the list's full height, so the rows are not squeezed into a
    // scrolling window; stretch 1 also lets it take any extra height.
    scroll->setMinimumHeight(list->sizeHint().height());
    column->addWidget(scroll, 1);
    if (extra)
        column->addWidget(extra);
    column->addWidget(dialogDivider());

    auto *footer = new QHBoxLayout;
    QPushButton *cancel = dialogFooterButton(texts.cancel, theme.onSurfaceAt(0.6), theme.onSurfaceAt(0.6));
    connect(cancel, &QPushButton::clicked, this, &ChoiceDialogBody::cancelRequested);
    m_save = dialogFooterButton(texts.save, theme.primary, theme.onSurfaceAt(0.38));
    // Only a row click enables SAVE, and nothing here disables it again.
    m_save->setEnabled(false);
    // Enter on a chosen row saves it.
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &ChoiceDialogBody::saveRequested);
    footer->addStretch(1);
    footer->addWidget(cancel);
    footer->addStretch(1);
    footer->addWidget(m_save);
    footer->addStretch(1);
    column->addLayout(footer);
}

void ChoiceDialogBody::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A dialog builds its body once its route has taken the focus; the rows take it from there.
    if (m_focusRow && !isAncestorOf(QApplication::focusWidget()))
        m_focusRow->setFocus(Qt::OtherFocusReason);
}

void ChoiceDialogBody::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Only the rounded rectangle of radius 8 is filled; the widget's corners outside it are left
    // unpainted.
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, m_card);
}
