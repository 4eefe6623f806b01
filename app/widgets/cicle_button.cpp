/*
 * Provides cicleButton, which wraps a child widget in a private round QAbstractButton and forwards
 * its clicks to a callback. The button fixes its own size from its layout's hint and paints a
 * filled ellipse, darker while held down.
 */
#include "app/widgets/cicle_button.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

class CircleButton final : public QAbstractButton {
public:
    CircleButton(const QColor &colour, QWidget *child, int padding)
        : m_colour(colour) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(padding, padding, padding, padding);
        layout->addWidget(child, 0, Qt::AlignCenter);
        // Square, so that the circle holds the child whatever its proportions.
        const QSize hint = layout->sizeHint();
        // The longer side of the padded child wins: a 24×16 child with padding 8 hints 40×32, so
        // the button is fixed at 40×40.
        const int side = std::max(hint.width(), hint.height());
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // darker(115) divides the brightness by 1.15 while the button is pressed.
        painter.setBrush(isDown() ? m_colour.darker(115) : m_colour);
        painter.drawEllipse(rect());
    }

private:
    QColor m_colour;
};

} // namespace

QWidget *cicleButton(const QColor &colour, QWidget *child, std::function<void()> onTap, int padding) {
    auto *button = new CircleButton(colour, child, padding);
    // onTap is moved into the lambda, which uses the button itself as its context object.
    QObject::connect(button, &QAbstractButton::clicked, button, [onTap = std::move(onTap)] { onTap(); });
    return button;
}
