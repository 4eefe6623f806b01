#pragma once

#include "app/toolkit/theme.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;

// The gender drop-down of the sign-up form. Like a text field of the form it checks itself when asked
// and shows its error text below it; once the error shows, a new choice is checked at once.
class SignUpGenderField : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString value; // what is stored
        QString label; // what the member reads
    };
    struct Options {
        QString hint;
        QList<Entry> entries;
        // The error text for the value chosen (nothing chosen yet: no value); nothing when it passes.
        std::function<std::optional<QString>(const std::optional<QString> &value)> validator;
    };

    // Drawn in `theme`: outlined like the form's text fields, the menu in the card colour.
    SignUpGenderField(Options options, const vemora::toolkit::Theme &theme, QWidget *parent = nullptr);

    QComboBox *dropDown() const { return m_dropDown; }
    std::optional<QString> value() const;
    // Runs the check and shows or clears the error text; true when the choice passes.
    bool validate();
    // The error text shown now; empty when none is.
    QString errorText() const;

signals:
    void chosen(const QString &value);

private:
    Options m_options;
    QComboBox *m_dropDown;
    QLabel *m_error;
};
