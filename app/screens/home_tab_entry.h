#pragma once

#include <QAbstractButton>

class QLabel;
class QVBoxLayout;

// One entry of the home shell's tab bar: its icon over its label. The shell hands it a new icon at each
// drawing.
class HomeTabEntry : public QAbstractButton {
    Q_OBJECT
public:
    explicit HomeTabEntry(const QString &label, QWidget *parent = nullptr);

    void setIcon(QWidget *icon);
    QWidget *icon() const { return m_icon; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_column;
    QWidget *m_iconArea = nullptr;
    QWidget *m_icon = nullptr;
    QLabel *m_label;
    bool m_selected = false;
};
