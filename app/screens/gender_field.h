#pragma once

#include "app/screens/sign_up_gender_field.h"

#include <QStringList>

class AppLocalizations;

// The stored gender values, in the order the drop-down lists them.
inline const QStringList kGenderValues{"Male", "Female", "Transgender"};

// The member's gender drop-down, as sign-up and profile editing show it: each value, and in other
// languages than English its translation beside it; no choice is refused with its message.
SignUpGenderField *memberGenderField(const AppLocalizations &texts, const vemora::toolkit::Theme &theme);
