#pragma once

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class AppLocalizations;
class SignUpScreen;

// The entries of the sign-up form and what is done with them. The screen draws them, forwards the
// member's input here and redraws on `changed`.
class SignUpScreenState : public QObject {
    Q_OBJECT
public:
    // The stored values, in the order the drop-down lists them.
    static inline const QStringList kGenders{"Male", "Female", "Transgender"};
    static constexpr int kMinimumAge = 18;

    explicit SignUpScreenState(SignUpScreen *screen);

    const std::optional<QString> &profileImageFile() const { return m_profileImageFile; }
    const std::optional<QString> &selectedGender() const { return m_selectedGender; }
    QDate birthdayDate() const { return m_birthdayDate; }
    const QString &birthdayLabel() const { return m_birthdayLabel; }
    bool agreedToTerms() const { return m_agreedToTerms; }

    // The translation of `key` in the screen's language.
    QString translate(const char *key) const;
    // What the drop-down shows for `gender`: the value, and in other languages than English its
    // translation beside it.
    QString genderLabel(const QString &gender) const;

signals:
    void changed();

private:
    friend class SignUpScreen;

    // Takes the translations of the tree the screen now stands in.
    void didChangeDependencies();
    void setProfileImageFile(const QString &file);
    void setSelectedGender(const QString &gender);

    void _createAccount();
    void _getImage();
    void _showDatePicker();
    void _updateUserBithdayInfo(const QDate &date);
    void _setAgreeTerms(bool agreed);
    QCoro::Task<> signOut();

    // A red message bar with the translation of `key`, for the message bars' usual time unless told.
    void refuse(const char *key, std::optional<std::chrono::milliseconds> duration = std::nullopt) const;

    SignUpScreen *m_screen;
    const AppLocalizations *_i18n = nullptr;
    std::optional<QString> m_profileImageFile;
    std::optional<QString> m_selectedGender;
    QDate m_birthdayDate;
    QString m_birthdayLabel;
    // Whether the member has chosen a birthday on the picker: the date held before is only a start.
    bool m_birthdayChosen = false;
    bool m_agreedToTerms = false;
};
