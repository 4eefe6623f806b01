#pragma once

#include <QCoroTask>
#include <QList>
#include <QWidget>

class QAbstractButton;

// The profile's last card: reset the PIN, delete the account, sign out.
class SignOutButtonCard : public QWidget {
    Q_OBJECT
public:
    explicit SignOutButtonCard(QWidget *parent = nullptr);

protected:
    // The translations are looked up once the card stands in the tree.
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void resetPin();
    void confirmDeletion();
    QCoro::Task<> signOut();

    QList<QAbstractButton *> m_rows;
    bool m_translated = false;
};
