#pragma once

#include "engine/event_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// The signed-in member's profile as the editing screen holds it: the biography and gender until SAVE,
// and the school and job title as they were loaded, since no field shows them. Pictures are stored at
// once, each through its own upload.
class EditProfileScreenState : public QObject {
    Q_OBJECT
public:
    static constexpr char kProfileType[] = "profile";
    static constexpr char kGalleryType[] = "gallery";

    explicit EditProfileScreenState(QObject *parent = nullptr);

    const QString &bio() const { return m_bio; }
    const std::optional<QString> &selectedGender() const { return m_selectedGender; }
    void setSelectedGender(const QString &gender) { m_selectedGender = gender; }

    // Stores the biography and gender with the school and job title as loaded, all trimmed; gives
    // whether they were stored.
    QCoro::Task<bool> _saveChanges(const QString &bio) const;

signals:
    // The stored member changed: the photo and the gallery are drawn again.
    void memberChanged();

private:
    QString m_school;
    QString m_jobTitle;
    QString m_bio;
    std::optional<QString> m_selectedGender;
    engine::EventSubscription m_memberSubscription;
};
