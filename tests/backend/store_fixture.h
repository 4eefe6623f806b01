#pragma once

#include "backend/document_store.h"
#include "tests/support/postgres_server.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

// Which store a test runs on: the embedded one in a temporary folder, or a fresh database of the test
// process's own PostgreSQL server, reached as its owner or, on a database its owner set up, as a login
// role with only a site's grants.
enum class StoreKind { Embedded, Server, ServerMember };

inline std::string storeName(StoreKind kind) {
    switch (kind) {
    case StoreKind::Embedded:
        return "Embedded";
    case StoreKind::Server:
        return "Server";
    case StoreKind::ServerMember:
        break;
    }
    return "ServerMember";
}

// So that a case prints as the store it runs on.
inline void PrintTo(StoreKind kind, std::ostream *out) {
    *out << storeName(kind);
}

// A document store on a fresh, empty place of the kind asked for.
class StoreFixture {
protected:
    explicit StoreFixture(StoreKind kind)
        : kind(kind)
        , folder(dir.path().toStdString()) {
        if (kind == StoreKind::Server)
            server = vemora::testing::PostgresServer::shared().freshDatabase();
        if (kind == StoreKind::ServerMember)
            server = vemora::testing::PostgresServer::shared().memberDatabase();
        store = open();
    }

    // Another store on the same place, as another program would open it.
    std::unique_ptr<vemora::backend::DocumentStore> open() const {
        if (server)
            return std::make_unique<vemora::backend::DocumentStore>(*server);
        return std::make_unique<vemora::backend::DocumentStore>(folder);
    }
    // The place as the command line of tests/backend/backend_writer takes it.
    QString location() const { return QString::fromStdString(server ? server->uri() : folder.string()); }

    static vemora::backend::CollectionPath collection(const char *path) {
        return vemora::backend::CollectionPath::parse(path);
    }
    static vemora::backend::DocumentPath document(const char *path) {
        return vemora::backend::DocumentPath::parse(path);
    }
    static vemora::backend::FieldPath field(const char *dotted) {
        return vemora::backend::FieldPath::parse(dotted);
    }

    const StoreKind kind;
    QTemporaryDir dir;
    std::filesystem::path folder;
    std::optional<vemora::backend::ServerAddress> server;
    std::unique_ptr<vemora::backend::DocumentStore> store;
};

// Every test of a suite on each store: TEST_P(Suite, ...) with INSTANTIATE_ON_EVERY_STORE(Suite).
class StoreTest : public StoreFixture, public ::testing::TestWithParam<StoreKind> {
protected:
    StoreTest()
        : StoreFixture(GetParam()) {}
};

inline const auto everyStore =
    ::testing::Values(StoreKind::Embedded, StoreKind::Server, StoreKind::ServerMember);

#define INSTANTIATE_ON_EVERY_STORE(suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Stores, suite, everyStore,                                                      \
                             [](const auto &info) { return storeName(info.param); })

// A table of cases, each on each store: TEST_P(Suite, ...) reading case(), with
// INSTANTIATE_CASES_ON_EVERY_STORE(Suite, ::testing::Values(...)); each case has a `name`.
template <typename Case>
class StoreCaseTest : public StoreFixture, public ::testing::TestWithParam<std::tuple<StoreKind, Case>> {
protected:
    StoreCaseTest()
        : StoreFixture(std::get<0>(this->GetParam())) {}
    const Case &testCase() const { return std::get<1>(this->GetParam()); }
};

#define INSTANTIATE_CASES_ON_EVERY_STORE(suite, cases)                                                       \
    INSTANTIATE_TEST_SUITE_P(Table, suite, ::testing::Combine(everyStore, cases), [](const auto &info) {     \
        return std::string(std::get<1>(info.param).name) + "_" + storeName(std::get<0>(info.param));         \
    })
