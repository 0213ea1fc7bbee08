#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "render/clip_folder_watch/clip_folder_watch.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string temp_folder(const std::string& name) {
    const std::string folder =
        ::testing::TempDir() + "tandra-clip-folder-" + std::to_string(::getpid()) + "-" + name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path) << bytes;
}

uint64_t modified_units(const std::string& path) {
    return list_clip_wall_folder(fs::path(path).parent_path().string())
        ->front()
        .modified_units.value();
}

TEST(ClipFolderWatch, TheListingHoldsTheFoldersNonEmptyVideoFilesSorted) {
    const std::string folder = temp_folder("list");
    write(folder + "/a.mp4", "clip");
    write(folder + "/B.MOV", "clip");
    write(folder + "/empty.mkv", "");
    write(folder + "/notes.txt", "text");
    fs::create_directories(folder + "/sub.mp4");
    fs::create_symlink(folder + "/a.mp4", folder + "/link.mp4");
    const auto listed = list_clip_wall_folder(folder);
    ASSERT_TRUE(listed) << listed.error();
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[0].path, folder + "/B.MOV");
    EXPECT_EQ((*listed)[1].path, folder + "/a.mp4");
    EXPECT_EQ((*listed)[1].size, 4u);
    EXPECT_TRUE((*listed)[1].modified_units.has_value());
    const auto missing = list_clip_wall_folder(folder + "/gone");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "can't read " + folder + "/gone (No such file or directory)");
    fs::remove_all(folder);
}

TEST(ClipFolderWatch, AFileIsPublishedOnceSettledAndAQuietFolderPublishesNothing) {
    const std::string folder = temp_folder("cycles");
    const std::string clip = folder + "/new.mp4";
    write(clip, "clip");
    const uint64_t written = modified_units(clip);
    ClipFolderListing listing;
    StableFileMemory memory;
    const auto start = std::chrono::steady_clock::now();
    // Just written: not yet; seen unchanged two whole seconds later: published.
    EXPECT_FALSE(run_clip_folder_cycle(listing, folder, memory, start, written));
    EXPECT_FALSE(
        run_clip_folder_cycle(listing, folder, memory, start + 1500ms, written + 15'000'000));
    EXPECT_EQ(listing.read().generation, 0u);
    EXPECT_TRUE(run_clip_folder_cycle(listing, folder, memory, start + 3s, written + 15'000'000));
    clip_walls::ListingRead read = listing.read();
    EXPECT_EQ(read.generation, 1u);
    ASSERT_EQ(read.files->size(), 1u);
    EXPECT_EQ(read.files->front().path, clip);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(run_clip_folder_cycle(listing, folder, memory, start + 4s + i * 1500ms,
                                           written + 100'000'000));
    }
    EXPECT_EQ(listing.read().generation, 1u);
    // The folder goes: an empty list with the reason, published once.
    fs::remove_all(folder);
    EXPECT_TRUE(run_clip_folder_cycle(listing, folder, memory, start + 20s, written));
    EXPECT_FALSE(run_clip_folder_cycle(listing, folder, memory, start + 22s, written));
    read = listing.read();
    EXPECT_EQ(read.generation, 2u);
    EXPECT_TRUE(read.files->empty());
    ASSERT_TRUE(read.error.has_value());
    EXPECT_TRUE(read.error->starts_with("can't read " + folder + " ("));
}

TEST(ClipFolderWatch, OneListingPerFolderSharedWhileHeldAndFilledByItsThread) {
    const std::string folder = temp_folder("shared");
    write(folder + "/old.mp4", "clip");
    const fs::file_time_type old = fs::last_write_time(folder + "/old.mp4") - std::chrono::hours(1);
    fs::last_write_time(folder + "/old.mp4", old);
    std::shared_ptr<ClipFolderListing> first = clip_wall_folder_listing(folder);
    EXPECT_EQ(clip_wall_folder_listing(folder), first);
    // A file an hour old is published in the thread's first cycle.
    for (int i = 0; i < 200 && first->read().generation == 0; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(first->read().generation, 1u);
    EXPECT_EQ(first->read().files->front().path, folder + "/old.mp4");
    // The thread holds the listing only during a cycle: once the walls let it go, it goes.
    const std::weak_ptr<ClipFolderListing> was = first;
    first.reset();
    for (int i = 0; i < 200 && !was.expired(); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(was.expired());
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tandra::render
