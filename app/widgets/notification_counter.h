#pragma once

#include <QWidget>

class QLabel;

// An icon with a red count badge over its top right corner; the count is shown in full.
class NotificationCounter : public QWidget {
    Q_OBJECT
public:
    NotificationCounter(QWidget *icon, int count, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_icon;
    QLabel *m_badge;
};
