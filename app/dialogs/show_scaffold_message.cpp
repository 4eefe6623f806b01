/*
 * Both calls go to the messenger under scaffoldMessengerKey. A message always uses text size 18
 * with the caller's colour and duration.
 */
#include "app/dialogs/show_scaffold_message.h"

#include "app/toolkit/app_keys.h"

void showScaffoldMessage(const QString &text, ScaffoldMessageOptions options) {
    vemora::toolkit::Messenger::showMessageBar(
        scaffoldMessengerKey,
        {.text = text, .background = options.bgcolor, .textSize = 18, .duration = options.duration});
}

void hideCurrentScaffoldMessage() {
    vemora::toolkit::Messenger::hideCurrentMessageBar(scaffoldMessengerKey);
}
