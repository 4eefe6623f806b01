#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

namespace vemora::toolkit {

// The dialog of the dialling-code picker: "Select Country" over a search field and the list of
// countries, each with its dialling code. The search keeps the countries whose name contains the typed
// text, or whose code starts with its digits.
class CountrySelectDialog : public QWidget {
    Q_OBJECT
public:
    explicit CountrySelectDialog(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {340, 520}; }

signals:
    // The member chose the country of this two-letter region code.
    void countryChosen(const QString &region);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void filter(const QString &text);

    QLabel *m_title;
    QLineEdit *m_search;
    QListWidget *m_list;
};

} // namespace vemora::toolkit
