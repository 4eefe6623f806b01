#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace vemora::toolkit {

// One column of a wheel picker: rows 36 high around a marked middle row, which is the chosen one. It
// turns by dragging, by the mouse wheel, by the arrow keys or by a tap on a row above or below.
class Wheel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;
    static constexpr int kHeight = 210;
    static constexpr int kTextSize = 16;

    explicit Wheel(QWidget *parent = nullptr);

    // Replaces the rows without telling anyone: the owner is rebuilding them.
    void setRows(const QStringList &rows, int current);
    int currentIndex() const { return m_current; }
    QString currentText() const { return m_rows.value(m_current); }
    // Where the row `steps` rows below the chosen one (above when negative) is drawn.
    QRect rowRect(int steps) const;
    void setTextColour(const QColor &colour);

    QSize sizeHint() const override { return {80, kHeight}; }

signals:
    // The member turned the wheel to another row.
    void turned(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void turnBy(int steps);
    int middleTop() const { return (height() - kRowHeight) / 2; }

    QStringList m_rows;
    QColor m_text = Qt::black;
    int m_current = 0;
    int m_pressY = 0;
    int m_dragOffset = 0;
    bool m_dragging = false;
    int m_wheelAngle = 0;
};

} // namespace vemora::toolkit
