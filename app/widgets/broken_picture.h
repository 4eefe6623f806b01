#pragma once

#include <QWidget>

// A picture that could not be had: a frame torn across, `side` pixels square, in the on-surface
// colour at 60 %.
class BrokenPicture final : public QWidget {
    Q_OBJECT
public:
    explicit BrokenPicture(int side, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
