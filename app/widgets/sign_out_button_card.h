#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;

// The profile's last card: reset the PIN, delete the account, sign out. It asks; the screen that shows
// it goes where the member asked to.
class SignOutButtonCard : public QWidget {
    Q_OBJECT
public:
    explicit SignOutButtonCard(QWidget *parent = nullptr);

signals:
    void resetPinRequested();
    // Once the member has confirmed the deletion in the card's dialog.
    void deleteAccountRequested();
    void signOutRequested();

protected:
    // The translations are looked up once the card stands in the tree.
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void confirmDeletion();

    QList<QAbstractButton *> m_rows;
    bool m_translated = false;
};
