#pragma once

#include "app/helpers/app_helper.h"

#include <QColor>
#include <QWidget>

class QLabel;

// One centred line of links to the terms of service and the privacy policy, in the colour the screen
// gives; each link opens its page through the screen's AppHelper.
class TermsOfServiceRow : public QWidget {
    Q_OBJECT
public:
    explicit TermsOfServiceRow(QColor colour, AppHelper appHelper, QWidget *parent = nullptr);

    QLabel *termsLink() const { return m_termsLink; }
    QLabel *privacyLink() const { return m_privacyLink; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppHelper m_appHelper;
    QLabel *m_termsLink;
    QLabel *m_privacyLink;
};
