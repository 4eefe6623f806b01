/*
 * Maps an administrator menu value to a confirmation dialog and, on confirmation, runs the
 * matching AdminActions call for the screen. The dialog's handle is shared between the dialog's
 * callback and the code that creates it, because the callback needs a handle that confirmDialog
 * returns only afterwards. Once the action finishes, the dialog is removed and a message bar shows
 * either the success text or the not-administrator text.
 */
#include "app/screens/admin_action_prompts.h"

#include "app/dialogs/dialogs.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/screens/admin_actions.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/theme.h"

#include <functional>
#include <memory>

using namespace vemora::toolkit;

namespace {

using Action = std::function<QCoro::Task<AdminActions::Outcome>()>;

struct Prompt {
    const char *title;
    const char *message;
    const char *okText;
    const char *doneText;
};

constexpr Prompt kBlockPrompt{"Block This User",
                              "Are you sure you want to hide this user from all other users in the app?",
                              "Block", "User has been blocked."};
constexpr Prompt kClearImagesPrompt{
    "Clear All Images",
    "This will remove the user's profile photo and all gallery images. This action is irreversible.",
    "Clear Images", "All user images have been cleared."};

QCoro::Task<> runConfirmed(QWidget *screen, RouteHandle dialog, Action action, QString doneText) {
    QCoro::Task<AdminActions::Outcome> running = within(screen, action());
    const AdminActions::Outcome outcome = co_await std::move(running);
    const Theme::Feedback feedback = Theme::of(screen).feedback;
    // The dialog closes only after the action has returned. An exception from the action leaves
    // this coroutine before this line, so the dialog stays open.
    Navigator::of(screen).removeRoute(dialog);
    if (outcome == AdminActions::Outcome::notAdmin)
        showScaffoldMessage(QString::fromLatin1(AdminActions::kNotAdminText), {.bgcolor = feedback.error});
    else
        showScaffoldMessage(doneText, {.bgcolor = feedback.success});
}

void confirm(QWidget *screen, const Prompt &prompt, Action action) {
    // Filled in as soon as confirmDialog returns. The callback reads it only when the button is
    // pressed, and by then it has been set.
    auto dialog = std::make_shared<RouteHandle>();
    const QString doneText = QString::fromUtf8(prompt.doneText);
    *dialog = confirmDialog(
        screen, QString::fromUtf8(prompt.message),
        [screen, dialog, action, doneText] { unawaited(runConfirmed(screen, *dialog, action, doneText)); },
        QString::fromUtf8(prompt.okText), {.title = QString::fromUtf8(prompt.title)});
}

} // namespace

void onAdminActions(QWidget *screen, const QString &value, const User &user) {
    if (value == QLatin1String(AdminMenu::kBlock))
        confirm(screen, kBlockPrompt, [userId = user.userId] { return AdminActions::blockUser(userId); });
    else if (value == QLatin1String(AdminMenu::kClearImages))
        confirm(screen, kClearImagesPrompt, [user] { return AdminActions::clearUserImages(user); });
}
