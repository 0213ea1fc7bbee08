// Free names for new files and folders, in the three numbering styles.

#include "bundle/names/free_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>
#include <fstream>

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

TEST(FreeNames, NumberedFormsInEachStyle) {
    struct Case {
        std::string_view name;
        uint64_t n;
        Numbering style;
        std::string_view expected;
    };
    const Case cases[] = {
        {"stream", 1, Numbering::hyphen, "stream"},
        {"stream", 2, Numbering::hyphen, "stream-2"},
        {"clip.mp4", 3, Numbering::hyphen, "clip.mp4-3"},
        {"Clips", 2, Numbering::bracketed, "Clips (2)"},
        {"my.folder", 2, Numbering::bracketed, "my.folder (2)"},
        {"intro.mp4", 2, Numbering::bracketed_in_the_stem, "intro (2).mp4"},
        {"a.tar.gz", 3, Numbering::bracketed_in_the_stem, "a.tar (3).gz"},
        {"README", 2, Numbering::bracketed_in_the_stem, "README (2)"},
        {".hidden", 2, Numbering::bracketed_in_the_stem, ".hidden (2)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbered_name(c.name, c.n, c.style), c.expected) << c.name;
    }
}

class FreePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tandra-free-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Scenes");
    }
    void TearDown() override {
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(FreePathTest, TakesTheFirstNameNothingUses) {
    const fs::path scenes = dir_ / "Scenes";
    EXPECT_EQ(free_path_in_folder(scenes, "stream"), scenes / "stream");
    fs::create_directory(scenes / "stream-2");
    EXPECT_EQ(free_path_in_folder(scenes, "stream"), scenes / "stream");
    fs::create_directory(scenes / "stream");
    EXPECT_EQ(free_path_in_folder(scenes, "stream"), scenes / "stream-3");
    // A link to nowhere still takes its name.
    fs::create_symlink(dir_ / "nowhere", scenes / "stream-3");
    EXPECT_EQ(free_path_in_folder(scenes, "stream"), scenes / "stream-4");
    EXPECT_EQ(free_path_in_folder(scenes, "stream", Numbering::bracketed), scenes / "stream (2)");
}

TEST_F(FreePathTest, ANameThatCannotBeExaminedCountsAsFree) {
    // Under a plain file no name can be examined (the system answers "not a folder"), nor can a
    // name longer than a folder entry may be.
    std::ofstream(dir_ / "plain") << "x";
    EXPECT_EQ(free_path_in_folder(dir_ / "plain", "stream"), dir_ / "plain" / "stream");
    const std::string long_name(300, 's');
    EXPECT_EQ(free_path_in_folder(dir_ / "Scenes", long_name), dir_ / "Scenes" / long_name);
}

TEST_F(FreePathTest, FoldersMadeAtOnceNeverShareAName) {
    const fs::path scenes = dir_ / "Scenes";
    fs::create_directory(scenes / "stream");
    std::ofstream(scenes / "stream-2") << "a file takes a name too";
    constexpr int makers = 8;
    std::vector<fs::path> made(makers);
    std::vector<std::thread> threads;
    for (int i = 0; i < makers; ++i) {
        threads.emplace_back([&, i] { made[i] = create_free_folder(scenes, "stream").value(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(std::unique(made.begin(), made.end()), made.end());
    for (const fs::path& folder : made) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_EQ(fs::directory_iterator(folder), fs::directory_iterator()) << folder;
    }
    EXPECT_FALSE(std::ranges::count(made, scenes / "stream"));
    EXPECT_FALSE(std::ranges::count(made, scenes / "stream-2"));
    EXPECT_EQ(create_free_folder(scenes, "Clips", Numbering::bracketed).value(), scenes / "Clips");
    EXPECT_EQ(create_free_folder(scenes, "Clips", Numbering::bracketed).value(), scenes / "Clips (2)");
    EXPECT_EQ(create_free_folder(dir_ / "none" / "deeper", "x").error(), ENOENT);
}

}  // namespace
}  // namespace tandra::bundle
