/*
 * Gives context widgets their one-time build on first show, and their lookups of texts and theme
 * through the providers above them.
 */
#include "app/toolkit/context_widget.h"

#include "app/toolkit/theme.h"

namespace vemora::toolkit {

ContextWidget::ContextWidget(QWidget *parent)
    : QWidget(parent) {}

const AppLocalizations &ContextWidget::texts() const {
    return AppLocalizations::of(this);
}

QString ContextWidget::text(const char *key) const {
    return texts().translate(key);
}

const Theme &ContextWidget::theme() const {
    return Theme::of(this);
}

void ContextWidget::showEvent(QShowEvent *event) {
    // Later shows skip this block, so build() runs at most once per widget.
    if (!m_built) {
        m_built = true;
        build();
    }
    QWidget::showEvent(event);
}

} // namespace vemora::toolkit
