#include "app/api/joined_pages.h"

#include "app/platform/field_value.h"

#include <compare>

namespace {

// The store's order between types, lowest first: null, booleans, numbers, timestamps, texts, the rest.
int typeRank(const QVariant &value) {
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
        return 0;
    if (value.metaType() == QMetaType::fromType<Timestamp>())
        return 3;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return 1;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return 2;
    case QMetaType::QString:
        return 4;
    default:
        return 5;
    }
}

// Values of the same rank as the store compares them; the rest tie and fall to the id.
std::partial_ordering compareValues(const QVariant &a, const QVariant &b) {
    const int rank = typeRank(a);
    if (const auto byRank = rank <=> typeRank(b); byRank != 0)
        return byRank;
    switch (rank) {
    case 1:
        return a.toBool() <=> b.toBool();
    case 2:
        return a.toDouble() <=> b.toDouble();
    case 3:
        return a.value<Timestamp>() <=> b.value<Timestamp>();
    case 4:
        return a.toString().toUtf8().compare(b.toString().toUtf8()) <=> 0;
    default:
        return std::partial_ordering::equivalent;
    }
}

} // namespace

JoinedPages::JoinedPages(QString orderField, qsizetype liveLimit)
    : m_orderField(std::move(orderField))
    , m_liveLimit(liveLimit) {}

bool JoinedPages::isOlder(const DocumentSnapshot &document, const DocumentSnapshot &other) const {
    const std::partial_ordering byValue =
        compareValues(document.data().value(m_orderField), other.data().value(m_orderField));
    if (byValue != 0)
        return byValue < 0;
    // Ties go by id, descending too; the store compares ids by their UTF-8 bytes.
    return document.id().toUtf8() < other.id().toUtf8();
}

qsizetype JoinedPages::heldIndex(const QString &id) const {
    for (qsizetype index = m_liveCount; index < m_rows.size(); ++index) {
        if (m_rows[index].id() == id)
            return index;
    }
    return -1;
}

void JoinedPages::removeAt(qsizetype index, QList<DocumentChange> &steps) {
    steps.append({.type = DocumentChange::Type::removed, .oldIndex = index, .document = m_rows[index]});
    m_ids.remove(m_rows[index].id());
    m_rows.removeAt(index);
}

void JoinedPages::insertAt(qsizetype index, const DocumentSnapshot &document, QList<DocumentChange> &steps) {
    m_rows.insert(index, document);
    m_ids.insert(document.id());
    steps.append({.type = DocumentChange::Type::added, .newIndex = index, .document = document});
}

void JoinedPages::moveTo(qsizetype from, qsizetype to, const DocumentSnapshot &document,
                         QList<DocumentChange> &steps) {
    m_rows.removeAt(from);
    m_rows.insert(to, document);
    steps.append(
        {.type = DocumentChange::Type::modified, .oldIndex = from, .newIndex = to, .document = document});
}

void JoinedPages::joinLive(qsizetype index, const DocumentSnapshot &document, QList<DocumentChange> &steps) {
    if (!m_ids.contains(document.id())) {
        insertAt(index, document, steps);
        ++m_liveCount;
        return;
    }
    // Held after the live page: it comes back into it. When it comes back as the page's oldest, the
    // rows held before it are within the page's span and not in it: they were deleted.
    qsizetype held = heldIndex(document.id());
    if (index == m_liveCount) {
        for (; held > m_liveCount; --held)
            removeAt(m_liveCount, steps);
    }
    moveTo(held, index, document, steps);
    ++m_liveCount;
}

QList<DocumentChange> JoinedPages::takeLive(const QList<DocumentSnapshot> &page,
                                            const QList<DocumentChange> &changes) {
    QList<DocumentChange> steps;
    // The live page's oldest rows that left it: pushed out by newer ones, or deleted, which the page's
    // new span tells once every step is taken.
    QList<QString> leftTheEnd;
    for (const DocumentChange &change : changes) {
        switch (change.type) {
        case DocumentChange::Type::added:
            joinLive(change.newIndex, change.document, steps);
            break;
        case DocumentChange::Type::removed:
            if (change.oldIndex == m_liveCount - 1)
                leftTheEnd.append(m_rows[change.oldIndex].id());
            else
                removeAt(change.oldIndex, steps);
            --m_liveCount;
            break;
        case DocumentChange::Type::modified:
            moveTo(change.oldIndex, change.newIndex, change.document, steps);
            break;
        }
    }
    if (page.size() < m_liveLimit) {
        // The live page holds every document: nothing else is left.
        while (m_rows.size() > m_liveCount)
            removeAt(m_liveCount, steps);
        return steps;
    }
    for (const QString &id : std::as_const(leftTheEnd)) {
        const qsizetype held = heldIndex(id);
        if (held >= 0 && !isOlder(m_rows[held], page.last()))
            removeAt(held, steps);
    }
    return steps;
}

QList<DocumentChange> JoinedPages::appendOlder(const QList<DocumentSnapshot> &page) {
    QList<DocumentChange> steps;
    for (const DocumentSnapshot &document : page) {
        if (!m_ids.contains(document.id()) && (m_rows.isEmpty() || isOlder(document, m_rows.last())))
            insertAt(m_rows.size(), document, steps);
    }
    return steps;
}

std::optional<DocumentSnapshot> JoinedPages::held(const QString &id) const {
    const qsizetype index = heldIndex(id);
    if (index < 0)
        return std::nullopt;
    return m_rows[index];
}

QList<DocumentChange> JoinedPages::refreshHeld(const DocumentSnapshot &document) {
    const qsizetype held = heldIndex(document.id());
    if (held < 0)
        return {};
    if (!document.exists()) {
        QList<DocumentChange> steps;
        removeAt(held, steps);
        return steps;
    }
    m_rows[held] = document;
    return {
        {.type = DocumentChange::Type::modified, .oldIndex = held, .newIndex = held, .document = document}};
}

void JoinedPages::clear() {
    m_rows.clear();
    m_ids.clear();
    m_liveCount = 0;
}
