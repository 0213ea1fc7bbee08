// Free names in a folder of the test's own: a taken name (file, folder or dangling link) is passed
// over, and many moves at once to the same name keep every file whole under a name of its own.

#include "base/free_file_name.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace tandra {
namespace {

namespace fs = std::filesystem;

class FreeFileName : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tandra-free-name-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }

    fs::path folder;
};

TEST_F(FreeFileName, TakenNamesOfAnyKindArePassedOver) {
    EXPECT_EQ(numbered_file_name(folder, "Replay", ".mp4", 1), folder / "Replay.mp4");
    EXPECT_EQ(numbered_file_name(folder, "Replay", ".mp4", 3), folder / "Replay (3).mp4");
    EXPECT_EQ(numbered_file_name(folder, "notes", "", 2), folder / "notes (2)");
    write(folder / "Replay.mp4", "a file");
    fs::create_directory(folder / "Replay (2).mp4");
    fs::create_symlink(folder / "nowhere", folder / "Replay (3).mp4");
    EXPECT_EQ(first_free_file_name(folder, "Replay", ".mp4"), folder / "Replay (4).mp4");
    // A candidate the caller turns down too (its twin is taken).
    write(folder / "Replay (4)-vertical.mp4", "a twin");
    const FreeNameTest twin_free = [](const fs::path& path) {
        return !file_name_taken(path.parent_path() /
                                (path.stem().string() + "-vertical" + path.extension().string()));
    };
    EXPECT_EQ(first_free_file_name(folder, "Replay", ".mp4", twin_free), folder / "Replay (5).mp4");

    write(folder / ".part", "the clip");
    auto moved = move_to_free_file_name(folder / ".part", folder, "Replay", ".mp4", twin_free);
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, folder / "Replay (5).mp4");
    EXPECT_EQ(contents(*moved), "the clip");
    EXPECT_EQ(contents(folder / "Replay.mp4"), "a file");
    EXPECT_FALSE(fs::exists(folder / ".part"));
}

TEST_F(FreeFileName, MovesAtOnceToOneNameEachKeepTheirOwnFile) {
    constexpr int savers = 8;
    std::vector<std::expected<fs::path, std::string>> moved(savers, std::unexpected("not run"));
    for (int i = 0; i < savers; ++i) {
        write(folder / (".part" + std::to_string(i)), "file " + std::to_string(i));
    }
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < savers; ++i) {
            threads.emplace_back([&, i] {
                moved[i] =
                    move_to_free_file_name(folder / (".part" + std::to_string(i)), folder, "Shot", ".png");
            });
        }
    }
    std::vector<std::string> expected{"Shot.png"};
    for (int n = 2; n <= savers; ++n) {
        expected.push_back("Shot (" + std::to_string(n) + ").png");
    }
    std::ranges::sort(expected);
    EXPECT_EQ(entries(), expected);
    for (int i = 0; i < savers; ++i) {
        ASSERT_TRUE(moved[i]) << moved[i].error();
        EXPECT_EQ(contents(*moved[i]), "file " + std::to_string(i));
    }
}

TEST_F(FreeFileName, AFileThatCantMoveStaysWhereItWas) {
    auto moved = move_to_free_file_name(folder / ".missing", folder, "Shot", ".png");
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error(), "No such file or directory");
    write(folder / ".part", "kept");
    auto elsewhere = move_to_free_file_name(folder / ".part", folder / "gone", "Shot", ".png");
    ASSERT_FALSE(elsewhere);
    EXPECT_EQ(contents(folder / ".part"), "kept");
}

}  // namespace
}  // namespace tandra
