#pragma once

#include <QString>

#include <array>
#include <optional>

struct CountryName {
    const char *code;
    const char *name;
};

// The countries whose chat rooms carry their own code; every other place goes to the global room.
inline constexpr std::array<CountryName, 46> countryNames{{
    {"TH", "Thailand"},       {"VN", "Vietnam"},       {"KH", "Cambodia"},     {"AU", "Australia"},
    {"GB", "United Kingdom"}, {"US", "United States"}, {"PH", "Philippines"},  {"ID", "Indonesia"},
    {"MY", "Malaysia"},       {"SG", "Singapore"},     {"LA", "Laos"},         {"MM", "Myanmar"},
    {"JP", "Japan"},          {"KR", "South Korea"},   {"IN", "India"},        {"DE", "Germany"},
    {"FR", "France"},         {"CA", "Canada"},        {"BR", "Brazil"},       {"MX", "Mexico"},
    {"ES", "Spain"},          {"IT", "Italy"},         {"NL", "Netherlands"},  {"SE", "Sweden"},
    {"NO", "Norway"},         {"DK", "Denmark"},       {"FI", "Finland"},      {"PT", "Portugal"},
    {"PL", "Poland"},         {"RU", "Russia"},        {"CN", "China"},        {"TW", "Taiwan"},
    {"HK", "Hong Kong"},      {"NZ", "New Zealand"},   {"ZA", "South Africa"}, {"AE", "United Arab Emirates"},
    {"SA", "Saudi Arabia"},   {"IL", "Israel"},        {"TR", "Turkey"},       {"EG", "Egypt"},
    {"NG", "Nigeria"},        {"KE", "Kenya"},         {"AR", "Argentina"},    {"CL", "Chile"},
    {"CO", "Colombia"},       {"PE", "Peru"},
}};

// The two-letter code of a country name: an exact match first, then one that ignores case, then
// the first name (in table order) that contains the given one or is contained in it.
std::optional<QString> countryNameToCode(const QString &name);
