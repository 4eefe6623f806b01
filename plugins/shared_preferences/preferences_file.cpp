/*
 * Keeps preferences as one JSON object, each entry recording a type tag beside its value.
 * readAll() parses the file and keeps only entries it can decode. set() and remove() go through
 * change(), which holds a lock file, rereads the current values, applies the edit and writes the
 * whole object back through QSaveFile.
 */
#include "plugins/shared_preferences/preferences_file.h"

#include "engine/platform_exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace {

// JSON alone would turn a whole double into an integer, so each value is stored with its type.
QJsonObject encode(const QVariant &value) {
    // Int and LongLong share the "int" tag, so an int comes back from decode() as a qlonglong.
    switch (value.typeId()) {
    case QMetaType::QString:
        return {{"type", "string"}, {"value", value.toString()}};
    case QMetaType::Bool:
        return {{"type", "bool"}, {"value", value.toBool()}};
    case QMetaType::Int:
    case QMetaType::LongLong:
        return {{"type", "int"}, {"value", value.toLongLong()}};
    case QMetaType::Double:
        return {{"type", "double"}, {"value", value.toDouble()}};
    case QMetaType::QStringList:
        return {{"type", "stringList"}, {"value", QJsonArray::fromStringList(value.toStringList())}};
    default:
        throw engine::PlatformException(QStringLiteral("invalid_argument"),
                                        QStringLiteral("A preference cannot hold a value of type %1")
                                            .arg(QString::fromLatin1(value.typeName())));
    }
}

QVariant decode(const QJsonObject &stored) {
    const QString type = stored.value("type").toString();
    const QJsonValue value = stored.value("value");
    if (type == "string" && value.isString())
        return value.toString();
    if (type == "bool" && value.isBool())
        return value.toBool();
    // JSON has a single number kind, so an "int" entry is tested with isDouble() and read back
    // with toInteger().
    if (type == "int" && value.isDouble())
        return qlonglong(value.toInteger());
    if (type == "double" && value.isDouble())
        return value.toDouble();
    if (type == "stringList" && value.isArray())
        return value.toVariant().toStringList();
    // A wrong tag, or a value of the wrong JSON kind, yields an invalid QVariant, which readAll()
    // leaves out.
    return {};
}

} // namespace

PreferencesFile::PreferencesFile(QString path)
    : m_path(std::move(path)) {}

QVariantMap PreferencesFile::readAll() const {
    QFile file(m_path);
    // A missing or unopenable file reads as no preferences, which is also what the first change()
    // starts from.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning("Preferences file %s is unreadable (%s); starting with empty preferences",
                 qPrintable(m_path), qPrintable(error.errorString()));
        return {};
    }
    QVariantMap values;
    const QJsonObject stored = document.object();
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (const QVariant value = decode(it.value().toObject()); value.isValid())
            values.insert(it.key(), value);
    return values;
}

template <typename Change> void PreferencesFile::change(Change apply) {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The lock file sits beside the data file; tryLock waits up to 5000 ms before the change fails
    // as unavailable.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(5000))
        throw engine::PlatformException(QStringLiteral("unavailable"),
                                        QStringLiteral("The preferences file %1 is locked").arg(m_path));
    // Reading under the lock keeps keys another writer stored since this process last read.
    QVariantMap values = readAll();
    apply(values);

    QJsonObject stored;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        stored.insert(it.key(), encode(it.value()));
    // If open, write or commit fails, the exception carries QSaveFile's error text; the lock is
    // released when it leaves scope.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(stored).toJson()) < 0 || !file.commit())
        throw engine::PlatformException(
            QStringLiteral("unavailable"),
            QStringLiteral("Cannot write %1: %2").arg(m_path, file.errorString()));
}

void PreferencesFile::set(const QString &key, const QVariant &value) {
    encode(value); // refuse an unsupported value before touching the file
    change([&](QVariantMap &values) { values.insert(key, value); });
}

void PreferencesFile::remove(const QString &key) {
    change([&](QVariantMap &values) { values.remove(key); });
}
