#pragma once

#include <QWidget>

// A rounded chip in the primary colour with a white text, led by an icon when one is given; as wide
// as what it holds.
class CustomBadge : public QWidget {
    Q_OBJECT
public:
    CustomBadge(QWidget *icon, const QString &text, QWidget *parent = nullptr);
    explicit CustomBadge(const QString &text, QWidget *parent = nullptr)
        : CustomBadge(nullptr, text, parent) {}

protected:
    void paintEvent(QPaintEvent *event) override;
};
