#pragma once

#include "tests/cloud/cloud_fixture.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <optional>

namespace vemora::testing {

// A member document as sign-up leaves it, with the server's timestamps resolved.
QVariantMap memberDocument(const QString &userId, const QString &phone = QStringLiteral("+66812345678"));

// A started cloud app and preference service over fresh temporary folders, the shared member model
// taken into use, and the uncaught asynchronous errors collected.
class ModelTest : public CloudTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void putMember(const QVariantMap &document);
    // The stored data of `Users/{userId}`; empty when it does not exist.
    static QVariantMap storedMember(const QString &userId);
    static bool memberExists(const QString &userId);
    // Makes the document the model's held member and waits for its "userLogin" write.
    static void holdMember(const QVariantMap &document);
    static std::optional<QString> preferenceText(const QString &key);
    static std::optional<bool> preferenceBool(const QString &key);
    // From now on the preference service refuses every call, as a store that cannot be written.
    static void refusePreferences();
    // From now on the document database refuses every update of a document, as a store that will not
    // take the write; reads and the other writes still go through.
    static void refuseUpdates();
    // The reasons of the crash reports recorded so far.
    QStringList crashReasons() const;
    // Every object in the object store, as paths below its folder.
    QStringList storedObjects() const;
    QString pictureFile(const QString &name, const QByteArray &bytes = "jpeg bytes");
    // A file that holds a small picture which decodes, as a member picks one from the file panel.
    QString decodablePictureFile(const QString &name);

    QTemporaryDir deviceDir_;
    QStringList uncaughtErrors_;
};

} // namespace vemora::testing
