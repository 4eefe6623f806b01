// The notifications list in every look: VEMORA_SIGHTS_DIR=folder build/tests/notifications_sights.
#include "tests/notifications/notifications_fixture.h"
#include "tests/ui/sights.h"

namespace vemora::testing {
namespace {

using NotificationsSights = SightsOf<NotificationsTest>;

// Four notices, one of each type, two unread and two read, with anna given a sight photo of a
// fixed colour.
TEST_P(NotificationsSights, List) {
    giveSightPhoto("anna", QColor(0xE91E63));
    putNotice({"n1", "like", "anna", "Anna Maria Lee", "Anna liked your profile", false, 3});
    putNotice({"n2", "visit", "ben", "Ben Park", "Ben visited your profile", false, 50});
    putNotice(
        {"n3", "alert", "admin", "Vemora Team", "Welcome to Vemora! Be kind and stay safe.", true, 600});
    putNotice({"n4", "message", "anna", "Anna Maria Lee", "Anna sent you a message", true, 3000});
    openList();
    saveSight("notifications");
}

// With no notices stored, this records the empty list's look.
TEST_P(NotificationsSights, Empty) {
    openList();
    saveSight("notifications-empty");
}

// One run for each look from looks(), each named by lookName.
INSTANTIATE_TEST_SUITE_P(Looks, NotificationsSights, ::testing::ValuesIn(looks()), lookName);

} // namespace
} // namespace vemora::testing
