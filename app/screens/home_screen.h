#pragma once

#include <QWidget>

// The home shell. Until its tabs exist it shows the signed-in member's name and the card with the ways
// out of the account.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget *parent = nullptr);
};
