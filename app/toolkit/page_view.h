#pragma once

#include <QList>
#include <QWidget>

namespace vemora::toolkit {

// Pages side by side, one shown at a time, with a row of dots under them marking the current one.
// A horizontal drag, the arrow keys or a click on a dot change the page.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    void addPage(QWidget *page);
    int count() const { return int(m_pages.size()); }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    void setDotColours(QColor active, QColor inactive);

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QSize sizeHint() const override;

private:
    QRect pageArea() const;
    QRect dotRect(int index) const;
    void placePages();

    QList<QWidget *> m_pages;
    int m_current = -1;
    QColor m_active;
    QColor m_inactive;
    qreal m_dragStartX = -1;
    qreal m_dragOffset = 0;
};

} // namespace vemora::toolkit
