#pragma once

#include <QString>
#include <QVariantMap>

// One JSON file of typed values. Every change locks the file, reads it again and replaces it whole
// in one atomic rename, so a crash never leaves half a file and two writers never lose each other's keys.
class PreferencesFile {
public:
    explicit PreferencesFile(QString path);

    // Values are QString, bool, qlonglong, double or QStringList.
    QVariantMap readAll() const;
    void set(const QString &key, const QVariant &value);
    void remove(const QString &key);

private:
    template <typename Change> void change(Change apply);

    QString m_path;
};
