#pragma once

#include "app/toolkit/context_widget.h"
#include <QList>

class QAbstractButton;

// The profile's last card: reset the PIN, delete the account, sign out. It asks; the screen that shows
// it goes where the member asked to.
class SignOutButtonCard : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit SignOutButtonCard(QWidget *parent = nullptr);

signals:
    void resetPinRequested();
    // Once the member has confirmed the deletion in the card's dialog.
    void deleteAccountRequested();
    void signOutRequested();

protected:
    void build() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void confirmDeletion();

    QList<QAbstractButton *> m_rows;
};
