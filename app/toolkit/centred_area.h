#pragma once

#include <QWidget>

namespace vemora::toolkit {

// Holds the navigation area: its child keeps the full height and at most kMaxWidth of the width,
// centred; the rest shows the window's background.
class CentredArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 500;

    explicit CentredArea(QWidget *parent = nullptr);
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_child = nullptr;
};

} // namespace vemora::toolkit
