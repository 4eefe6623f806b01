#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// The application's card shape with a light shadow, holding a column. A tappable card
// takes clicks, Space and Enter as a tap.
class AppCard : public QWidget {
    Q_OBJECT
public:
    explicit AppCard(bool tappable = false, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVBoxLayout *m_column;
    bool m_tappable;
};

// A line of a card: the icon, the title with an optional subtitle under it, and the control or value at
// the end. The title and the subtitle are handed back so that the page can change them.
struct CardTile {
    QWidget *row;
    QLabel *title;
    QLabel *subtitle; // null when the tile has none
};
CardTile cardTile(QWidget *icon, const QString &title, const QString &subtitle, QWidget *trailing);
