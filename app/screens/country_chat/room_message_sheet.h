#pragma once

#include <QWidget>

class QPushButton;

// What a member can do with a message held down: report it or copy its text.
class RoomMessageSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr char kReport[] = "Report";
    static constexpr char kCopy[] = "Copy text";

    RoomMessageSheet(QColor background, QColor onSurface, QWidget *parent = nullptr);

signals:
    void reportChosen();
    void copyChosen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
};
