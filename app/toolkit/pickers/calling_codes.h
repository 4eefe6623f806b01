#pragma once

#include <QList>
#include <QString>

namespace vemora::toolkit {

// A country as the dialling-code picker lists it.
struct CallingCountry {
    QString region; // two-letter region code, "US"
    QString name;   // English display name, "United States"
    int callingCode = 0;

    // "+" followed by the calling code's digits, "+1".
    QString dialCode() const { return QStringLiteral("+") + QString::number(callingCode); }
};

// Every region the phone-number library knows, with its calling code, ordered by English name.
const QList<CallingCountry> &callingCountries();
// The entry of `region`; nullptr when the library does not know it.
const CallingCountry *callingCountry(const QString &region);

} // namespace vemora::toolkit
