#pragma once

#include <QPointer>
#include <QWidget>

namespace vemora::toolkit {

class Navigator;

// Holds the navigation area: its child keeps the full height and at most kMaxWidth of the width,
// centred; the rest shows the window's background. While the navigator in it shows modal routes, their
// barrier darkens the sides as well, and a tap there is a tap on the barrier.
class CentredArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 500;

    explicit CentredArea(QWidget *parent = nullptr);
    // The child is the navigator itself, or holds it (it may be added to the child later).
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QObject *candidate);
    int modalLayers() const;

    QWidget *m_child = nullptr;
    QPointer<Navigator> m_navigator;
};

} // namespace vemora::toolkit
