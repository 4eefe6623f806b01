#pragma once

#include <QAbstractButton>

#include <functional>

// The standard raised button: 45 high, rounded, in the primary colour, its label white.
class DefaultButton : public QAbstractButton {
    Q_OBJECT
public:
    DefaultButton(QWidget *child, std::function<void()> onPressed, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
