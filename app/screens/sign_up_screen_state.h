#pragma once

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The entries of the sign-up form that are not text fields, the checks on them and the sign-up itself.
// The screen forwards the member's input here and redraws on `changed`.
class SignUpScreenState : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinimumAge = 18;

    // Why the form cannot be sent yet: the key of the text to show, and for how long when not the
    // message bars' usual time.
    struct Refusal {
        const char *key;
        std::optional<std::chrono::milliseconds> duration;
    };
    // The text fields, as the member left them.
    struct TypedFields {
        QString fullname;
        QString bio;
    };

    explicit SignUpScreenState(QString phoneNumber, QObject *parent = nullptr);

    const QString &phoneNumber() const { return m_phoneNumber; }
    const std::optional<QString> &profileImageFile() const { return m_profileImageFile; }
    const std::optional<QString> &selectedGender() const { return m_selectedGender; }
    QDate birthdayDate() const { return m_birthdayDate; }
    // Whether the member has chosen a birthday on the picker: the date held before is only a start.
    bool birthdayChosen() const { return m_birthdayChosen; }
    bool agreedToTerms() const { return m_agreedToTerms; }

    void setProfileImageFile(const QString &file);
    void setSelectedGender(const QString &gender);
    void _updateUserBithdayInfo(const QDate &date);
    void _setAgreeTerms(bool agreed);

    // The first check of the photo, the agreement and the birthday that fails, in that order.
    std::optional<Refusal> refusal() const;
    // Creates the account from the entries and `fields`; completes once it exists. Needs no refusal.
    QCoro::Task<> _createAccount(TypedFields fields);

signals:
    void changed();

private:
    QString m_phoneNumber;
    std::optional<QString> m_profileImageFile;
    std::optional<QString> m_selectedGender;
    QDate m_birthdayDate;
    bool m_birthdayChosen = false;
    bool m_agreedToTerms = false;
};
