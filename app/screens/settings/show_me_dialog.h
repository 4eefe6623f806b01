#pragma once

#include "app/toolkit/context_widget.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class UserModel;
namespace vemora::toolkit {
class TranslationTable;
}

// Which gender the member's discovery shows, chosen in the dialog and stored once saved.
class ShowMeDialogState {
public:
    // The choices' keys, in the order they are offered; each is shown as its translation.
    static inline const QStringList kOptions{"female", "male", "transgender", "everyone"};

    explicit ShowMeDialogState(std::optional<QVariantMap> userSettings);

    // Marks the member's present choice.
    void open(const vemora::toolkit::TranslationTable &i18n);
    void select(const QString &label, const QString &option);
    bool canSave() const { return !_selectedOption.isEmpty(); }
    void save(UserModel &model) const;

    const QString &selectedOptionLabel() const { return _selectedOptionLabel; }
    const QString &selectedOption() const { return _selectedOption; }

private:
    std::optional<QVariantMap> _userSettings;
    QString _selectedOptionLabel;
    QString _selectedOption;
};

class ShowMeDialog : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit ShowMeDialog(QWidget *parent = nullptr);

protected:
    void build() override;

private:
    QWidget *_dialogContent(const QStringList &labels);

    std::optional<ShowMeDialogState> m_state;
};
