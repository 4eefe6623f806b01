#include "backend/folder_object_store.h"
#include "backend/postgres/pg_object_store.h"
#include "backend/store_error.h"
#include "tests/support/postgres_server.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

using namespace vemora::backend;
using vemora::testing::PostgresServer;

namespace {

// A folder, or a server's database reached as its owner or, set up by its owner, as a site's member role.
enum class StoreKind { Folder, Server, ServerMember };

std::string kindName(StoreKind kind) {
    switch (kind) {
    case StoreKind::Folder:
        return "Folder";
    case StoreKind::Server:
        return "Server";
    case StoreKind::ServerMember:
        break;
    }
    return "ServerMember";
}

void PrintTo(StoreKind kind, std::ostream *out) {
    *out << kindName(kind);
}

void expectError(StoreError::Code code, const std::function<void()> &call) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), code) << error.what();
    }
}

// The same rules on both forms: a folder of files, and a table of the cloud server.
class ObjectStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    std::unique_ptr<ObjectStore> open() {
        if (GetParam() == StoreKind::Folder)
            return std::make_unique<FolderObjectStore>(folder);
        if (!database)
            database = GetParam() == StoreKind::Server ? PostgresServer::shared().freshDatabase()
                                                       : PostgresServer::shared().memberDatabase();
        return std::make_unique<ServerObjectStore>(*database);
    }

    QTemporaryDir dir;
    std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "storage";
    std::optional<ServerAddress> database;
    std::unique_ptr<ObjectStore> store = open();
    ObjectStore &objects = *store;
};

TEST_P(ObjectStoreTest, PutGivesAnAddressThatReadsBackAndIsReplacedWhole) {
    const std::string address = objects.put("profile/u1/photo 1.jpg", "first");
    EXPECT_TRUE(address.starts_with(objects.addressPrefix())) << address;
    EXPECT_EQ(objects.read(address), "first");
    EXPECT_EQ(objects.pathOf(address), "profile/u1/photo 1.jpg");
    EXPECT_EQ(objects.downloadAddress("profile/u1/photo 1.jpg"), address);

    EXPECT_EQ(objects.put("profile/u1/photo 1.jpg", "second"), address);
    EXPECT_EQ(objects.read(address), "second");
    const std::string binary("\0\x01\xff\x02", 4);
    EXPECT_EQ(objects.read(objects.put("chat/ภาพ.png", binary)), binary);
}

TEST_P(ObjectStoreTest, DeleteByAddressAndThenItIsGone) {
    const std::string address = objects.put("chat/a.png", std::string("\0\x01\x02", 3));
    EXPECT_EQ(objects.read(address).size(), 3u);
    objects.remove(address);
    expectError(StoreError::Code::NotFound, [&] { objects.read(address); });
    expectError(StoreError::Code::NotFound, [&] { objects.remove(address); });
    expectError(StoreError::Code::NotFound, [&] { objects.downloadAddress("chat/a.png"); });
}

TEST_P(ObjectStoreTest, PathsOutsideTheRulesAreRefused) {
    for (const char *path : {"", "/etc/passwd", "a/../../x", "..", "a//b", "./a", "a/", "a\\..\\b", "a\nb"})
        expectError(StoreError::Code::InvalidArgument, [&] { objects.put(path, "x"); });
}

TEST_P(ObjectStoreTest, OnlyThisStoresAddressesAreAccepted) {
    objects.put("a/b.jpg", "x");
    const std::string base = objects.addressPrefix();
    const std::string other = GetParam() == StoreKind::Folder ? "vemora-object://0123abcd/a/b.jpg"
                                                              : "file://" + folder.string() + "/a/b.jpg";
    for (const std::string &address :
         {std::string("https://example.com/a/b.jpg"), std::string("file:///etc/passwd"), other,
          base + "../a/b.jpg", base + "a/%2E%2E/%2E%2E/x", base + "a%2F..%2F..%2Fx",
          base.substr(0, base.size() - 1) + "x/a/b.jpg", base + "a/b.jpg%zz", std::string("")})
        expectError(StoreError::Code::InvalidArgument, [&] { objects.remove(address); });
    EXPECT_EQ(objects.read(base + "a/b.jpg"), "x");
}

TEST_P(ObjectStoreTest, AnotherOpeningOfTheSameStoreGivesAndAcceptsTheSameAddresses) {
    const std::string address = objects.put("uploads/u1/photo.jpg", "shared");
    const std::unique_ptr<ObjectStore> again = open();
    EXPECT_EQ(again->addressPrefix(), objects.addressPrefix());
    EXPECT_EQ(again->read(address), "shared");
    again->remove(address);
    expectError(StoreError::Code::NotFound, [&] { objects.read(address); });
}

INSTANTIATE_TEST_SUITE_P(Stores, ObjectStoreTest,
                         ::testing::Values(StoreKind::Folder, StoreKind::Server, StoreKind::ServerMember),
                         [](const auto &info) { return kindName(info.param); });

TEST(FolderObjectStoreTest, AddressesAreFileUrlsAndEmptiedFoldersGo) {
    QTemporaryDir dir;
    const std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "storage";
    FolderObjectStore objects(folder);
    // What a network image loader does with an address.
    const QUrl url(QString::fromStdString(objects.put("profile/u1/photo 1.jpg", "x")));
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(std::filesystem::path(url.toLocalFile().toStdString()),
              std::filesystem::canonical(folder) / "profile/u1/photo 1.jpg");

    const std::string photo = objects.put("uploads/users/profiles/u1/photo.jpg", "x");
    const std::string gallery = objects.put("uploads/users/gallery/u1/1.jpg", "x");
    const std::string othersPhoto = objects.put("uploads/users/profiles/u2/photo.jpg", "x");
    objects.remove(photo);
    EXPECT_FALSE(std::filesystem::exists(folder / "uploads/users/profiles/u1"));
    EXPECT_TRUE(std::filesystem::exists(folder / "uploads/users/profiles/u2/photo.jpg"));
    objects.remove(gallery);
    EXPECT_FALSE(std::filesystem::exists(folder / "uploads/users/gallery"));
    EXPECT_TRUE(std::filesystem::exists(folder / "uploads/users/profiles"));
    objects.remove(othersPhoto);
    objects.remove(objects.downloadAddress("profile/u1/photo 1.jpg"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(objects.read(objects.put("uploads/users/profiles/u1/photo.jpg", "y")), "y");
}

TEST(FolderObjectStoreTest, EveryUseOfAPathThroughALinkIsRefusedAndLeavesWhatLiesElsewhere) {
    QTemporaryDir dir;
    const std::filesystem::path root(dir.path().toStdString());
    const std::filesystem::path folder = root / "storage";
    FolderObjectStore objects(folder);
    std::filesystem::create_directories(root / "elsewhere");
    std::ofstream(root / "elsewhere/secret.jpg") << "secret";
    std::filesystem::create_directories(folder / "uploads/users/profiles/u1");
    std::filesystem::create_directory_symlink(root / "elsewhere", folder / "uploads/linked");
    std::filesystem::create_symlink(root / "elsewhere/secret.jpg",
                                    folder / "uploads/users/profiles/u1/photo.jpg");

    for (const std::string path :
         {"uploads/linked/secret.jpg", "uploads/users/profiles/u1/photo.jpg", "uploads/linked/new.jpg"}) {
        SCOPED_TRACE(path);
        const std::string address = objects.addressPrefix() + path;
        expectError(StoreError::Code::InvalidArgument, [&] { objects.read(address); });
        expectError(StoreError::Code::InvalidArgument, [&] { objects.remove(address); });
        expectError(StoreError::Code::InvalidArgument, [&] { objects.downloadAddress(path); });
        expectError(StoreError::Code::InvalidArgument, [&] { objects.put(path, "replaced"); });
    }
    std::ifstream secret(root / "elsewhere/secret.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}), "secret");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "elsewhere"), {}), 1);
    EXPECT_EQ(objects.read(objects.put("uploads/users/profiles/u2/photo.jpg", "own")), "own");
}

TEST(ServerObjectStoreTest, AddressesNameNeitherTheServerNorItsCredentialAndSurviveARestart) {
    PostgresServer server;
    server.createMember("pictures", "picture-s3cret", "pictures");
    const ServerAddress address = server.passwordAddress("pictures", "pictures", "picture-s3cret");
    ServerObjectStore objects(address);
    const std::string stored = objects.put("uploads/u1/photo.jpg", "kept");
    for (const std::string &secret : {std::string("picture-s3cret"), std::string("127.0.0.1"),
                                      std::to_string(server.port()), std::string("pictures/")})
        EXPECT_EQ(objects.addressPrefix().find(secret), std::string::npos) << objects.addressPrefix();
    EXPECT_TRUE(stored.starts_with(ServerObjectStore::scheme)) << stored;

    server.restart();
    EXPECT_EQ(objects.read(stored), "kept") << "the dropped connection is opened again";
    server.stop();
    expectError(StoreError::Code::Unavailable, [&] { objects.read(stored); });
    server.start();
    EXPECT_EQ(objects.read(stored), "kept");
}

} // namespace
