#pragma once

#include "app/datas/user.h"

#include <QCoroTask>
#include <QString>

// What an administrator does about a shown member, straight on the document database and the object
// store. Each action first reads the signed-in member's own document again, so that a member whose
// administrator right was taken away since signing in changes nothing. A failing read, write or picture
// deletion fails the action; what was done stays done, and running it again finishes the job.
namespace AdminActions {

enum class Outcome { done, notAdmin };

inline constexpr char kRemovedImageText[] = "[Image removed by admin]";
// What a member whose right has been taken away is told instead.
inline constexpr char kNotAdminText[] = "Only administrators can do this.";

// Whether the stored document of the signed-in member grants the right now.
QCoro::Task<bool> isAdminNow();

// Hides the member from everybody by setting `user_status` to "blocked".
QCoro::Task<Outcome> blockUser(QString userId);

// Empties the member's photo link and gallery first, so that no document names a picture that is about
// to go, then deletes the gallery pictures and photo of `user` (the record the profile was opened with),
// and turns every picture message the member sent, in both copies of each chat, into a text saying so
// before deleting its picture. A picture already gone counts as deleted.
QCoro::Task<Outcome> clearUserImages(User user);

} // namespace AdminActions
