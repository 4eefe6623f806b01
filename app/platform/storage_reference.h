#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QVariantMap>

// One object of the object store, named by its path in the store ("uploads/messages/a/a1700000000000")
// or by its download address.
class StorageReference {
public:
    static StorageReference atPath(const QString &path);
    static StorageReference atUrl(const QString &downloadUrl);

    // Stores the bytes, replacing an object already there.
    QCoro::Task<> putData(const QByteArray &bytes) const;
    // Stores the bytes of a local file; throws engine::PlatformException ("unavailable") when the file
    // cannot be read.
    QCoro::Task<> putFile(const QString &localFile) const;
    // Fails with "not-found" when nothing is stored there.
    QCoro::Task<QString> getDownloadURL() const;
    // Fails with "not-found" when nothing is stored there, "invalid-argument" for an address of another
    // store.
    QCoro::Task<> remove() const;

private:
    explicit StorageReference(QVariantMap name)
        : m_name(std::move(name)) {}

    QVariantMap m_name;
};
