#include "app/platform/shared_preferences.h"

#include "common/channel_names.h"
#include "common/shared_preferences_protocol.h"
#include "engine/method_channel.h"

using namespace vemora::plugins::shared_preferences;

// Channel arguments are built outside the coroutines: GCC 12 rejects string literals in braced
// initialisers inside a coroutine body.
namespace {

QCoro::Task<QVariant> call(const char *method, QVariantMap arguments = {}) {
    return engine::MethodChannel(QString::fromLatin1(vemora::channels::kSharedPreferences))
        .invokeMethod(QString::fromLatin1(method), std::move(arguments));
}

QVariantMap keyed(const QString &key, const QVariant &value = {}) {
    QVariantMap arguments{{kKey, key}};
    if (value.isValid())
        arguments.insert(kValue, value);
    return arguments;
}

} // namespace

QCoro::Task<SharedPreferences *> SharedPreferences::getInstance() {
    static SharedPreferences *instance = nullptr;
    if (!instance) {
        auto *loaded = new SharedPreferences; // lives as long as the process
        co_await loaded->reload();
        if (!instance)
            instance = loaded;
        else
            delete loaded; // another caller finished loading first
    }
    co_return instance;
}

QCoro::Task<> SharedPreferences::reload() {
    const QVariant all = co_await call(kGetAll);
    m_values = all.toMap();
}

QCoro::Task<> SharedPreferences::set(QString key, QVariant value) {
    co_await call(kSet, keyed(key, value));
    m_values.insert(key, value);
}

QCoro::Task<> SharedPreferences::remove(QString key) {
    co_await call(kRemove, keyed(key));
    m_values.remove(key);
}
