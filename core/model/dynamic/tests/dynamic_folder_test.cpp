// The library folder of a dynamic source: importing files under free names without copying a
// file twice, a write that fails ending the copy with nothing left behind, and duplicating the
// folder for a duplicated dynamic source.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/dynamic/dynamic_folder.h"
#include "model/records/values/new_id.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct DynamicFolder : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("tandra-dynamic-" + uuid_text(new_id()));
    fs::path collection = root / "collection";
    fs::path outside = root / "pics";
    Uuid dynamic_id = new_id();
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(DynamicFolder, LiesUnderLibrariesNamedByTheId) {
    EXPECT_EQ(library_folder(collection, dynamic_id),
              collection / "libraries" / uuid_text(dynamic_id));
}

TEST_F(DynamicFolder, ImportsUnderFreeNamesAndNeverTwice) {
    const fs::path folder = library_folder(collection, dynamic_id);
    write_file(outside / "photo.png", "one");
    write_file(outside / "other" / "photo.png", "two");
    write_file(outside / ".hidden", "a");
    write_file(outside / "again" / ".hidden", "b");

    EXPECT_EQ(import_into_library(collection, dynamic_id, outside / "photo.png"),
              folder / "photo.png");
    EXPECT_EQ(import_into_library(collection, dynamic_id, outside / "photo.png"),
              folder / "photo.png");
    EXPECT_EQ(import_into_library(collection, dynamic_id, outside / "other" / "photo.png"),
              folder / "photo (2).png");
    EXPECT_EQ(read_file(folder / "photo (2).png"), "two");
    EXPECT_EQ(import_into_library(collection, dynamic_id, outside / ".hidden"), folder / ".hidden");
    EXPECT_EQ(import_into_library(collection, dynamic_id, outside / "again" / ".hidden"),
              folder / ".hidden (2)");
    // A file already in the folder comes back as it is, even one the folder would rename.
    write_file(folder / "inside.jpg", "x");
    EXPECT_EQ(import_into_library(collection, dynamic_id, folder / "inside.jpg"),
              folder / "inside.jpg");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5);
}

// A taken name that can't be read as a file is skipped, never written over, and the copy on its
// way in leaves nothing behind.
TEST_F(DynamicFolder, ImportNeverWritesOverANameItCannotRead) {
    const fs::path folder = library_folder(collection, dynamic_id);
    fs::create_directories(folder / "photo.png" / "kept");
    fs::create_symlink(folder / "nowhere", folder / "clip.mp4");
    write_file(outside / "photo.png", "picture");
    write_file(outside / "clip.mp4", "clip");

    EXPECT_EQ(import_into_library(collection, dynamic_id, outside / "photo.png"),
              folder / "photo (2).png");
    EXPECT_EQ(import_into_library(collection, dynamic_id, outside / "clip.mp4"),
              folder / "clip (2).mp4");
    EXPECT_TRUE(fs::exists(folder / "photo.png" / "kept"));
    EXPECT_TRUE(fs::is_symlink(folder / "clip.mp4"));
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
    EXPECT_EQ(read_file(folder / "photo (2).png"), "picture");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
}

TEST_F(DynamicFolder, ImportRefusesWhatItCannotRead) {
    const auto missing = import_into_library(collection, dynamic_id, outside / "nothing.png");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("nothing.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(collection));  // nothing is made before the file is read
    const auto folder = import_into_library(collection, dynamic_id, outside / "");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message, "not a file");
}

TEST_F(DynamicFolder, AFailedWriteEndsTheCopyAndLeavesNothing) {
    write_file(outside / "large.png", std::string(1 << 20, 'p'));
    fs::create_directories(library_folder(collection, dynamic_id));
    // A file-size limit makes the copy's writes fail part way, as a full disk would.
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto copied = import_into_library(collection, dynamic_id, outside / "large.png");
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, old_handler);
    ASSERT_FALSE(copied);
    EXPECT_TRUE(copied.error().message.starts_with("couldn't write ")) << copied.error().message;
    EXPECT_TRUE(fs::is_empty(library_folder(collection, dynamic_id)));
}

TEST_F(DynamicFolder, DuplicatesTheTopLevelFiles) {
    const Uuid copy_id = new_id();
    EXPECT_EQ(duplicate_library_folder(collection, dynamic_id, copy_id), LibraryPathMap{});
    EXPECT_FALSE(fs::exists(library_folder(collection, copy_id)));

    const fs::path from = library_folder(collection, dynamic_id);
    const fs::path to = library_folder(collection, copy_id);
    write_file(from / "b.png", "b");
    write_file(from / "a.png", "a");
    write_file(from / "sub" / "c.png", "c");
    fs::create_symlink(from / "a.png", from / "link.png");

    const auto copied = duplicate_library_folder(collection, dynamic_id, copy_id);
    ASSERT_TRUE(copied);
    const LibraryPathMap expected{{(from / "a.png").string(), (to / "a.png").string()},
                                  {(from / "b.png").string(), (to / "b.png").string()}};
    EXPECT_EQ(*copied, expected);
    EXPECT_EQ(read_file(to / "b.png"), "b");
    EXPECT_FALSE(fs::exists(to / "sub"));
    EXPECT_FALSE(fs::exists(to / "link.png"));
}

}  // namespace
}  // namespace tandra
