// The chat with the peer's photo and a picture message, in every look:
// VEMORA_SIGHTS_DIR=folder build/tests/chat_screen_sights.
#include "app/api/messages_api.h"
#include "tests/chat_screen/chat_fixture.h"
#include "tests/ui/sights.h"

namespace vemora::testing {
namespace {

using ChatScreenSights = SightsOf<ChatTest>;

TEST_P(ChatScreenSights, TextsAndAPicture) {
    // The peer's photo, the member's photo and the picture message each get their own colour, so
    // they can be told apart in the saved sights.
    giveSightPhoto("anna", QColor(0xE91E63));
    holdMe(storeColouredPicture("uploads/users/profiles/me/photo.jpg", QColor(0x009688)));
    const QString picture = storeColouredPicture("uploads/messages/anna/beach.jpg", QColor(0x03A9F4));
    MessagesApi api;
    // Each call stores a message through MessagesApi; passing a link makes it an image message
    // instead of a text.
    const auto say = [&](const QString &from, const QString &text, const QString &link = {}) {
        blockingWait(api.saveMessage(from, link, true, "anna", "me", text, link.isEmpty() ? "text" : "image",
                                     "Anna Lee", ""));
    };
    say("anna", "Hi Mia! Are you free on Saturday?");
    say("me", "Yes! What do you have in mind?");
    say("anna", "", picture);
    say("anna", "The beach, like last year 🌊");
    say("me", "ไปทะเลกันเถอะ ดีมากเลย");
    // The chat opens only after all five messages are stored, so the saved sight shows every one
    // of them.
    openChat();
    saveSight("chat");
}

INSTANTIATE_TEST_SUITE_P(Looks, ChatScreenSights, ::testing::ValuesIn(looks(true)), lookName);

} // namespace
} // namespace vemora::testing
