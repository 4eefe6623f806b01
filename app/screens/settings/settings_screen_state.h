#pragma once

#include "app/helpers/app_helper.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <utility>

class DocumentDatabase;
class UserModel;
namespace vemora::toolkit {
class TranslationTable;
}

// The member's own settings as the settings screen shows them. Every handler writes its value to the
// member's document at once; the values are read afresh from the held member each time the screen opens.
class SettingsScreenState : public QObject {
    Q_OBJECT
public:
    // The age range slider's ends and its number of steps.
    static constexpr double kLowestAge = 18;
    static constexpr double kHighestAge = 100;
    static constexpr int kDivisions = 100;

    SettingsScreenState(UserModel &model, DocumentDatabase &database, QObject *parent = nullptr);

    // Reads the held member's settings; a stored distance above `maxDistance` is shown at the end.
    void initUserSettings(double maxDistance);

    double selectedMaxDistance() const { return m_selectedMaxDistance; }
    const std::pair<double, double> &selectedAgeRange() const { return m_selectedAgeRange; }
    const std::pair<QString, QString> &selectedAgeRangeLabels() const { return m_selectedAgeRangeLabels; }
    bool isProfileHidden() const { return m_isProfileHidden; }
    bool isLocationHidden() const { return m_isLocationHidden; }
    bool alwaysAskPin() const { return m_alwaysAskPin; }

    QString _showMeOption(const vemora::toolkit::TranslationTable &i18n) const;
    QString _refCode() const;
    // Only an active or a hidden member may hide or show the profile; any other status is not theirs to
    // change.
    static bool canChangeProfileVisibility(const QString &status);

    // The distance slider: each move, then the release that stores it.
    void setSelectedMaxDistance(double km);
    void saveMaxDistance(double km);
    // The age range slider: each move, then the release that stores it.
    void setSelectedAgeRange(double start, double end);
    void saveAgeRange(double start, double end);

    // Stores the choice; on hiding, the fixed unknown place too. Gives, once stored, whether the place is
    // to be refreshed, as after showing it again. A refused write puts the switch back and fails.
    QCoro::Task<bool> updateLocationHidden(bool hidden);
    // Gives whether the status was stored: it is not when the stored status is no longer "active" or
    // "hidden", and the switch then goes back. A failed read or write puts the switch back too, and fails.
    QCoro::Task<bool> updateProfileHidden(bool hidden);
    QCoro::Task<> _updateAlwaysAskPin(bool alwaysAsk);

    // The text of a double as the labels show it: "18.0", "38.5".
    static QString decimalText(double value);
    // `value` rounded to `decimals` places, halves away from zero.
    static double roundedTo(double value, int decimals);

signals:
    void changed();

private:
    UserModel *m_model;
    DocumentDatabase *m_database;
    AppHelper m_appHelper;
    double m_selectedMaxDistance = 0;
    std::pair<double, double> m_selectedAgeRange{kLowestAge, kHighestAge};
    std::pair<QString, QString> m_selectedAgeRangeLabels;
    bool m_isProfileHidden = false;
    bool m_isLocationHidden = false;
    bool m_alwaysAskPin = false;
};
