#include "backend/document_store.h"
#include "backend/folder_object_store.h"
#include "backend/store_error.h"
#include "tests/support/damaged_store.h"
#include "tests/support/table_cases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace vemora::backend;

namespace fs = std::filesystem;

namespace {

using vemora::testing::PrintTo;

template <typename Call> std::string unusableMessage(Call call) {
    try {
        call();
    } catch (const UnusableStoreError &error) {
        return error.what();
    } catch (const StoreError &error) {
        ADD_FAILURE() << "another error: " << error.what();
        return {};
    }
    ADD_FAILURE() << "no error";
    return {};
}

// What may happen to the cloud folder or its database file while a program has it open.
struct Gone {
    const char *name;
    std::function<void(const fs::path &folder)> happen;
};

class StoreGone : public ::testing::TestWithParam<Gone> {};

// The write fails, rather than going into a file that nobody will open again, and so does the next
// poll of a program that writes nothing; nothing takes the place of what went.
TEST_P(StoreGone, FailsEveryWriteAndPollAndWritesNowhere) {
    QTemporaryDir dir;
    const fs::path folder = fs::path(dir.path().toStdString()) / "cloud";
    const DocumentPath sent = DocumentPath::parse("Messages/m1");
    DocumentStore store(folder);
    store.set(DocumentPath::parse("Users/u"), {{"name", "Ann"}});
    GetParam().happen(folder);

    const std::string message = unusableMessage([&] { store.set(sent, {{"text", "hello"}}); });
    EXPECT_NE(message.find(store.file().string()), std::string::npos) << message;
    unusableMessage([&] {
        store.update(DocumentPath::parse("Users/u"), {{FieldPath::parse("name"), "Bo"}});
    });
    unusableMessage([&] { store.pollChanges(); });
    if (fs::exists(store.file())) {
        EXPECT_FALSE(DocumentStore(store.file()).get(sent).exists);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoreGone,
    ::testing::Values(
        Gone{"FolderRemoved", [](const fs::path &folder) { fs::remove_all(folder); }},
        Gone{"FolderMovedAway", [](const fs::path &folder) { fs::rename(folder, folder.string() + "-old"); }},
        Gone{"FolderReplaced",
             [](const fs::path &folder) {
                 fs::rename(folder, folder.string() + "-old");
                 DocumentStore fresh(folder);
             }},
        Gone{"FileRemoved", [](const fs::path &folder) { fs::remove(folder / DocumentStore::fileName); }},
        Gone{"FileReplaced",
             [](const fs::path &folder) {
                 const fs::path other = folder.parent_path() / "other";
                 { DocumentStore fresh(other); }
                 fs::rename(other / DocumentStore::fileName, folder / DocumentStore::fileName);
             }}),
    vemora::testing::caseName);

// A page of the documents table overwritten: the store opens, and its first read of a document says
// that the file is damaged, naming it, rather than finding nothing.
TEST(DamagedStore, ReadsFailNamingTheFile) {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / DocumentStore::fileName;
    { DocumentStore(file).set(DocumentPath::parse("Users/u"), {{"name", "Ann"}}); }
    vemora::testing::damageDocumentsTable(file);

    DocumentStore store(file);
    const std::string message = unusableMessage([&] { store.get(DocumentPath::parse("Users/u")); });
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
}

class StorageGone : public ::testing::TestWithParam<Gone> {};

// A picture stored after its folder went would seem uploaded, yet be nowhere the next start looks.
TEST_P(StorageGone, FailsEveryUploadAndMakesNoFolderAgain) {
    QTemporaryDir dir;
    const fs::path folder = fs::path(dir.path().toStdString()) / "storage";
    FolderObjectStore store(folder);
    ObjectStore &objects = store;
    objects.put("profile/u/photo.jpg", "before");
    GetParam().happen(folder);
    const bool wasThere = fs::exists(folder);

    const std::string message = unusableMessage([&] { objects.put("profile/u/photo2.jpg", "after"); });
    EXPECT_NE(message.find(folder.string()), std::string::npos) << message;
    EXPECT_EQ(fs::exists(folder), wasThere);
    EXPECT_FALSE(fs::exists(folder / "profile/u/photo2.jpg"));
}

INSTANTIATE_TEST_SUITE_P(Table, StorageGone,
                         ::testing::Values(Gone{"FolderRemoved",
                                                [](const fs::path &folder) { fs::remove_all(folder); }},
                                           Gone{"FolderReplaced",
                                                [](const fs::path &folder) {
                                                    fs::rename(folder, folder.string() + "-old");
                                                    fs::create_directories(folder / "profile/u");
                                                }}),
                         vemora::testing::caseName);

} // namespace
