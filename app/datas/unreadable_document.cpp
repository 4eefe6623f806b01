#include "app/datas/unreadable_document.h"

#include <QDebug>
#include <QSet>

namespace UnreadableDocument {

void skip(const QString &path, const std::exception &why) {
    // Bounded: a hostile collection may hold any number of documents.
    constexpr qsizetype kRemembered = 1024;
    static QSet<QString> told;
    if (told.contains(path))
        return;
    if (told.size() >= kRemembered)
        told.clear();
    told.insert(path);
    qDebug().noquote() << QStringLiteral("skipped the unreadable document ") + path + QStringLiteral(": ") +
                              QString::fromUtf8(why.what());
}

} // namespace UnreadableDocument
