// The windows that stand for a chosen application: claimed and unclaimed windows, Wine windows by
// title, the top-most windows of a process tree, and the windows a choice selects.

#include <gtest/gtest.h>

#include "audio/application/window_entries.h"

namespace tandra::audio {
namespace {

WindowEntry window(uint64_t key, uint32_t pid, uint32_t parent, std::string title = "Title",
                   std::string path = "/usr/bin/app") {
    WindowEntry w;
    w.window_key = key;
    w.process_id = pid;
    w.parent_process_id = parent;
    w.title = std::move(title);
    w.image_path = std::move(path);
    return w;
}

WindowProcessTable table_of(const std::vector<WindowEntry>& windows) {
    WindowProcessTable table;
    for (const WindowEntry& w : windows) {
        table.emplace(w.process_id, &w);
    }
    return table;
}

TEST(WindowEntries, TheFirstWindowNoClaimantClaims) {
    const std::vector<WindowEntry> windows = {
        window(1, 1, 0, "  Spotify "), window(2, 2, 0, "Spotify Premium"), window(3, 3, 0, "Game")};
    const std::vector<WindowClaimant> claimants = {{"spotify", "/x/other"},
                                                   {"", R"(C:\Apps\SpotifyPremium.EXE)"}};
    size_t position = 0;
    const WindowEntry* found = first_unclaimed_entry(position, windows, claimants);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->window_key, 3u);
    EXPECT_EQ(first_unclaimed_entry(position, windows, claimants), nullptr);

    size_t again = 0;
    EXPECT_EQ(first_unclaimed_entry(again, windows, {})->window_key, 1u);  // no claimants
    size_t none = 0;
    EXPECT_EQ(first_unclaimed_entry(none, {}, claimants), nullptr);
}

TEST(WindowEntries, WineWindowsByTheKeyOfTheirTitle) {
    const std::vector<WindowEntry> windows = {
        window(1, 1, 0, "Half-Life 2", "/usr/bin/wine64-preloader"),
        window(2, 2, 0, "half life 2", "/usr/bin/app"), window(3, 3, 0, "", "/usr/bin/wine")};
    EXPECT_EQ(window_keys_by_title("Half Life 2", windows), (std::vector<uint64_t>{1}));
    EXPECT_TRUE(window_keys_by_title("!!!", windows).empty());  // even for the untitled window
}

TEST(WindowEntries, TopmostWindowsOfAProcessTree) {
    struct Case {
        const char* what;
        std::vector<WindowEntry> windows;
        std::vector<uint64_t> candidates;
        ProcessIdSet claimed;
        std::vector<uint64_t> kept;
    };
    const Case cases[] = {
        {"a key no window carries stays", {window(1, 10, 5)}, {7}, {5}, {7}},
        {"process id 0 stays", {window(1, 0, 5)}, {1}, {5}, {1}},
        {"parent id 0 stays", {window(1, 10, 0)}, {1}, {10}, {1}},
        {"a claimed parent drops it", {window(1, 10, 5), window(2, 5, 1)}, {1, 2}, {5}, {2}},
        {"a claimed grandparent drops it",
         {window(1, 10, 5), window(2, 5, 3), window(3, 3, 0)},
         {1},
         {3},
         {}},
        // 20 -> 30 -> 20: the loop stops at the second visit and counts in full.
        {"a loop counts in full",
         {window(1, 10, 20), window(2, 20, 30), window(3, 30, 20)},
         {1},
         {30},
         {}},
        // 10 -> 20 -> 10 comes back to the start: only ids below 10 count.
        {"round to the start: a higher claimed id stays",
         {window(1, 10, 20), window(2, 20, 10)},
         {1},
         {20},
         {1}},
        {"round to the start: a lower claimed id drops",
         {window(1, 10, 4), window(2, 4, 10)},
         {1},
         {4},
         {}},
        {"two windows of one unclaimed process both stay",
         {window(1, 10, 5), window(2, 10, 5)},
         {1, 2},
         {},
         {1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(topmost_window_keys(c.candidates, c.windows, table_of(c.windows), c.claimed),
                  c.kept)
            << c.what;
    }
}

TEST(WindowEntries, TopmostClaimedWindows) {
    const std::vector<WindowEntry> windows = {window(1, 10, 5), window(2, 5, 1), window(3, 7, 0)};
    EXPECT_TRUE(topmost_claimed_window_keys(windows, {}, table_of(windows)).empty());
    EXPECT_EQ(topmost_claimed_window_keys(windows, {10, 5, 7}, table_of(windows)),
              (std::vector<uint64_t>{2, 3}));
}

TEST(WindowEntries, WindowsAChoiceSelects) {
    std::vector<WindowEntry> windows = {
        window(1, 1, 0, "Player"),
        window(0, 2, 0, "No key"),
        window(3, 3, 0, "  "),
        window(4, 4, 0, "Pathless", " "),
        window(5, 5, 0, "Studio", "/opt/tandra/tandra-studio"),
        window(6, 6, 0, "Other"),
    };
    windows[3].product_name = "Product";  // a product name stands in for the path
    const auto player = [](const WindowEntry& w) { return w.title == "Player"; };
    EXPECT_EQ(rule_window_keys(windows, player, false), (std::vector<uint64_t>{1}));
    // Inverted: every window no rule accepts, never the studio's own.
    EXPECT_EQ(rule_window_keys(windows, player, true), (std::vector<uint64_t>{4, 6}));
}

TEST(WindowEntries, OwnedWindowsVolumeTargetsAndDescendants) {
    const std::vector<WindowEntry> windows = {window(1, 10, 0), window(2, 11, 10), window(3, 0, 0)};
    EXPECT_EQ(owned_window_keys({&windows[0], &windows[2]},
                                [](const WindowEntry& w) { return w.process_id != 0; }),
              (std::vector<uint64_t>{1}));

    const std::vector<VolumeTarget> targets = {{"firefox.exe", 1}, {"Chrome", 2}, {"FireFox", 3}};
    EXPECT_EQ(volume_target_process_ids("/usr/bin/Firefox", targets),
              (std::vector<uint32_t>{1, 3}));
    EXPECT_TRUE(volume_target_process_ids("", targets).empty());

    std::map<uint64_t, const WindowEntry*> by_key;
    for (const WindowEntry& w : windows) {
        by_key.emplace(w.window_key, &w);
    }
    std::vector<uint64_t> keys = {1, 2, 3, 9};
    drop_descendant_windows(keys, by_key, {});
    EXPECT_EQ(keys, (std::vector<uint64_t>{1, 2, 3, 9}));
    // The main process's window stays; its child's goes; a missing window or pid 0 stays.
    drop_descendant_windows(keys, by_key, {11, 0});
    EXPECT_EQ(keys, (std::vector<uint64_t>{1, 3, 9}));
}

}  // namespace
}  // namespace tandra::audio
