#pragma once

#include <QList>
#include <QWidget>

namespace vemora::toolkit {

// Pages side by side, one shown at a time, with a row of dots marking the current one once there is
// more than one page. A horizontal drag, the arrow keys or a click on a dot change the page.
class PageView : public QWidget {
    Q_OBJECT
public:
    struct DotStyle {
        int currentDiameter = 8;
        int otherDiameter = 8;
        // The row lies over the bottom of the pages, so that the pages keep the whole height, instead
        // of under them.
        bool overPages = false;
    };

    explicit PageView(QWidget *parent = nullptr);

    void addPage(QWidget *page);
    int count() const { return int(m_pages.size()); }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    void setDotColours(QColor active, QColor inactive);
    void setDotStyle(DotStyle style);

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QSize sizeHint() const override;

private:
    QRect pageArea() const;
    QRect dotRow() const;
    QRect dotRect(int index) const;
    void placePages();
    void paintDots();

    QList<QWidget *> m_pages;
    int m_current = -1;
    QColor m_active;
    QColor m_inactive;
    DotStyle m_dotStyle;
    // Drawn above the pages, which are its siblings; clicks go through it to the pager.
    QWidget *m_dotLayer;
    qreal m_dragStartX = -1;
    qreal m_dragOffset = 0;
};

} // namespace vemora::toolkit
