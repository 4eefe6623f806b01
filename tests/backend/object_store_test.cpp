#include "backend/object_store.h"
#include "backend/store_error.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vemora::backend;

namespace {

class ObjectStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "storage";
    ObjectStore objects{folder};

    void expectError(StoreError::Code code, const std::function<void()> &call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.code(), code) << error.what();
        }
    }
};

TEST_F(ObjectStoreTest, PutGivesAFileAddressThatReadsBack) {
    const std::string address = objects.put("profile/u1/photo 1.jpg", "first");
    EXPECT_EQ(objects.read(address), "first");
    EXPECT_EQ(objects.pathOf(address), "profile/u1/photo 1.jpg");
    EXPECT_EQ(objects.downloadAddress("profile/u1/photo 1.jpg"), address);
    // What a network image loader does with it.
    const QUrl url(QString::fromStdString(address));
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(std::filesystem::path(url.toLocalFile().toStdString()),
              std::filesystem::canonical(folder) / "profile/u1/photo 1.jpg");

    EXPECT_EQ(objects.put("profile/u1/photo 1.jpg", "second"), address);
    EXPECT_EQ(objects.read(address), "second");
}

TEST_F(ObjectStoreTest, DeleteByAddressAndThenItIsGone) {
    const std::string address = objects.put("chat/a.png", std::string("\0\x01\x02", 3));
    EXPECT_EQ(objects.read(address).size(), 3u);
    objects.remove(address);
    expectError(StoreError::Code::NotFound, [&] { objects.read(address); });
    expectError(StoreError::Code::NotFound, [&] { objects.remove(address); });
    expectError(StoreError::Code::NotFound, [&] { objects.downloadAddress("chat/a.png"); });
}

TEST_F(ObjectStoreTest, DeletingAnObjectRemovesTheFoldersItLeavesEmptyButNotTheStoresOwn) {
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
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    EXPECT_EQ(objects.read(objects.put("uploads/users/profiles/u1/photo.jpg", "y")), "y");
}

TEST_F(ObjectStoreTest, PathsCannotLeaveTheFolder) {
    for (const char *path : {"", "/etc/passwd", "a/../../x", "..", "a//b", "./a", "a/", "a\\..\\b", "a\nb"})
        expectError(StoreError::Code::InvalidArgument, [&] { objects.put(path, "x"); });
}

TEST_F(ObjectStoreTest, OnlyThisStoresAddressesAreAccepted) {
    objects.put("a/b.jpg", "x");
    const std::string base = "file://" + std::filesystem::canonical(folder).string();
    for (const std::string &address :
         {std::string("https://example.com/a/b.jpg"), std::string("file:///etc/passwd"), base + "/../a/b.jpg",
          base + "/a/%2E%2E/%2E%2E/x", base + "/a%2F..%2F..%2Fx", base + "x/a/b.jpg", base + "/a/b.jpg%zz",
          std::string("")})
        expectError(StoreError::Code::InvalidArgument, [&] { objects.remove(address); });
    EXPECT_EQ(objects.read(base + "/a/b.jpg"), "x");
}

} // namespace
