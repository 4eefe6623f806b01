#pragma once

#include "app/platform/document_change.h"
#include "app/platform/document_snapshot.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The rows of a list read newest first, each document once: the live page of the newest documents
// joined with the older pages read so far. A document that new ones push out of the live page stays,
// just after it; one gone from within the live page's span was deleted. Every change answers with the
// steps from the rows before to the rows after, so that a view follows in time proportional to it.
class JoinedPages {
public:
    // The documents are ordered by `orderField`, newest first, then by document id, as the store orders
    // them; the live page holds at most `liveLimit`.
    JoinedPages(QString orderField, qsizetype liveLimit);

    // The live page's new result and the query's steps to it from its previous result.
    QList<DocumentChange> takeLive(const QList<DocumentSnapshot> &page, const QList<DocumentChange> &changes);
    // An older page, newest first: only what is older than every row joins, at the end.
    QList<DocumentChange> appendOlder(const QList<DocumentSnapshot> &page);
    // The row of `id` after the live page, which no live query follows; none for a row of the live page.
    std::optional<DocumentSnapshot> held(const QString &id) const;
    // That row read again, its order field unchanged, or gone when its document was deleted; nothing
    // when it is no longer held there.
    QList<DocumentChange> refreshHeld(const DocumentSnapshot &document);
    void clear();

    const QList<DocumentSnapshot> &rows() const { return m_rows; }

private:
    // Whether `document` comes after `other` in the query's order.
    bool isOlder(const DocumentSnapshot &document, const DocumentSnapshot &other) const;
    // Where the row with `id` stands among the rows after the live page.
    qsizetype heldIndex(const QString &id) const;
    void removeAt(qsizetype index, QList<DocumentChange> &steps);
    void insertAt(qsizetype index, const DocumentSnapshot &document, QList<DocumentChange> &steps);
    void moveTo(qsizetype from, qsizetype to, const DocumentSnapshot &document, QList<DocumentChange> &steps);
    // A live step that adds `document` at `index` of the live page.
    void joinLive(qsizetype index, const DocumentSnapshot &document, QList<DocumentChange> &steps);

    QString m_orderField;
    qsizetype m_liveLimit;
    QList<DocumentSnapshot> m_rows;
    QSet<QString> m_ids;
    // The rows before this are the live page, in its order.
    qsizetype m_liveCount = 0;
};
