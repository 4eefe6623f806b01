#pragma once

#include "app/toolkit/core/translation_table.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

// The texts of the chosen language. The language is the device preference "language", not the
// device locale; one table is loaded for each build of the view tree and found through the context.
class AppLocalizations final : public vemora::toolkit::TranslationTable {
public:
    // The languages that ship, in the order the root view resolves them; "kh" is our code for Khmer.
    static inline const QStringList kSupportedLanguages{"en", "th", "kh"};
    static constexpr char kLanguageKey[] = "language";
    static constexpr char kDefaultLanguage[] = "en";

    // How the root view gets the table for its locale.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual bool isSupported(const QString &languageCode) const = 0;
        virtual QCoro::Task<std::unique_ptr<AppLocalizations>> load(QString languageCode) const = 0;
    };
    static const Delegate &delegate();

    // The table above `context`; throws vemora::toolkit::ProviderNotFound when there is none.
    static AppLocalizations &of(const QWidget *context);

    // The stored text of `key`; an empty text for a key the table lacks.
    QString translate(const QString &key) const override;
    using TranslationTable::translate;

    // Loads the language of the preference "language" (English when absent).
    QCoro::Task<bool> load();
    // Loads `code` without touching the preference. A language whose file is missing or unreadable
    // gives the English table, so that the view tree always has one; throws only when English itself
    // cannot be read.
    bool setlang(const QString &code);

private:
    std::optional<QHash<QString, QString>> _localizedStrings;
};
