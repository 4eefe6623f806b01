#include "host/services/document_database_plugin.h"

#include "backend/document_patch.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "host/services/cloud_backend.h"
#include "host/services/service_failure.h"
#include "host/services/unusable_store.h"
#include "host/services/value_codec.h"

#include <memory>
#include <optional>
#include <utility>

using namespace vemora;
using namespace vemora::cloud;
namespace be = vemora::backend;

namespace {

std::string text(const QVariantMap &arguments, const char *name) {
    return arguments.value(QString::fromLatin1(name)).toString().toStdString();
}

// The value at `field` in a channel document's data; none when a step is missing (a stored null is a value).
std::optional<QVariant> fieldValue(const QVariantMap &data, const be::FieldPath &field) {
    QVariant value = data;
    for (const std::string &segment : field.segments()) {
        if (value.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap map = value.toMap();
        const auto found = map.constFind(QString::fromStdString(segment));
        if (found == map.constEnd())
            return std::nullopt;
        value = *found;
    }
    return value;
}

// The start-after document as far as the store reads it: its path, whether it exists and the fields the
// query orders by, set as an update sets them. A page's cursor is a whole document; the store compares
// only these, and converting the rest was work for nothing on every page.
be::DocumentSnapshot cursorFrom(const QVariantMap &message, const std::vector<be::Order> &orderBy) {
    be::DocumentSnapshot cursor{
        be::DocumentPath::parse(text(message, key::kPath)), message.value(key::kExists).toBool(), {}};
    const QVariantMap data = message.value(key::kData).toMap();
    be::FieldChanges fields;
    for (const be::Order &order : orderBy)
        if (const std::optional<QVariant> value = fieldValue(data, order.field))
            fields.emplace_back(order.field, ValueCodec::toBackend(*value));
    be::DocumentPatch::applyUpdate(cursor.data, fields, {});
    return cursor;
}

be::Query queryFrom(const QVariantMap &message) {
    be::Query query{.collection = be::CollectionPath::parse(text(message, key::kCollection)),
                    .equalities = {},
                    .orderBy = {},
                    .startAfter = {},
                    .limit = {}};
    for (const QVariant &item : message.value(key::kWhere).toList()) {
        const QVariantMap where = item.toMap();
        query.equalities.push_back({be::FieldPath::parse(text(where, key::kField)),
                                    ValueCodec::toBackend(where.value(key::kValue))});
    }
    for (const QVariant &item : message.value(key::kOrderBy).toList()) {
        const QVariantMap order = item.toMap();
        query.orderBy.push_back(
            {be::FieldPath::parse(text(order, key::kField)),
             order.value(key::kDescending).toBool() ? be::Direction::Descending : be::Direction::Ascending});
    }
    if (message.contains(key::kStartAfter))
        query.startAfter = cursorFrom(message.value(key::kStartAfter).toMap(), query.orderBy);
    if (message.contains(key::kLimit))
        query.limit = message.value(key::kLimit).toLongLong();
    return query;
}

QVariantList resultsMessage(const std::vector<be::DocumentSnapshot> &results) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(results.size()));
    for (const be::DocumentSnapshot &snapshot : results)
        list.append(ValueCodec::snapshotMessage(snapshot));
    return list;
}

QVariantMap changesMessage(const std::vector<be::DocumentChange> &changes) {
    QVariantList steps;
    steps.reserve(static_cast<qsizetype>(changes.size()));
    for (const be::DocumentChange &change : changes) {
        QVariantMap step;
        switch (change.type) {
        case be::DocumentChange::Type::Removed:
            step.insert(key::kChangeType, QString::fromLatin1(key::kChangeRemoved));
            step.insert(key::kOldIndex, static_cast<qlonglong>(change.oldIndex));
            break;
        case be::DocumentChange::Type::Added:
            step.insert(key::kChangeType, QString::fromLatin1(key::kChangeAdded));
            step.insert(key::kNewIndex, static_cast<qlonglong>(change.newIndex));
            step.insert(key::kDocument, ValueCodec::snapshotMessage(*change.document));
            break;
        case be::DocumentChange::Type::Modified:
            step.insert(key::kChangeType, QString::fromLatin1(key::kChangeModified));
            step.insert(key::kOldIndex, static_cast<qlonglong>(change.oldIndex));
            step.insert(key::kNewIndex, static_cast<qlonglong>(change.newIndex));
            step.insert(key::kDocument, ValueCodec::snapshotMessage(*change.document));
            break;
        }
        steps.append(step);
    }
    return {{key::kChanges, steps}};
}

std::vector<std::pair<be::FieldPath, be::Value>> fieldsFrom(const QVariantMap &fields) {
    std::vector<std::pair<be::FieldPath, be::Value>> changes;
    changes.reserve(static_cast<std::size_t>(fields.size()));
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        changes.emplace_back(be::FieldPath::parse(it.key().toStdString()), ValueCodec::toBackend(it.value()));
    return changes;
}

be::DocumentPath pathIn(const QVariantMap &arguments) {
    return be::DocumentPath::parse(text(arguments, key::kPath));
}

be::Query queryIn(const QVariantMap &arguments) {
    return queryFrom(arguments.value(key::kQuery).toMap());
}

// A one-shot read, to run on a reader thread; none for the other methods. Its arguments are parsed on that
// thread too, so that a bad one fails the read with the backend's error like any other failure of it.
DocumentReaders::Read readFor(const QString &method, const QVariantMap &arguments) {
    if (method == method::kGet)
        return [arguments](const be::DocumentStore &store) {
            return QVariant(ValueCodec::snapshotMessage(store.get(pathIn(arguments))));
        };
    if (method == method::kQuery)
        return [arguments](const be::DocumentStore &store) {
            return QVariant(resultsMessage(store.query(queryIn(arguments))));
        };
    if (method == method::kCount)
        return [arguments](const be::DocumentStore &store) {
            return QVariant(static_cast<qlonglong>(store.count(queryIn(arguments))));
        };
    return {};
}

QVariant write(be::DocumentStore &store, const QString &method, const QVariantMap &arguments) {
    const auto data = [&] { return ValueCodec::toBackendMap(arguments.value(key::kData).toMap()); };

    if (method == method::kSet) {
        store.set(pathIn(arguments), data());
        return {};
    }
    if (method == method::kUpdate) {
        store.update(pathIn(arguments), fieldsFrom(arguments.value(key::kData).toMap()));
        return {};
    }
    if (method == method::kDelete) {
        store.remove(pathIn(arguments));
        return {};
    }
    if (method == method::kAdd)
        return QString::fromStdString(
            store.add(be::CollectionPath::parse(text(arguments, key::kCollection)), data()).str());
    throw ServiceFailure(QString::fromLatin1(engine::kNotImplementedCode),
                         QStringLiteral("The document database has no method %1").arg(method));
}

// What a write is called in a crash report: its method and where it writes.
QString writeName(const QString &method, const QVariantMap &arguments) {
    const QString where =
        arguments.value(QString::fromLatin1(method == method::kAdd ? key::kCollection : key::kPath))
            .toString();
    return method + QLatin1Char(' ') + where;
}

// A write goes to the writer's thread; a read, once the writes started before it answered, to a reader
// thread.
void handle(const engine::MethodCall &call, const engine::MethodResult &result) {
    const QVariantMap arguments = call.arguments.toMap();
    DocumentReaders::Read read = readFor(call.method, arguments);
    try {
        CloudBackend &backend = CloudBackend::instance();
        WriteGate &gate = backend.gate();
        if (!read) {
            StoreWriter &writer = backend.writer();
            gate.writeStarted();
            writer.run(
                writeName(call.method, arguments),
                [method = call.method, arguments](WrittenStores &stores) {
                    return write(*stores.documents, method, arguments);
                },
                [result, &gate](const ServiceOutcome &outcome) {
                    outcome.answer(result);
                    gate.writeAnswered();
                });
            return;
        }
        DocumentReaders &readers = call.method == method::kCount ? backend.counts() : backend.reads();
        gate.afterWrites([&readers, read = std::move(read), result] { readers.run(read, result); });
    } catch (...) {
        ServiceOutcome{{}, currentServiceError()}.answer(result); // asked before the cloud app started
    }
}

// One backend watch per listener, on the watcher's thread: its events go to the listener's sink until the
// listener cancels.
be::WatchHandle watch(be::DocumentStore &store, const QVariantMap &arguments,
                      const DocumentWatcher::Events &sink) {
    const auto onError = [sink](const be::StoreError &error) {
        stopIfTheStoreIsUnusable(error); // a damaged database file stops the program
        sink.error(QString::fromLatin1(error.codeName()), QString::fromStdString(error.what()));
    };
    if (arguments.value(key::kKind).toString() == QLatin1StringView(key::kKindDocument))
        return store.watch(
            pathIn(arguments),
            [sink](const be::DocumentSnapshot &snapshot) {
                sink.success(ValueCodec::snapshotMessage(snapshot));
            },
            onError);
    // The whole result once, then only what changed: a long list costs its change, not its length. The
    // flag is shared because the store calls a copy of the listener.
    auto wholeSent = std::make_shared<bool>(false);
    return store.watchChanges(
        queryIn(arguments),
        [sink, wholeSent](const std::vector<be::DocumentSnapshot> &results,
                          const std::vector<be::DocumentChange> &changes) {
            if (std::exchange(*wholeSent, true))
                sink.success(changesMessage(changes));
            else
                sink.success(resultsMessage(results));
        },
        onError);
}

// Registered on the watcher's thread once the writes started before it answered.
void listen(const QVariantMap &arguments, const engine::EventSink &sink) {
    CloudBackend &backend = CloudBackend::instance();
    DocumentWatcher &watcher = backend.watcher();
    backend.gate().afterWrites([&watcher, arguments, sink] {
        watcher.listen(sink, [arguments](be::DocumentStore &store, const DocumentWatcher::Events &events) {
            return watch(store, arguments, events);
        });
    });
}

} // namespace

void DocumentDatabasePlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    engine::MethodChannel(QString::fromLatin1(channels::kDocumentDatabase), registrar->messenger())
        .setMethodCallHandler(handle);

    engine::EventChannel(QString::fromLatin1(channels::kDocumentDatabaseEvents), registrar->messenger())
        .setStreamHandler({.onListen =
                               [](const QVariant &arguments, engine::EventSink sink) {
                                   try {
                                       listen(arguments.toMap(), sink);
                                   } catch (...) {
                                       const ServiceError error = currentServiceError();
                                       sink.error(error.code, error.message);
                                   }
                               },
                           .onCancel =
                               [](engine::EventSink sink) {
                                   const CloudBackend &backend = CloudBackend::instance();
                                   if (backend.isOpen())
                                       backend.watcher().cancel(sink.id());
                               }});
}
