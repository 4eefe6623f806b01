/*
 * Builds, once per run, the list of regions the phone-number library supports, each with a display
 * name and calling code, and looks entries up by region code. The first call to either public
 * function reads the library. Later calls reuse the same constant list, so pointers handed out by
 * callingCountry stay valid for the program's life.
 */
#include "app/toolkit/pickers/calling_codes.h"

#include <QCollator>
#include <QLocale>

#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <set>
#include <string>

namespace vemora::toolkit {

namespace {

QList<CallingCountry> readCountries() {
    const auto *util = i18n::phonenumbers::PhoneNumberUtil::GetInstance();
    std::set<std::string> regions;
    util->GetSupportedRegions(&regions);
    QList<CallingCountry> countries;
    for (const std::string &code : regions) {
        const QString region = QString::fromStdString(code);
        const QLocale::Territory territory = QLocale::codeToTerritory(region);
        // A region Qt cannot name (a newer one than its locale data) is still listed, by its code.
        const QString name =
            territory == QLocale::AnyTerritory ? region : QLocale::territoryToString(territory);
        countries.append({region, name, util->GetCountryCodeForRegion(code)});
    }
    // Qt's territory names are English, so an English collator orders them where an English reader
    // looks for them, accents and spaces included.
    QCollator collator{QLocale(QLocale::English, QLocale::UnitedStates)};
    std::sort(countries.begin(), countries.end(),
              [&collator](const auto &a, const auto &b) { return collator.compare(a.name, b.name) < 0; });
    return countries;
}

} // namespace

const QList<CallingCountry> &callingCountries() {
    static const QList<CallingCountry> countries = readCountries();
    return countries;
}

// The search is linear and the comparison exact, so "us" is not "US" and gives nullptr.
const CallingCountry *callingCountry(const QString &region) {
    const auto &countries = callingCountries();
    const auto found = std::find_if(countries.begin(), countries.end(),
                                    [&region](const auto &country) { return country.region == region; });
    return found == countries.end() ? nullptr : &*found;
}

} // namespace vemora::toolkit
