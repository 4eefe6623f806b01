/*
 * Shows the waiting card as a dialog route and removes it again through the route handle it keeps.
 * show() pushes the card built by _dialog() and records the handle in m_route. hide() reads that
 * handle, so it acts only on the route show() opened and does nothing before show() has pushed
 * one.
 */
#include "app/dialogs/progress_dialog.h"

#include "app/platform/crash_reporter.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/theme.h"
#include "app/widgets/my_circular_progress.h"
#include "app/widgets/styled_text.h"

#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>

using namespace std::chrono_literals;
using namespace vemora::toolkit;

namespace {

class ProgressCard final : public QWidget {
protected:
    // Paints the whole widget as a card-coloured rounded rectangle of radius 4, with no outline.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::of(this).card);
        painter.drawRoundedRect(rect(), 4, 4);
    }
};

} // namespace

QCoro::Task<bool> ProgressDialog::show(QString text) {
    try {
        // If the push throws, the failure is logged and sent to the crash reporter without
        // waiting, and the caller gets false instead of an exception.
        m_route = Navigator::of(m_context).push(_dialog(text), RouteOptions::dialog(m_isDismissible));
    } catch (const std::exception &error) {
        qDebug().noquote() << "Exception while showing the progress dialog";
        qDebug().noquote() << error.what();
        unawaited(CrashReporter::instance().recordError(QString::fromUtf8(error.what()), {},
                                                        QStringLiteral("progress_dialog_show")));
        co_return false;
    }
    // Only a successful push reaches this pause, so a failed show returns false at once.
    co_await delay(200ms);
    co_return true;
}

bool ProgressDialog::hide() {
    // Through the navigator that holds the dialog, which is there as long as the dialog is, even when
    // the context has gone meanwhile.
    if (Route *route = m_route.route())
        Navigator::of(route).removeRoute(m_route);
    return true;
}

QWidget *ProgressDialog::_dialog(const QString &text) const {
    auto *card = new ProgressCard;
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 90));
    card->setGraphicsEffect(shadow);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(20);
    // The spinner keeps its size while the label takes the stretch of 1, wrapping long text
    // instead of widening the card.
    row->addWidget(new MyCircularProgress);
    QLabel *label = styledText(text, 18, QFont::DemiBold);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(label, 1);
    return card;
}
