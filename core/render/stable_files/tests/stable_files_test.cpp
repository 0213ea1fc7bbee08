#include "render/stable_files/stable_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::render {
namespace {

using namespace std::chrono_literals;
constexpr uint64_t second = 10'000'000;

struct Listing {
    StableFileMemory memory;
    std::chrono::steady_clock::time_point start{};
    // The settled files at `at` seconds after the start, system time `clock` units.
    std::vector<WatchedFile> at(std::chrono::milliseconds at, uint64_t clock,
                                const std::vector<WatchedFile>& listed) {
        return keep_stable_files(listed, memory, start + at, clock);
    }
};

TEST(StableFiles, OldFilesAtOnceNewOnesAfterHoldingStill) {
    Listing folder;
    const uint64_t now = 1000 * second;
    const WatchedFile old_clip{"/clips/old.mp4", 500, now - 5 * second};
    const WatchedFile new_clip{"/clips/new.mp4", 100, now - 1 * second};
    EXPECT_EQ(folder.at(0ms, now, {old_clip, new_clip}), (std::vector<WatchedFile>{old_clip}));
    // Seen unchanged but not two whole seconds later: still waiting.
    EXPECT_EQ(folder.at(1000ms, now, {old_clip, new_clip}).size(), 1u);
    EXPECT_EQ(folder.at(1900ms, now, {old_clip, new_clip}).size(), 1u);
    // Two whole seconds after it was first seen this way: published.
    EXPECT_EQ(folder.at(2000ms, now, {old_clip, new_clip}),
              (std::vector<WatchedFile>{old_clip, new_clip}));
}

TEST(StableFiles, AFileBeingWrittenWaitsAndARewriteShowsTheLastSettledState) {
    Listing folder;
    const uint64_t now = 1000 * second;
    WatchedFile growing{"/clips/copy.mp4", 10, now};
    EXPECT_TRUE(folder.at(0ms, now, {growing}).empty());
    growing.size = 20;  // changed: the watch starts again
    EXPECT_TRUE(folder.at(3000ms, now, {growing}).empty());
    EXPECT_TRUE(folder.at(4000ms, now, {growing}).empty());
    EXPECT_EQ(folder.at(5000ms, now, {growing}), (std::vector<WatchedFile>{growing}));

    // Rewritten: the confirmed state shows until the new one holds still or grows old.
    WatchedFile rewritten = growing;
    rewritten.size = 30;
    rewritten.modified_units = now + 6 * second;
    EXPECT_EQ(folder.at(6000ms, now + 6 * second, {rewritten}),
              (std::vector<WatchedFile>{growing}));
    EXPECT_EQ(folder.at(7000ms, now + 7 * second, {rewritten}),
              (std::vector<WatchedFile>{growing}));
    EXPECT_EQ(folder.at(7500ms, now + 8 * second, {rewritten}),
              (std::vector<WatchedFile>{rewritten}));
}

TEST(StableFiles, FilesNoLongerListedAreForgotten) {
    Listing folder;
    const uint64_t now = 1000 * second;
    const WatchedFile clip{"/clips/a.mp4", 1, now - 10 * second};
    EXPECT_EQ(folder.at(0ms, now, {clip}).size(), 1u);
    EXPECT_TRUE(folder.at(1000ms, now, {}).empty());
    EXPECT_TRUE(folder.memory.confirmed.empty());
    // A file without a time must hold still for two whole seconds.
    const WatchedFile timeless{"/clips/b.mp4", 1, std::nullopt};
    EXPECT_TRUE(folder.at(2000ms, now, {timeless}).empty());
    EXPECT_EQ(folder.at(4000ms, now, {timeless}), (std::vector<WatchedFile>{timeless}));
    // A time in the future is not old.
    const WatchedFile future{"/clips/c.mp4", 1, now + 100 * second};
    EXPECT_TRUE(folder.at(5000ms, now, {future}).empty());
}

}  // namespace
}  // namespace tandra::render
