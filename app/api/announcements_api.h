#pragma once

#include "app/platform/document_snapshot.h"
#include "app/platform/query.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class DocumentDatabase;

// The announcement channel: posts from the administrators to every member, kept whole in one
// collection and never changed once added.
class AnnouncementsApi {
public:
    static constexpr char kCollection[] = "global_announcements";
    static constexpr char kType[] = "type";
    static constexpr char kText[] = "text";
    static constexpr char kImageUrl[] = "imageUrl";
    static constexpr char kAuthorName[] = "authorName";
    static constexpr char kAuthorId[] = "authorId";
    static constexpr char kTypeText[] = "text";
    static constexpr char kTypeImage[] = "image";
    // Every post is signed by the team, whoever of its members wrote it.
    static constexpr char kTeamName[] = "Admin Team";
    // The device preference: the newest post's time, in milliseconds, when the member last opened the
    // channel from its row.
    static constexpr char kSeenPreference[] = "latest_announcement_seen_timestamp";

    AnnouncementsApi();

    // Every post, newest first, to listen to.
    Query announcements() const;
    // The newest post; none when there is no post.
    QCoro::Task<std::optional<DocumentSnapshot>> newest() const;
    // Adds a post with the server's time.
    QCoro::Task<> post(QString type, QString text, QString imageUrl, QString authorId) const;

    // The post's time in milliseconds since the epoch; none when it is absent or null, and a
    // FieldTypeError when it is not a time.
    static std::optional<qint64> postedAt(const DocumentSnapshot &post);

private:
    DocumentDatabase *m_database;
};
