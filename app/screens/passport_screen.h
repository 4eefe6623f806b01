#pragma once

#include <QWidget>

// The travel page: a place picker that closes the page with the place the member chose.
class PassportScreen : public QWidget {
    Q_OBJECT
public:
    explicit PassportScreen(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
};
