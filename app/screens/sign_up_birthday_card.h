#pragma once

#include <QAbstractButton>

class QLabel;

// The birthday control of the sign-up form: a rounded card with the calendar icon, the birthday (or
// the prompt to choose it) and a drop-down arrow. A tap opens the date picker.
class SignUpBirthdayCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kRadius = 28;

    explicit SignUpBirthdayCard(QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QLabel *label() const { return m_label; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    QLabel *m_arrow;
};
