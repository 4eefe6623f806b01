/*
 * Backs the language choice dialog: LanguageSelectDialogState holds the picked name and code, and
 * LanguageSelectDialog shows them through a ChoiceDialogBody. build() first marks the current
 * language by its translated name only, so Save does nothing until a row is chosen. Choosing a row
 * fills both name and code. Save applies the code, stores it through the state, closes the
 * dialog's own route and then runs the callback given at construction.
 */
#include "app/screens/settings/language_select_dialog.h"

#include "app/platform/shared_preferences.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/theme.h"
#include "app/widgets/choice_dialog_body.h"
#include "app/widgets/own_route.h"
#include "app/widgets/svg_icon.h"

#include <QVBoxLayout>

using namespace vemora::toolkit;

// Only the name is set here and the code stays empty, so canSave() is false until select() runs.
void LanguageSelectDialogState::open(const AppLocalizations &i18n) {
    _selectedLanguageName = i18n.translate("this_lang");
}

void LanguageSelectDialogState::select(const Language &language) {
    _selectedLanguageName = language.name;
    _selectedLanguageCode = language.code;
}

// The code is copied before the first suspension and applied to `i18n` at once. Only then are the
// shared preferences awaited and the code written under the language key.
QCoro::Task<> LanguageSelectDialogState::save(AppLocalizations &i18n) const {
    const QString code = _selectedLanguageCode;
    i18n.setlang(code);
    SharedPreferences *preferences = co_await SharedPreferences::getInstance();
    co_await preferences->setString(QString::fromLatin1(AppLocalizations::kLanguageKey), code);
}

LanguageSelectDialog::LanguageSelectDialog(std::function<void()> onLanguageSaved, QWidget *parent)
    : ContextWidget(parent)
    , m_onLanguageSaved(std::move(onLanguageSaved)) {}

void LanguageSelectDialog::build() {
    m_state.open(texts());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_dialogContent(LanguageSelectDialogState::kLanguages));
}

// `languages` is captured by value in the chosen handler, so the index the body sends maps onto
// the same list the names were built from, in the same order.
QWidget *LanguageSelectDialog::_dialogContent(const QList<LanguageSelectDialogState::Language> &languages) {
    QStringList names;
    for (const LanguageSelectDialogState::Language &language : languages)
        names.append(language.name);
    auto *content =
        new ChoiceDialogBody(new SvgIcon(QStringLiteral("globe_icon"), {.width = 24, .height = 24}),
                             {.title = text("language"), .cancel = text("CANCEL"), .save = text("SAVE")},
                             names, m_state.selectedLanguageName(), theme());
    connect(content, &ChoiceDialogBody::chosen, this,
            [this, languages](int index) { m_state.select(languages[index]); });
    connect(content, &ChoiceDialogBody::cancelRequested, this, [this] { closeOwnRoute(this); });
    connect(content, &ChoiceDialogBody::saveRequested, this, [this] {
        if (m_state.canSave())
            unawaited(save());
    });
    return content;
}

// guardThis comes first, so the coroutine stops if the dialog goes away while saving. The local
// copy keeps the callback alive whether or not closing the route destroys this dialog and its
// member.
QCoro::Task<> LanguageSelectDialog::save() {
    co_await guardThis(this);
    QCoro::Task<> saving = m_state.save(AppLocalizations::of(this));
    co_await std::move(saving);
    // The callback rebuilds the whole view, this dialog with it: nothing here runs after it.
    const std::function<void()> onLanguageSaved = m_onLanguageSaved;
    closeOwnRoute(this);
    onLanguageSaved();
}
