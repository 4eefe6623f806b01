#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The device's preferences: loaded once through the preferences service, read from memory, written
// through the service. A getter gives no value for a missing key or a value of another type.
class SharedPreferences {
public:
    // The process's preferences, loaded on first use.
    static QCoro::Task<SharedPreferences *> getInstance();

    std::optional<QString> getString(const QString &key) const {
        return get<QString>(key, QMetaType::QString);
    }
    std::optional<bool> getBool(const QString &key) const { return get<bool>(key, QMetaType::Bool); }
    std::optional<qint64> getInt(const QString &key) const { return get<qint64>(key, QMetaType::LongLong); }
    std::optional<double> getDouble(const QString &key) const { return get<double>(key, QMetaType::Double); }
    std::optional<QStringList> getStringList(const QString &key) const {
        return get<QStringList>(key, QMetaType::QStringList);
    }
    bool containsKey(const QString &key) const { return m_values.contains(key); }

    // Each write is stored before it completes; a failing store throws engine::PlatformException and
    // leaves the value in memory as it was.
    QCoro::Task<> setString(QString key, QString value) { return set(std::move(key), value); }
    QCoro::Task<> setBool(QString key, bool value) { return set(std::move(key), value); }
    QCoro::Task<> setInt(QString key, qint64 value) { return set(std::move(key), qlonglong(value)); }
    QCoro::Task<> setDouble(QString key, double value) { return set(std::move(key), value); }
    QCoro::Task<> setStringList(QString key, QStringList value) { return set(std::move(key), value); }
    QCoro::Task<> remove(QString key);

    // Reads the stored values again (the device folder may have been written by another process).
    QCoro::Task<> reload();

private:
    SharedPreferences() = default;

    template <typename T> std::optional<T> get(const QString &key, QMetaType::Type type) const {
        const QVariant value = m_values.value(key);
        if (value.typeId() != type)
            return std::nullopt;
        return value.value<T>();
    }
    QCoro::Task<> set(QString key, QVariant value);

    QVariantMap m_values;
};
