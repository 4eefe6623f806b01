/*
 * Maps a country name to its two-letter code from `countryNames` in three passes of decreasing
 * strictness. Each pass returns the first match in table order.
 */
#include "app/constants/country_names.h"

#include <functional>

namespace {

std::optional<QString> firstCode(const std::function<bool(const QString &)> &matches) {
    for (const CountryName &country : countryNames) {
        if (matches(QString::fromLatin1(country.name)))
            return QString::fromLatin1(country.code);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> countryNameToCode(const QString &name) {
    // Without this check, the containment pass would match every name for an empty string and
    // return "TH".
    if (name.isEmpty())
        return std::nullopt;
    if (auto code = firstCode([&](const QString &country) { return country == name; }))
        return code;
    const QString lower = name.toLower();
    if (auto code = firstCode([&](const QString &country) { return country.toLower() == lower; }))
        return code;
    return firstCode([&](const QString &country) {
        const QString countryLower = country.toLower();
        // Example: "united" is contained in "united kingdom" before "united states", so the result
        // is "GB".
        return countryLower.contains(lower) || lower.contains(countryLower);
    });
}
