#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Where a member whose account was blocked lands; it offers only sign-out.
class BlockedAccountScreen : public QWidget {
    Q_OBJECT
public:
    explicit BlockedAccountScreen(QWidget *parent = nullptr);

protected:
    // The translations are looked up once the screen stands in the tree.
    void showEvent(QShowEvent *event) override;

private:
    void _signOut();

    QLabel *m_oops;
    QLabel *m_blocked;
    QLabel *m_contactSupport;
    QPushButton *m_signOut;
    bool m_translated = false;
};
