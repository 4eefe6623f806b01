#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QPushButton;
namespace vemora::toolkit {
struct Theme;
}

struct ChoiceDialogTexts {
    QString title;
    QString cancel;
    QString save;
};

// The body of a dialog that offers one choice from a list: a header with an icon, one radio row per
// label, and CANCEL and SAVE. The row whose label is `markedLabel` is marked and focused when it opens
// (the arrows choose from there, and the focused row and the one under the mouse are tinted); SAVE waits
// for a row to be chosen, so that a dialog never stores a choice the member did not make. `extra`, when
// given, stands between the list and the buttons. It draws its own rounded card.
class ChoiceDialogBody : public QWidget {
    Q_OBJECT
public:
    ChoiceDialogBody(QWidget *icon, const ChoiceDialogTexts &texts, const QStringList &labels,
                     const QString &markedLabel, const vemora::toolkit::Theme &theme,
                     QWidget *extra = nullptr, QWidget *parent = nullptr);

    QPushButton *saveButton() const { return m_save; }

signals:
    void chosen(int index);
    void cancelRequested();
    void saveRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *m_save;
    // The row that takes the focus when the body appears: the marked one, or the first.
    QWidget *m_focusRow = nullptr;
    QColor m_card;
};
