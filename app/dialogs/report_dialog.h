#pragma once

#include "app/toolkit/context_widget.h"
#include "app/toolkit/route.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QPushButton;

// The bottom sheet about another member: report them, or block them (unblock when the signed-in member
// already has). The sheet closes as soon as an entry is chosen; the chosen flow goes on over the
// navigator below it.
class ReportDialog : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit ReportDialog(QString userId, QWidget *parent = nullptr);

    // Opens a new sheet about `userId` on the application's navigator.
    static vemora::toolkit::RouteHandle show(QString userId);

    bool isUserBlocked() const { return m_isUserBlocked; }

protected:
    void build() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> _checkBlockedUser();
    void _remoteUserBlockedStatus(bool value);
    void _handleBlockClick();
    void _blockProfile();
    void _unblockProfile();
    void _reportProfile();
    // Closes the sheet and asks `message` in a confirm dialog over the navigator; `onConfirmed` runs
    // with that navigator once the dialog has gone.
    void confirmOverNavigator(const char *message, const char *okText,
                              std::function<void(QWidget *navigator)> onConfirmed);

    QString m_userId;
    bool m_isUserBlocked = false;
    QPushButton *m_blockEntry = nullptr;
};
