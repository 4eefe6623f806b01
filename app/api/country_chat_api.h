#pragma once

#include "app/platform/collection_reference.h"
#include "app/platform/document_reference.h"
#include "app/platform/document_snapshot.h"
#include "app/platform/query.h"
#include "app/toolkit/core/clock.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class DocumentDatabase;

// The public chat rooms, one per country and one global: finding or opening a room, its newest
// messages live and older ones page by page, sending under the length, rate and mute rules, and
// reports for the moderators. Each user keeps its own instance; work it started finishes after it is
// gone, measured against the clock it was made with, which must outlive that work.
class CountryChatApi {
public:
    static constexpr qint64 kLiveMessages = 50;
    static constexpr qint64 kOlderPageSize = 30;
    static constexpr qsizetype kMaxMessageLength = 500;

    // The rule errors of sendMessage; callers look for their leading code word.
    static constexpr char kEmptyError[] = "VALIDATION: Message cannot be empty";
    static constexpr char kTooLongError[] = "VALIDATION: Message exceeds 500 character limit";
    static constexpr char kRateLimitedError[] =
        "RATE_LIMITED: You are sending messages too fast. Please wait a moment.";
    static constexpr char kMutedError[] = "MUTED: You are muted in this chat room.";

    // `text` without the white space around it, as a message is measured and stored.
    static QString trimmedText(const QString &text);

    // The rate and mute rules measure against `clock`.
    explicit CountryChatApi(vemora::toolkit::Clock &clock = vemora::toolkit::Clock::system());

    // The room with the code, created with "Vemora " and the country's name when it is missing.
    QCoro::Task<DocumentSnapshot> getUserCountryRoom(QString code, QString countryName);
    // The room's newest messages first, at most 50, to listen to.
    Query getMessages(const QString &code) const;
    // The next 30 messages older than `oldest`.
    QCoro::Task<QList<DocumentSnapshot>> getOlderMessages(QString code, DocumentSnapshot oldest);
    // Stores the trimmed text; fails with std::runtime_error carrying one of the rule texts above, or
    // with the database's error.
    QCoro::Task<> sendMessage(QString code, QString text, QString senderId, QString senderName,
                              QString senderPhotoLink);
    // True when the sender's newest message among the room's ten newest is less than 3 seconds old.
    QCoro::Task<bool> isRateLimited(QString senderId, QString code);
    // True while a mute of the member in the room lasts; a mute without end lasts for ever.
    QCoro::Task<bool> isUserMuted(QString userId, QString code);
    // Files a report about a member's message in the room; `messageId` names the message when known.
    QCoro::Task<> reportMessage(QString code, QString reportedUserId, QString reporterUserId,
                                std::optional<QString> messageId = std::nullopt);

private:
    CollectionReference roomMessages(const QString &code) const;
    Query newestFirst(const QString &code) const;
    DocumentReference muteOf(const QString &code, const QString &userId) const;

    DocumentDatabase *m_database;
    vemora::toolkit::Clock *m_clock;
};
