#pragma once

#include <QColor>
#include <QWidget>

namespace vemora::toolkit {

// A track from `minimum` to `maximum` with two handles marking a range [lower, upper] in whole steps.
// The handle nearest a press follows the mouse; the arrow keys move the handle last used.
class RangeSlider : public QWidget {
    Q_OBJECT
public:
    RangeSlider(int minimum, int maximum, QWidget *parent = nullptr);

    int lower() const { return m_lower; }
    int upper() const { return m_upper; }
    // Puts the range inside [minimum, maximum] with lower <= upper.
    void setRange(int lower, int upper);
    void setColour(QColor colour);

    // The centre of the handle for `value`, for whoever needs to point at it.
    QPoint handleCentre(int value) const;

signals:
    void rangeChanged(int lower, int upper);
    // The member let go of a handle, or moved one with a key: the range is where they left it.
    void rangeChangeEnded(int lower, int upper);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QSize sizeHint() const override;

private:
    enum class Handle { None, Lower, Upper };

    int valueAt(qreal x) const;
    void moveHandle(Handle handle, int value);

    int m_minimum;
    int m_maximum;
    int m_lower;
    int m_upper;
    QColor m_colour;
    Handle m_dragging = Handle::None;
    Handle m_lastUsed = Handle::Lower;
};

} // namespace vemora::toolkit
