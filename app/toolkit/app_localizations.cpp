/*
 * Loads the translation table of the language chosen in the shared preferences from a JSON asset
 * and answers lookups from it. The root view's delegate ignores the locale it is given and calls
 * load(), which reads the preference and passes the code to setlang. setlang builds the table with
 * readTable, which turns each top-level value into text through printed. When the chosen file
 * fails, setlang falls back to English.
 */
#include "app/toolkit/app_localizations.h"

#include "app/platform/shared_preferences.h"
#include "app/toolkit/provider.h"
#include "app/widgets/assets.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <stdexcept>

namespace {

class AppLocalizationsDelegate final : public AppLocalizations::Delegate {
public:
    bool isSupported(const QString &languageCode) const override {
        return AppLocalizations::kSupportedLanguages.contains(languageCode);
    }
    // The table follows the preference, whatever locale the root view resolved.
    QCoro::Task<std::unique_ptr<AppLocalizations>> load(QString) const override {
        auto localizations = std::make_unique<AppLocalizations>();
        co_await localizations->load();
        co_return localizations;
    }
};

// A value in its printed form: texts unchanged, numbers as decimal text, literals as they are written.
QString printed(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // Decimal text, never an exponent: 10000000, not 1e+07. Whole numbers keep every digit.
        const QVariant number = value.toVariant();
        // A JSON integer that Qt holds as a 64-bit integer prints exactly, so 10000000 gives
        // "10000000"; any other number gets the shortest decimal that reads back the same, so 0.1
        // gives "0.1".
        if (number.typeId() == QMetaType::LongLong)
            return QString::number(number.toLongLong());
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        // Arrays and objects become compact JSON text, so [1, 2] is stored as "[1,2]".
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // Null and undefined values become the four letters null.
    return QStringLiteral("null");
}

// The table of "assets/lang/<code>.json"; throws std::runtime_error saying why it cannot be had.
QHash<QString, QString> readTable(const QString &code) {
    QFile file(Assets::path(QStringLiteral("assets/lang/") + code + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()).toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(file.fileName(), error.errorString()).toStdString());
    if (!document.isObject())
        throw std::runtime_error(QStringLiteral("%1 holds no object").arg(file.fileName()).toStdString());
    QHash<QString, QString> table;
    const QJsonObject entries = document.object();
    // Every top-level key is kept whatever the type of its value; a nested object is not walked
    // but stored whole as its JSON text.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        table.insert(it.key(), printed(it.value()));
    return table;
}

} // namespace

const AppLocalizations::Delegate &AppLocalizations::delegate() {
    static const AppLocalizationsDelegate instance;
    return instance;
}

AppLocalizations &AppLocalizations::of(const QWidget *context) {
    return vemora::toolkit::Provider::of<AppLocalizations>(context);
}

QString AppLocalizations::translate(const QString &key) const {
    // Until a table has been loaded, every key reads as empty text.
    return _localizedStrings ? _localizedStrings->value(key) : QString();
}

QCoro::Task<bool> AppLocalizations::load() {
    SharedPreferences *preferences = co_await SharedPreferences::getInstance();
    // An absent preference gives "en"; a stored code whose file cannot be read goes through
    // setlang's fallback to English.
    co_return setlang(preferences->getString(kLanguageKey).value_or(kDefaultLanguage));
}

bool AppLocalizations::setlang(const QString &code) {
    try {
        _localizedStrings = readTable(code);
    } catch (const std::runtime_error &error) {
        // English has nothing left to fall back to, so its error goes on to the caller, and the
        // previous table stays in place because the assignment never happened.
        if (code == kDefaultLanguage)
            throw;
        qWarning().noquote() << "The" << code
                             << "translations cannot be read, showing English:" << error.what();
        // This second read is outside the try, so its failure reaches the caller and the earlier
        // table stays as it was.
        _localizedStrings = readTable(kDefaultLanguage);
    }
    // Every failure leaves by exception, so a normal return is always true.
    return true;
}
