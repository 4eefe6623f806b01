#pragma once

#include <QWidget>

// Shown instead of everything else when the settings report a newer store version; no way back.
class UpdateAppScreen : public QWidget {
    Q_OBJECT
public:
    explicit UpdateAppScreen(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
};
