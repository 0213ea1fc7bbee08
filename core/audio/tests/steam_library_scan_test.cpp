#include "audio/application/installed/steam_library_scan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tandra::audio {
namespace {

namespace fs = std::filesystem;

class SteamTree : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = fs::temp_directory_path() / ("steam-scan-" + std::to_string(getpid()));
        fs::create_directories(home_);
    }
    void TearDown() override { fs::remove_all(home_); }
    void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    void manifest(const fs::path& library, const std::string& id, const std::string& name,
                  const std::string& folder) {
        write(library / "steamapps" / ("appmanifest_" + id + ".acf"),
              "\"AppState\"\n{\n\t\"appid\"\t\"" + id + "\"\n\t\"name\"\t\"" + name +
                  "\"\n\t\"installdir\"\t\"" + folder + "\"\n}\n");
    }
    void game_file(const fs::path& library, const std::string& relative, bool runnable) {
        const fs::path path = library / "steamapps" / "common" / relative;
        write(path, "x");
        if (runnable) {
            fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
        }
    }
    fs::path home_;
};

TEST_F(SteamTree, EveryLibraryIsReadOnceAndSteamsOwnPackagesAreLeftOut) {
    const fs::path root = home_ / ".local/share/Steam";
    const fs::path second = home_ / "games/SteamLibrary";
    // The usual link to the root, and a list naming the root itself and a second library.
    fs::create_directories(home_ / ".steam");
    fs::create_directories(root);
    fs::create_directory_symlink(root, home_ / ".steam/steam");
    write(root / "steamapps/libraryfolders.vdf",
          "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\"" + root.string() +
              "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\"" + second.string() + "/\"\n\t}\n}\n");
    manifest(root, "10", "Native Quest", "NativeQuest");
    game_file(root, "NativeQuest/nativequest", true);
    manifest(root, "228980", "Steamworks Common Redistributables", "Steamworks Shared");
    game_file(root, "Steamworks Shared/redist.exe", false);
    manifest(root, "1493710", "Proton Experimental", "Proton - Experimental");
    game_file(root, "Proton - Experimental/proton.exe", false);
    manifest(second, "20", "Window Game", "Window Game");
    game_file(second, "Window Game/Binaries/WindowGame-Shipping.exe", false);
    manifest(second, "30", "Empty Folder", "Empty");
    fs::create_directories(second / "steamapps/common/Empty");
    manifest(second, "40", "Escape", "../../outside");
    write(second / "steamapps/appmanifest_50.acf", "\"AppState\" { \"appid\" \"50\" }");

    const std::vector<fs::path> libraries = steam_library_paths(steam_roots(home_));
    EXPECT_EQ(libraries.size(), 2u);
    const std::vector<InstalledCandidate> games = steam_game_candidates(steam_roots(home_));
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].name, "Native Quest");
    EXPECT_EQ(games[0].executable,
              (home_ / ".steam/steam/steamapps/common/NativeQuest/nativequest").string());
    EXPECT_TRUE(games[0].game);
    EXPECT_EQ(games[1].name, "Window Game");
    EXPECT_EQ(games[1].executable,
              (second / "steamapps/common/Window Game/Binaries/WindowGame-Shipping.exe").string());

    const InstalledIndex index = index_installed_candidates(games);
    ASSERT_EQ(index.installed.size(), 2u);
    EXPECT_TRUE(index.installed[0].game);
}

TEST_F(SteamTree, NoSteamGivesNothing) {
    EXPECT_TRUE(steam_game_candidates(steam_roots(home_)).empty());
}

}  // namespace
}  // namespace tandra::audio
