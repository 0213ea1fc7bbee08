#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/sources/clip_folders/clip_files.h"
#include "render/sources/clip_folders/clip_folder_listing.h"
#include "render/sources/clip_walls/file_time.h"

namespace tandra::render {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr uint64_t second = 10'000'000;  // ticks
const uint64_t t0 = clip_walls::file_time_1970 + 1'700'000'000 * second;
const MonotonicTime m0{};

std::vector<std::string> paths(const std::vector<ClipFolderFile>& files) {
    std::vector<std::string> out;
    for (const ClipFolderFile& f : files) {
        out.push_back(f.path + ":" + std::to_string(f.size));
    }
    return out;
}

TEST(SettleClipFiles, AnOldFileShowsAtOnceAFreshOneOnceItHasStoppedChanging) {
    SettlingMemory memory;
    // "old" was last written 5 s ago; "new" is being recorded, "ahead" has a time in the future.
    std::vector<ClipFolderFile> files = {
        {"old.mp4", 10, t0 - 5 * second}, {"new.mp4", 1, t0}, {"ahead.mp4", 7, t0 + 60 * second}};
    EXPECT_EQ(paths(settle_clip_files(memory, files, m0, t0)),
              (std::vector<std::string>{"old.mp4:10"}));
    // 1.5 s later the recording has grown: it starts waiting again.
    files[1] = {"new.mp4", 2, t0 + 15 * second / 10};
    EXPECT_EQ(
        paths(settle_clip_files(memory, files, m0 + milliseconds(1500), t0 + 15 * second / 10)),
        (std::vector<std::string>{"old.mp4:10"}));
    // Unchanged for 1.5 s, not yet 2: still held back; the future time only waits its 2 s.
    EXPECT_EQ(paths(settle_clip_files(memory, files, m0 + milliseconds(3000), t0 + 3 * second)),
              (std::vector<std::string>{"old.mp4:10", "ahead.mp4:7"}));
    // Unchanged for 2 s of the monotonic clock (its own time is now 2.5 s old as well).
    EXPECT_EQ(paths(settle_clip_files(memory, files, m0 + milliseconds(3500), t0 + 4 * second)),
              (std::vector<std::string>{"old.mp4:10", "new.mp4:2", "ahead.mp4:7"}));
}

TEST(SettleClipFiles, AnOverwrittenClipKeepsItsSettledVersionAndARemovedOneIsForgotten) {
    SettlingMemory memory;
    std::vector<ClipFolderFile> files = {{"a.mp4", 10, t0 - 10 * second},
                                         {"b.mp4", 3, t0 - 10 * second}};
    settle_clip_files(memory, files, m0, t0);
    files[0] = {"a.mp4", 4, t0};  // being rewritten
    files.pop_back();
    EXPECT_EQ(paths(settle_clip_files(memory, files, m0 + milliseconds(1500), t0 + second)),
              (std::vector<std::string>{"a.mp4:10"}));
    EXPECT_FALSE(memory.contains("b.mp4"));
    // The new version, unchanged and now 3 s old: shown.
    EXPECT_EQ(paths(settle_clip_files(memory, files, m0 + milliseconds(3000), t0 + 3 * second)),
              (std::vector<std::string>{"a.mp4:4"}));
    // b comes back: a new file again, old enough to show at once.
    files.push_back({"b.mp4", 3, t0 - 10 * second});
    EXPECT_EQ(settle_clip_files(memory, files, m0 + milliseconds(4500), t0 + 5 * second).size(),
              2u);
}

TEST(ClipFileTime, MillisecondsSince1970) {
    EXPECT_EQ(clip_walls::file_time_unix_ms(clip_walls::file_time_1970 + 15 * second / 10), 1500);
    EXPECT_EQ(clip_walls::file_time_unix_ms(clip_walls::file_time_1970 + 1), 0);
    EXPECT_EQ(clip_walls::file_time_unix_ms(clip_walls::file_time_1970 - 1), 0);
    EXPECT_EQ(clip_walls::file_time_unix_ms(std::nullopt), 0);
}

class ClipFolder : public testing::Test {
  protected:
    fs::path dir = fs::path(testing::TempDir()) / "tandra-clip-folder";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, std::string_view bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(ClipFolder, OnlyNonEmptyPlainClipFilesInPathOrder) {
    write("b.MKV", "123");
    write("a.mp4", "1");
    write("a.mp4x", "1");
    write("empty.mov", "");
    write("notes.txt", "hello");
    fs::create_directories(dir / "folder.mp4");
    fs::create_symlink(dir / "a.mp4", dir / "link.mp4");
    const ClipFolderRead read = list_clip_folder(dir.string());
    EXPECT_EQ(read.error, std::nullopt);
    ASSERT_EQ(read.files.size(), 2u);
    EXPECT_EQ(read.files[0].path, at("a.mp4"));
    EXPECT_EQ(read.files[0].size, 1u);
    EXPECT_EQ(read.files[1].path, at("b.MKV"));
    ASSERT_TRUE(read.files[1].modified);
    EXPECT_GT(*read.files[1].modified, clip_walls::file_time_1970);

    const ClipFolderRead missing = list_clip_folder(at("none"));
    EXPECT_TRUE(missing.files.empty());
    EXPECT_EQ(missing.error, "can't read " + at("none") + " (No such file or directory)");
}

TEST_F(ClipFolder, AWatcherTurnPublishesOnlyChangesAndEndsWithItsListing) {
    const std::string folder = at("clips");
    auto listing = std::make_shared<ClipFolderListing>();
    SettlingMemory memory;
    uint64_t wall = system_ticks_since_1601();
    ASSERT_TRUE(watch_clip_folder_turn(listing, folder, memory, m0, wall));
    ClipListingSnapshot first = clip_listing_snapshot(*listing);
    EXPECT_EQ(first.generation, 1u);
    EXPECT_EQ(first.error, "can't read " + folder + " (No such file or directory)");
    ASSERT_TRUE(watch_clip_folder_turn(listing, folder, memory, m0 + milliseconds(1500), wall));
    EXPECT_EQ(clip_listing_snapshot(*listing).generation, 1u);  // nothing changed

    fs::create_directories(folder);
    std::ofstream(fs::path(folder) / "x.webm") << "clip";
    // Written just now: waits; the error is gone, so the generation rises.
    ASSERT_TRUE(watch_clip_folder_turn(listing, folder, memory, m0 + milliseconds(3000), wall));
    ClipListingSnapshot cleared = clip_listing_snapshot(*listing);
    EXPECT_EQ(cleared.generation, 2u);
    EXPECT_EQ(cleared.error, std::nullopt);
    EXPECT_TRUE(cleared.files->empty());
    // Much later by both clocks: shown, and the wall's view agrees.
    wall += 100 * second;
    ASSERT_TRUE(watch_clip_folder_turn(listing, folder, memory, m0 + milliseconds(6000), wall));
    ClipListingSnapshot shown = clip_listing_snapshot(*listing);
    EXPECT_EQ(shown.generation, 3u);
    ASSERT_EQ(shown.files->size(), 1u);
    EXPECT_EQ(listing->read().files->at(0).path, shown.files->at(0).path);
    EXPECT_EQ(listing->read().files->at(0).modified_units, shown.files->at(0).modified);
    // A reader keeps its list while the listing moves on.
    EXPECT_EQ(first.files->size(), 0u);

    listing->stop = true;
    EXPECT_FALSE(watch_clip_folder_turn(listing, folder, memory, m0, wall));
    std::weak_ptr<ClipFolderListing> gone = listing;
    listing.reset();
    EXPECT_FALSE(watch_clip_folder_turn(gone, folder, memory, m0, wall));
}

TEST_F(ClipFolder, WallsOnOneFolderTextShareOneListing) {
    const std::string folder = dir.string();
    std::shared_ptr<ClipFolderListing> a = clip_folder_listing(folder);
    std::shared_ptr<ClipFolderListing> b = clip_folder_listing(folder);
    EXPECT_EQ(a.get(), b.get());
    std::shared_ptr<ClipFolderListing> other = clip_folder_listing(folder + "/");
    EXPECT_NE(other.get(), a.get());
    const std::vector<std::string> wall_folders = {folder + "/", folder};
    const auto listings = clip_wall_listings(wall_folders);
    ASSERT_EQ(listings.size(), 2u);
    EXPECT_EQ(listings[0].first, folder + "/");
    EXPECT_EQ(listings[0].second.get(), other.get());
    EXPECT_EQ(listings[1].second.get(), a.get());
    a->stop = true;
    other->stop = true;
    // Once nobody holds it, the next call makes a new listing.
    const ClipFolderListing* old = a.get();
    a.reset();
    b.reset();
    std::shared_ptr<ClipFolderListing> again = clip_folder_listing(folder);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(clip_listing_snapshot(*again).files != nullptr, true);
    again->stop = true;
    (void)old;
}

}  // namespace
}  // namespace tandra::render
