#include "app/toolkit/core/member_text.h"

namespace MemberText {

namespace {

constexpr QChar kFirstStrongIsolate(0x2068);
constexpr QChar kPopDirectionalIsolate(0x2069);
constexpr QChar kEllipsis(0x2026);

bool opensIsolate(QChar::Direction direction) {
    return direction == QChar::DirLRI || direction == QChar::DirRLI || direction == QChar::DirFSI;
}

// Whether a character can change the order of what stands beside it on a line of left-to-right text:
// a right-to-left letter or mark, an Arabic digit, or a mark that embeds, overrides or isolates.
bool reorders(QChar::Direction direction) {
    switch (direction) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

// The first `bound` characters, without the first half of a character that the cut would split.
QStringView cut(QStringView written, qsizetype bound) {
    QStringView kept = written.first(bound);
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    return kept;
}

} // namespace

QString shown(QStringView written, qsizetype bound) {
    const bool tooLong = written.size() > bound;
    const QStringView kept = tooLong ? cut(written, bound) : written;
    QString text;
    text.reserve(kept.size() + 3);
    bool isolated = false;
    qsizetype open = 0;
    for (const QChar c : kept) {
        const QChar::Direction direction = c.direction();
        if (reorders(direction) && !isolated) {
            text.prepend(kFirstStrongIsolate);
            isolated = true;
        }
        if (direction == QChar::DirPDI) {
            if (open == 0)
                continue;
            --open;
        } else if (opensIsolate(direction)) {
            ++open;
        }
        text.append(c);
    }
    // Closing what it opened also ends its embeddings and overrides, which end at an isolate's end.
    text.append(QString(open, kPopDirectionalIsolate));
    if (tooLong)
        text.append(kEllipsis);
    if (isolated)
        text.append(kPopDirectionalIsolate);
    return text;
}

QString editable(QStringView written, qsizetype bound) {
    if (written.size() <= bound)
        return written.toString();
    return cut(written, bound).toString() + kEllipsis;
}

} // namespace MemberText
