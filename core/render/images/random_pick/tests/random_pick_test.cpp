#include "render/images/random_pick/random_pick.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace tandra::render {
namespace {

using Files = std::vector<std::string>;

const Uuid source = *parse_uuid_opt("0f8fad5b-d9cb-469f-a165-70867728950e");

// Every entry but those named "missing..." is usable.
bool usable_unless_missing(const std::string& entry) {
    return !entry.starts_with("missing");
}

TEST(RandomPick, SeedsAreFixedByTimeAndSource) {
    EXPECT_EQ(pick_seed(1000, source), pick_seed(1000, source));
    EXPECT_NE(pick_seed(1000, source), pick_seed(1001, source));
    // SplitMix64's first output for state 0.
    EXPECT_EQ(pick_mix(0), 0xE220A8397B1DCDAFull);
    EXPECT_NE(second_pick_seed(7), 7u);
}

TEST(RandomPick, TheCurrentFileIsNeverPickedAgainWhenThereIsAnother) {
    const Files two{"a.png", "b.png"};
    for (uint64_t seed = 0; seed < 50; ++seed) {
        EXPECT_EQ(random_file(two, std::string("a.png"), seed, usable_unless_missing), "b.png");
    }
    const Files one{"missing.png", "a.png"};
    EXPECT_EQ(random_file(one, std::string("a.png"), 3, usable_unless_missing), "a.png");
    EXPECT_FALSE(random_file(Files{"missing.png"}, std::nullopt, 3, usable_unless_missing));
    std::set<std::string> seen;
    const Files three{"a", "b", "c"};
    for (uint64_t seed = 0; seed < 100; ++seed) {
        seen.insert(*random_file(three, std::nullopt, seed, usable_unless_missing));
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(RandomPick, AShowingWithinASecondKeepsItsPicture) {
    RandomPickTable table(usable_unless_missing);
    const Files files{"a.png", "b.png", "c.png"};
    table.on_show(source, files, 10'000);
    const RandomPickEntry first = *table.entry(source);
    ASSERT_TRUE(first.current && first.next);
    EXPECT_NE(*first.current, *first.next);
    EXPECT_EQ(table.pick(source, files, 10'100), first.current);
    table.on_hide(source);
    // Hidden: what comes next is what is loaded.
    EXPECT_EQ(table.pick(source, files, 10'200), first.next);
    table.on_show(source, files, 10'500);
    EXPECT_EQ(table.entry(source)->current, first.current);
    table.on_hide(source);
    table.on_show(source, files, 12'000);  // later: the file chosen ahead
    EXPECT_EQ(table.entry(source)->current, first.next);
    EXPECT_NE(table.entry(source)->next, first.next);
}

TEST(RandomPick, AListedCurrentFileStaysAndAnUnlistedOneIsReplaced) {
    RandomPickTable table(usable_unless_missing);
    table.on_show(source, Files{"a.png", "b.png"}, 5'000);
    const std::string current = *table.entry(source)->current;
    EXPECT_EQ(table.pick(source, Files{"a.png", "b.png", "missing-" + current}, 5'100), current);
    const auto replaced = table.pick(source, Files{"c.png"}, 5'200);
    EXPECT_EQ(replaced, "c.png");
    // Nothing usable: the first entry, for the loader to report missing.
    RandomPickTable other(usable_unless_missing);
    EXPECT_EQ(other.pick(source, Files{"missing-1", "missing-2"}, 0), "missing-1");
    EXPECT_FALSE(other.pick(source, Files{}, 0));
}

TEST(RandomPick, StillsAndRegularFilesAreUsableFoldersAndLinksAreNot) {
    const std::string dir = "/tmp/tandra-random-pick-" + std::to_string(getpid());
    std::filesystem::create_directories(dir + "/folder");
    std::ofstream(dir + "/a.png") << "x";
    std::error_code ignored;
    std::filesystem::create_symlink(dir + "/a.png", dir + "/link.png", ignored);
    EXPECT_TRUE(usable_picture_file("tandra-still:1234"));
    EXPECT_TRUE(usable_picture_file(dir + "/a.png"));
    EXPECT_FALSE(usable_picture_file(dir + "/folder"));
    EXPECT_FALSE(usable_picture_file(dir + "/link.png"));
    EXPECT_FALSE(usable_picture_file(dir + "/none.png"));
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace tandra::render
