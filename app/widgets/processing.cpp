/*
 * Builds the busy view's column once in the constructor, with empty labels. build() fills those
 * labels, because that is where the localisations can be reached.
 */
#include "app/widgets/processing.h"

#include "app/toolkit/app_localizations.h"
#include "app/widgets/my_circular_progress.h"
#include "app/widgets/styled_text.h"

#include <QVBoxLayout>

Processing::Processing(std::optional<QString> text, QWidget *parent)
    : ContextWidget(parent)
    , m_text(std::move(text))
    , m_title(styledText({}, 18, QFont::Medium))
    , m_pleaseWait(styledText({}, 16)) {
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(new MyCircularProgress, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addSpacing(5);
    column->addWidget(m_pleaseWait, 0, Qt::AlignHCenter);
    column->addStretch();
}

void Processing::build() {
    const AppLocalizations &texts = this->texts();
    // A given text wins, even an empty one; only without one is the translation of "processing"
    // shown.
    m_title->setText(m_text.value_or(texts.translate(QStringLiteral("processing"))));
    m_pleaseWait->setText(texts.translate(QStringLiteral("please_wait")));
}
