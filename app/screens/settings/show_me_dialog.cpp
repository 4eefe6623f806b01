/*
 * Holds and saves the member's "show me" choice in a dialog of single choices. ShowMeDialog::build
 * makes a ShowMeDialogState from the user's settings and lets open() mark the stored choice by its
 * translated label. It then hands the labels to a ChoiceDialogBody. Picks go through select(), and
 * Save writes the choice through save() and closes the dialog's route. Labels and kOptions share
 * one order, so a picked row's index finds both.
 */
#include "app/screens/settings/show_me_dialog.h"

#include "app/datas/user_keys.h"
#include "app/models/user_model.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/choice_dialog_body.h"
#include "app/widgets/own_route.h"
#include "app/widgets/svg_icon.h"

#include <QDebug>
#include <QVBoxLayout>

using namespace vemora::toolkit;

ShowMeDialogState::ShowMeDialogState(std::optional<QVariantMap> userSettings)
    : _userSettings(std::move(userSettings)) {}

void ShowMeDialogState::open(const TranslationTable &i18n) {
    // Only the label is set here and _selectedOption stays empty. So canSave() is false, and
    // nothing is written until the member picks a row.
    if (_userSettings && _userSettings->contains(UserKeys::kShowMe))
        _selectedOptionLabel = i18n.translate(_userSettings->value(UserKeys::kShowMe).toString());
}

void ShowMeDialogState::select(const QString &label, const QString &option) {
    _selectedOptionLabel = label;
    _selectedOption = option;
    qDebug().noquote() << "Selected option: " + label;
}

void ShowMeDialogState::save(UserModel &model) const {
    if (!canSave())
        return;
    // Writes one field for the current user's id, keyed by kSettings and kShowMe joined with a
    // dot.
    model.updateUserData(
        {{QString::fromLatin1(UserKeys::kSettings) + '.' + QString::fromLatin1(UserKeys::kShowMe),
          _selectedOption}},
        model.user().userId);
}

ShowMeDialog::ShowMeDialog(QWidget *parent)
    : ContextWidget(parent) {}

void ShowMeDialog::build() {
    m_state.emplace(Provider::of<UserModel>(this).user().userSettings);
    m_state->open(texts());
    QStringList labels;
    for (const QString &option : ShowMeDialogState::kOptions)
        labels.append(texts().translate(option));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_dialogContent(labels));
}

QWidget *ShowMeDialog::_dialogContent(const QStringList &labels) {
    auto *content =
        new ChoiceDialogBody(new SvgIcon(QStringLiteral("gender_icon"), {.width = 24, .height = 24}),
                             {.title = text("show_me"), .cancel = text("CANCEL"), .save = text("SAVE")},
                             labels, m_state->selectedOptionLabel(), theme());
    // The labels were built from kOptions in the same order, so labels[index] and kOptions[index]
    // name the same choice.
    connect(content, &ChoiceDialogBody::chosen, this, [this, labels](int index) {
        m_state->select(labels[index], ShowMeDialogState::kOptions[index]);
    });
    connect(content, &ChoiceDialogBody::cancelRequested, this, [this] { closeOwnRoute(this); });
    connect(content, &ChoiceDialogBody::saveRequested, this, [this] {
        if (!m_state->canSave())
            return;
        m_state->save(Provider::of<UserModel>(this));
        closeOwnRoute(this);
        qDebug().noquote() << "Show me option() -> saved";
    });
    return content;
}
