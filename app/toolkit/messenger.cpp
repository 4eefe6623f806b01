#include "app/toolkit/messenger.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace vemora::toolkit {

Messenger::Messenger(QWidget *area, GlobalKey<Messenger> *key, Clock &clock)
    : QWidget(area)
    , m_clock(clock)
    , m_label(new QLabel(this)) {
    if (key)
        key->attach(this);
    // A bar often quotes a member's name or words.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_label);
    area->installEventFilter(this);
    hide();
}

void Messenger::showMessageBar(const GlobalKey<Messenger> &key, const MessageBar &bar) {
    if (auto *messenger = key.currentState())
        messenger->showMessageBar(bar);
}

void Messenger::showMessageBar(const MessageBar &bar) {
    m_queue.enqueue(bar);
    if (!m_showing)
        showNext();
}

QString Messenger::visibleText() const {
    return m_showing ? m_label->text() : QString();
}

void Messenger::showNext() {
    if (m_queue.isEmpty()) {
        m_showing = false;
        hide();
        return;
    }
    const MessageBar bar = m_queue.dequeue();
    m_showing = true;
    m_background = bar.background;
    m_label->setText(bar.text);
    QFont font = m_label->font();
    font.setPixelSize(bar.textSize);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(bar.textColour.name()));
    place();
    show();
    raise();
    m_clock.singleShot(bar.duration, this, [this] { showNext(); });
}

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

// Places the showing bar again when a bar kept clear appears, goes or moves under it.
class Messenger::KeptClearWatch final : public QObject {
public:
    explicit KeptClearWatch(QWidget *bottomBar)
        : QObject(bottomBar) {
        bottomBar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            for (auto *w = static_cast<QWidget *>(watched); w; w = w->parentWidget()) {
                if (auto *messenger = w->findChild<Messenger *>(QString(), Qt::FindDirectChildrenOnly)) {
                    // On the next turn, once the change has settled.
                    QTimer::singleShot(0, messenger, [messenger] {
                        if (messenger->m_showing)
                            messenger->place();
                    });
                    break;
                }
            }
            break;
        default:
            break;
        }
        return false;
    }
};

void Messenger::keepClear(QWidget *bottomBar) {
    bottomBar->setProperty(kKeptClear, true);
    new KeptClearWatch(bottomBar);
}

void Messenger::place() {
    QWidget *area = parentWidget();
    const int height = hasHeightForWidth() ? heightForWidth(area->width()) : sizeHint().height();
    setGeometry(0, clearBottom(area) - height, area->width(), height);
}

bool Messenger::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_showing)
        place();
    return QWidget::eventFilter(watched, event);
}

void Messenger::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), m_background);
}

} // namespace vemora::toolkit
