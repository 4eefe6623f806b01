#pragma once

#include "app/platform/document_reference.h"
#include "app/platform/document_snapshot.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

class AppLocalizations;

// One conversation row as the list shows it, read leniently: a missing key, or one of another type,
// shows as empty.
struct ConversationRow {
    DocumentReference document{QString()};
    QString peerId;
    // The first word of the other member's full name.
    QString firstName;
    QString photoLink;
    bool isText = false;
    QString lastMessage;
    bool isRead = false;
    // The time of the last message; now when the row has none yet.
    QDateTime time;

    static ConversationRow from(const DocumentSnapshot &row);
};

// A conversation in the list: tinted with its "new" badge while unread, the other member's photo and
// first name, and the last message with its time, or a camera and "photo" for a picture.
class ConversationEntry : public QWidget {
    Q_OBJECT
public:
    ConversationEntry(const ConversationRow &row, const AppLocalizations &texts, QWidget *parent = nullptr);

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_unread;
};
