#pragma once

#include "app/toolkit/context_widget.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

// The interface language, chosen in the dialog and stored as the device preference once saved.
class LanguageSelectDialogState {
public:
    struct Language {
        QString code;
        QString name; // always in the language itself
    };
    static inline const QList<Language> kLanguages{{"en", "English"}, {"th", "ไทย"}, {"kh", "ខ្មែរ"}};

    // Marks the language the view shows now.
    void open(const AppLocalizations &i18n);
    void select(const Language &language);
    bool canSave() const { return !_selectedLanguageCode.isEmpty(); }
    // Loads the chosen language into `i18n` and stores it for the next build of the view.
    QCoro::Task<> save(AppLocalizations &i18n) const;

    const QString &selectedLanguageName() const { return _selectedLanguageName; }
    const QString &selectedLanguageCode() const { return _selectedLanguageCode; }

private:
    QString _selectedLanguageName;
    QString _selectedLanguageCode;
};

class LanguageSelectDialog : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    // `onLanguageSaved` runs once the choice is stored and the dialog has closed.
    explicit LanguageSelectDialog(std::function<void()> onLanguageSaved, QWidget *parent = nullptr);

protected:
    void build() override;

private:
    QWidget *_dialogContent(const QList<LanguageSelectDialogState::Language> &languages);
    QCoro::Task<> save();

    std::function<void()> m_onLanguageSaved;
    LanguageSelectDialogState m_state;
};
