#pragma once

#include <QAbstractButton>

// An on/off switch: a rounded track with a round thumb, in the primary colour when on and greyed out
// while disabled. A click, Space or Enter flips it and emits `toggled`.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {46, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
