#pragma once

#include "app/datas/user.h"
#include "tests/ui/ui_fixture.h"

#include <QString>
#include <QStringList>

namespace vemora::testing {

// The signed-in administrator "admin"; the shown member "mia" with a photo and two gallery pictures, who
// chats with "anna" (pictures both ways and a text) and "ben" (a picture), and has a row about "cara",
// with whom no message is left; anna's own photo.
class AdminTest : public UiTest {
protected:
    static constexpr char kRemovedImageText[] = "[Image removed by admin]";

    void SetUp() override;

    // Mia as the profile screen was opened with her.
    static User shownMember();
    // The stored administrator document says the right has been taken away; the held record still has it.
    static void revokeAdmin();
    // One copy of a chat as "sender|type|text|picture link" per message, sorted.
    static QStringList chatCopy(const QString &owner, const QString &peer);
    // What either action may change: mia's document, every copy of her chats and the stored pictures.
    QStringList everythingTouchable() const;
    // The pictures left in the store, sorted.
    QStringList picturesLeft() const;

    QString miaPhoto_, miaGallery0_, miaGallery1_, miaToAnna_, annaToMia_, miaToBen_;
};

} // namespace vemora::testing
