#pragma once

#include "app/screens/country_chat/country_chat_screen.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/toolkit/manual_clock.h"

#include <QApplication>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

namespace vemora::testing {

// The Thai room seen by "me" (Mia Chan), with "anna" and "ben" as the other members. Messages are
// stored with times one second apart, so that their order is known.
class CountryChatTest : public AccountRemovalTest {
protected:
    static constexpr char kRoom[] = "TH";
    static constexpr char kRoomName[] = "Vemora Thailand";

    // Stores message `number` of `senderId` (its id "m0042" for 42), sent `number` seconds after a
    // fixed moment, so that higher numbers are newer; the sender's photo at `photoLink`.
    static void putMessage(int number, const QString &senderId, const QString &text = {},
                           const QString &photoLink = {});
    // Messages 1 to `count`, from anna and ben in turn.
    static void putMessages(int from, int to);
    static QString messageId(int number);
    // The ids of the room's messages in the room's order, newest first.
    static QStringList storedMessageIds();

    // Opens the room over the first page; its automatic re-opening waits on `clock_`.
    void openRoom();
    // The ids of the rows the room holds, newest first.
    QStringList rowIds() const;
    // Scrolls the list to its top (the oldest end) and waits until the page read there has ended.
    void scrollToOldest();
    // The crash reports recorded so far, whole.
    QList<QJsonObject> crashReports() const;

    ManualClock clock_;
    CountryChatScreen *room_ = nullptr;
};

} // namespace vemora::testing
