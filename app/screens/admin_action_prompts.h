#pragma once

#include "app/datas/user.h"

#include <QString>

class QWidget;

// The administrator menu's values.
namespace AdminMenu {
inline constexpr char kBlock[] = "block";
inline constexpr char kClearImages[] = "clear_images";
} // namespace AdminMenu

// Asks the administrator to confirm the action that the menu value names (other values do nothing) over
// the navigator of `screen`, the profile showing `user`. On the positive button the action runs; once it
// has finished, its confirmation closes and a green message bar says so, or a red one when the signed-in
// member is no longer an administrator. A failure goes to the uncaught-error hook and leaves the
// confirmation open, to try again.
void onAdminActions(QWidget *screen, const QString &value, const User &user);
