#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The busy indicator: a turning arc in the primary colour, centred in its place.
class MyCircularProgress : public QWidget {
    Q_OBJECT
public:
    explicit MyCircularProgress(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {36, 36}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation m_turn;
    qreal m_angle = 0;
};
