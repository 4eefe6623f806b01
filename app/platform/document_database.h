#pragma once

#include "app/platform/collection_reference.h"
#include "app/platform/document_reference.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"

#include <QCoroTask>
#include <QVariantMap>

// The process's handle on the document database. Every operation of the references, queries and
// snapshots travels through it to the host's document database service.
class DocumentDatabase {
public:
    static DocumentDatabase &instance();

    CollectionReference collection(const QString &path) const { return CollectionReference(path); }
    DocumentReference doc(const QString &path) const { return DocumentReference(path); }

    // Throws engine::PlatformException with the service's error code.
    QCoro::Task<QVariant> call(const QString &method, const QVariantMap &arguments) const {
        return m_channel.invokeMethod(method, arguments);
    }
    [[nodiscard]] engine::EventSubscription watch(const QVariantMap &arguments,
                                                  engine::StreamCallbacks callbacks) const {
        return m_events.listen(arguments, std::move(callbacks));
    }

private:
    DocumentDatabase();

    engine::MethodChannel m_channel;
    engine::EventChannel m_events;
};
