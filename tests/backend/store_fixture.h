#pragma once

#include "backend/document_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A document store in a fresh temporary folder.
class StoreTest : public ::testing::Test {
protected:
    StoreTest()
        : folder(dir.path().toStdString())
        , store(std::make_unique<vemora::backend::DocumentStore>(folder)) {}

    static vemora::backend::CollectionPath collection(const char *path) {
        return vemora::backend::CollectionPath::parse(path);
    }
    static vemora::backend::DocumentPath document(const char *path) {
        return vemora::backend::DocumentPath::parse(path);
    }
    static vemora::backend::FieldPath field(const char *dotted) {
        return vemora::backend::FieldPath::parse(dotted);
    }

    QTemporaryDir dir;
    std::filesystem::path folder;
    std::unique_ptr<vemora::backend::DocumentStore> store;
};
