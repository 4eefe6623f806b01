#include "app/screens/gender_field.h"

#include "app/toolkit/app_localizations.h"

namespace {

QString genderLabel(const AppLocalizations &texts, const QString &gender) {
    if (texts.translate(QStringLiteral("lang")) == QLatin1String("en"))
        return gender;
    return gender + QStringLiteral(" - ") + texts.translate(gender.toLower());
}

} // namespace

SignUpGenderField *memberGenderField(const AppLocalizations &texts, const vemora::toolkit::Theme &theme) {
    QList<SignUpGenderField::Entry> genders;
    for (const QString &gender : kGenderValues)
        genders.append({gender, genderLabel(texts, gender)});
    return new SignUpGenderField(
        {.hint = texts.translate(QStringLiteral("select_gender")),
         .entries = genders,
         .validator = [message = texts.translate(QStringLiteral("please_select_your_gender"))](
                          const std::optional<QString> &gender) -> std::optional<QString> {
             if (!gender)
                 return message;
             return std::nullopt;
         }},
        theme);
}
