#include "app/toolkit/bottom_bar.h"

#include "app/widgets/wrapped_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace vemora::toolkit {

namespace {

constexpr char kKeptClear[] = "vemoraKeptClearOfMessageBars";

// The top edge of the lowest shown bars kept clear, in `area`; its bottom edge when none shows.
int clearBottom(const QWidget *area) {
    int bottom = area->height();
    for (const QWidget *bar : area->findChildren<QWidget *>()) {
        if (bar->property(kKeptClear).toBool() && bar->isVisible())
            bottom = std::min(bottom, bar->mapTo(area, QPoint(0, 0)).y());
    }
    return bottom;
}

} // namespace

// Places the showing bars again when a bar kept clear appears, goes or moves under them.
class BottomBar::KeptClearWatch final : public QObject {
public:
    explicit KeptClearWatch(QWidget *keptClear)
        : QObject(keptClear) {
        keptClear->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            for (auto *w = static_cast<QWidget *>(watched); w; w = w->parentWidget()) {
                const auto bars = w->findChildren<BottomBar *>(QString(), Qt::FindDirectChildrenOnly);
                if (bars.isEmpty())
                    continue;
                for (BottomBar *bar : bars) {
                    // On the next turn, once the change has settled.
                    QTimer::singleShot(0, bar, [bar] {
                        if (!bar->isHidden())
                            bar->place();
                    });
                }
                break;
            }
            break;
        default:
            break;
        }
        return false;
    }
};

BottomBar::BottomBar(QWidget *area)
    : QWidget(area)
    , m_label(new WrappedLabel({}, this)) {
    // A bar often quotes a member's name or words, which may be a word wider than the bar.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_label);
    area->installEventFilter(this);
    hide();
}

void BottomBar::keepClear(QWidget *bottomBar) {
    bottomBar->setProperty(kKeptClear, true);
    new KeptClearWatch(bottomBar);
}

void BottomBar::showBar(const MessageBar &bar) {
    m_background = bar.background;
    m_label->setText(bar.text);
    QFont font = m_label->font();
    font.setPixelSize(bar.textSize);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(bar.textColour.name()));
    place();
    show();
    raise();
}

QString BottomBar::visibleText() const {
    return isHidden() ? QString() : m_label->text();
}

void BottomBar::place() {
    QWidget *area = parentWidget();
    const int height = hasHeightForWidth() ? heightForWidth(area->width()) : sizeHint().height();
    setGeometry(0, clearBottom(area) - height, area->width(), height);
}

bool BottomBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    return QWidget::eventFilter(watched, event);
}

void BottomBar::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), m_background);
}

} // namespace vemora::toolkit
