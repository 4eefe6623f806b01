#pragma once

#include "app/datas/user.h"
#include "app/toolkit/context_widget.h"

// The content of the dialog that tells the member a like has become mutual with `user`, and offers to
// write to them at once.
class ItsMatchDialog : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit ItsMatchDialog(User user, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void build() override;
    void paintEvent(QPaintEvent *event) override;

private:
    User m_user;
    QWidget *m_column = nullptr;
};
