#pragma once

#include "app/models/user_document_follower.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class UserModel;

// The signed-in member's profile as the editing screen holds it: the biography and gender until SAVE,
// and the school and job title as they were loaded, since no field shows them. Pictures are stored at
// once, each through its own upload, and show once the member's document, followed into the model
// while the screen is open, says so.
class EditProfileScreenState : public QObject {
    Q_OBJECT
public:
    static constexpr char kProfileType[] = "profile";
    static constexpr char kGalleryType[] = "gallery";

    explicit EditProfileScreenState(UserModel &model, QObject *parent = nullptr);

    // The biography as its field starts: cut as every member text is, since a stored one may be of any
    // length.
    const QString &bio() const { return m_bioInField; }
    const std::optional<QString> &selectedGender() const { return m_selectedGender; }
    void setSelectedGender(const QString &gender) { m_selectedGender = gender; }

    // Stores the biography and gender with the school and job title as loaded, all trimmed; gives
    // whether they were stored. A biography the member left as its field started is stored as loaded,
    // whole.
    QCoro::Task<bool> _saveChanges(const QString &bio) const;

private:
    UserModel &m_model;
    QString m_school;
    QString m_jobTitle;
    QString m_bio;
    QString m_bioInField;
    std::optional<QString> m_selectedGender;
    // A failed following only leaves the pictures as they were drawn.
    UserDocumentFollower m_userFollower{m_model, nullptr};
};
