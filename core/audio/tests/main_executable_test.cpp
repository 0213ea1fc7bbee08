#include "audio/application/installed/main_executable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tandra::audio {
namespace {

namespace fs = std::filesystem;

TEST(MainExecutable, NameAndPathTests) {
    struct NameCase {
        std::string_view name;
        bool non_application;
    };
    for (const NameCase& c :
         {NameCase{"Microsoft Edge WebView2 Runtime", true},
          NameCase{"NVIDIA Graphics Driver", true}, NameCase{"Audacity", false},
          NameCase{"   ", true}, NameCase{"  .NET Framework", true}, NameCase{"Game SDK", true},
          NameCase{"SDKGame", false}, NameCase{"Krita Manual", true}}) {
        EXPECT_EQ(is_non_application_name(c.name), c.non_application) << c.name;
    }
    struct PathCase {
        std::string_view path;
        bool auxiliary;
    };
    for (const PathCase& c :
         {PathCase{"UnityCrashHandler64.exe", true}, PathCase{"bin/setup.exe", true},
          PathCase{"EAC_Launcher.exe", true}, PathCase{"start_protected_game.exe", true},
          PathCase{"Game.exe", false}, PathCase{"C:\\x\\Updater.EXE", true},
          PathCase{"game_native", false}}) {
        EXPECT_EQ(is_auxiliary_executable(c.path), c.auxiliary) << c.path;
    }
    EXPECT_TRUE(is_windows_folder_path("C:/Windows/System32/notepad.exe"));
    EXPECT_FALSE(is_windows_folder_path("D:\\Games\\Windows Game\\game.exe"));
    EXPECT_FALSE(is_windows_folder_path("C:/Win"));
    EXPECT_TRUE(is_installer_cache_path("C:/ProgramData/Package Cache/x/setup.exe"));
    EXPECT_FALSE(is_installer_cache_path("/opt/game/game"));
    EXPECT_FALSE(outside_excluded_folders("Engine/Binaries/Game.exe"));
    EXPECT_FALSE(outside_excluded_folders("_CommonRedist\\vc.exe"));
    EXPECT_TRUE(outside_excluded_folders("Binaries/Win64/Game.exe"));
    EXPECT_EQ(normalized_hints({"Half-Life 2", "ab", "A-B-C"}),
              (std::vector<std::string>{"halflife2", "abc"}));
}

TEST(MainExecutable, ScoresFavourTheShippingBuildNamesSizeAndShallowPlaces) {
    const std::vector<std::string> hints = normalized_hints({"Game"});
    EXPECT_EQ(score_executable(hints, {"Binaries/Win64/Game-Win64-Shipping.exe", 120'000'000}),
              127);
    EXPECT_EQ(score_executable(hints, {"Game.exe", 60'000'000}), 61);
    EXPECT_EQ(score_executable(hints, {"GameLauncher.exe", 60'000'000}), 61 - 30 - 40);
    EXPECT_EQ(score_executable({}, {"a/b.exe", 900'000'000}), -10 + 20);
}

class Folder : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("main-exe-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void file(const std::string& relative, uint64_t size = 0, bool runnable = false) {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path).put('x');
        fs::resize_file(path, size);  // sparse: no real bytes
        if (runnable) {
            fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
        }
    }
    fs::path root_;
};

TEST_F(Folder, TheShippingBuildWinsAndExcludedFoldersAreNeverChosen) {
    file("Game.exe", 60'000'000);
    file("Binaries/Win64/Game-Win64-Shipping.exe", 120'000'000);
    file("Engine/Binaries/Win64/GameEditor-Shipping.exe", 900'000'000);
    file("_CommonRedist/Game-Shipping.exe", 900'000'000);
    file("Game-Shipping.txt", 900'000'000);
    EXPECT_EQ(find_main_executable(root_, {"Game"}, 4),
              root_ / "Binaries/Win64/Game-Win64-Shipping.exe");
    // Two levels deep is past a depth of 2: only the folder and its children are walked.
    EXPECT_EQ(find_main_executable(root_, {"Game"}, 2), root_ / "Game.exe");
}

TEST_F(Folder, EqualScoresGoByPathAndNativeProgramsNeedTheirRunBit) {
    file("b.exe");
    file("a.exe");
    EXPECT_EQ(find_main_executable(root_, {}, 3), root_ / "a.exe");

    fs::remove_all(root_);
    file("native_game", 50'000'000, true);
    file("readme", 90'000'000, false);  // cannot be run
    file("libgame.so", 90'000'000, true);
    EXPECT_EQ(find_main_executable(root_, {"Native Game"}, 3), root_ / "native_game");
    EXPECT_EQ(find_main_executable(root_ / "missing", {}, 3), std::nullopt);
}

TEST_F(Folder, LinksAreNotFollowed) {
    file("real/Game.exe", 10'000'000);
    fs::create_directory_symlink(root_ / "real", root_ / "linked");
    fs::create_symlink(root_ / "real/Game.exe", root_ / "Shortcut.exe");
    EXPECT_EQ(find_main_executable(root_, {"Game"}, 3), root_ / "real/Game.exe");
    // A link loop costs nothing either.
    fs::create_directory_symlink(root_, root_ / "real/loop");
    EXPECT_EQ(find_main_executable(root_, {"Game"}, 4), root_ / "real/Game.exe");
}

}  // namespace
}  // namespace tandra::audio
