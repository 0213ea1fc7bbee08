#include "audio/application/launcher/shortcut_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "audio/application/launcher/bounded_file.h"

namespace tandra::audio {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ShortcutLookupTest : public testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/tandra-shortcuts-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = folder;
        home_ = root_ / "home";
        fs::create_directories(home_ / ".local/share/applications");
        environment_.home = home_.string();
        environment_.xdg_data_dirs = "";  // no system folders but the fixed ones
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    fs::path root_;
    fs::path home_;
    ShortcutEnvironment environment_;
};

TEST_F(ShortcutLookupTest, TheFoldersFollowTheDesktopsConventionsOnce) {
    ShortcutEnvironment environment;
    environment.home = "/home/u";
    const std::vector<fs::path> want = {
        "/home/u/.local/share/applications",
        "/home/u/Desktop",
        "/home/u/.local/share/flatpak/exports/share/applications",
        "/var/lib/flatpak/exports/share/applications",
        "/usr/local/share/applications",
        "/usr/share/applications",
        "/run/host/usr/share/applications",
    };
    EXPECT_EQ(application_folders(environment), want);
    environment.xdg_data_dirs = "relative:/opt/share//:";
    environment.xdg_data_home = "/data";
    const std::vector<fs::path> set = application_folders(environment);
    EXPECT_EQ(set.front(), fs::path("/data/applications"));
    EXPECT_EQ(
        std::count_if(set.begin(), set.end(),
                      [](const fs::path& p) { return same_path(p, "/opt/share/applications"); }),
        1);
    EXPECT_TRUE(same_path("/a//b/./c/", "/a/b/c"));
    EXPECT_FALSE(same_path("/a/b/../c", "/a/c"));
}

TEST_F(ShortcutLookupTest, TheDesktopFolderComesFromTheUserDirsFile) {
    write(home_ / ".config/user-dirs.dirs",
          "XDG_DESKTOP_DIR=\"relative\"\r\n  XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(desktop_folder(environment_), home_ / "Schreibtisch");
    // A configuration folder inside a sandbox's own home is not the user's.
    environment_.xdg_config_home = (home_ / ".var/app/some.app/config").string();
    EXPECT_EQ(desktop_folder(environment_), home_ / "Schreibtisch");
    fs::remove(home_ / ".config/user-dirs.dirs");
    EXPECT_EQ(desktop_folder(environment_), home_ / "Desktop");
}

TEST_F(ShortcutLookupTest, AShortcutIsReadOnceAndAgainOnlyWhenItChanged) {
    const fs::path file = home_ / ".local/share/applications/game.desktop";
    write(file, "[Desktop Entry]\nName=Game\nExec=game\n");
    ShortcutCache cache;
    const auto start = ShortcutCache::Clock::now();
    auto first = cache.target("game.desktop", environment_, start);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->executable, "game");
    cache.target("game.desktop", environment_, start + 1s);
    cache.target("game.desktop", environment_, start + 6s);  // due, but unchanged
    EXPECT_EQ(cache.reads(), 1u);
    write(file, "[Desktop Entry]\nName=Game\nExec=game2\n");
    fs::last_write_time(file, fs::last_write_time(file) + 10s);
    EXPECT_EQ(cache.target("game.desktop", environment_, start + 7s)->executable, "game");
    EXPECT_EQ(cache.target("game.desktop", environment_, start + 12s)->executable, "game2");
    EXPECT_EQ(cache.reads(), 2u);
    // A deleted absolute path is still found by its name in the folders.
    EXPECT_TRUE(cache.target((root_ / "gone/game.desktop").string(), environment_, start));
    // A bare name without the ending is not a file name.
    EXPECT_FALSE(cache.target("game", environment_, start));
}

TEST_F(ShortcutLookupTest, ShortcutFilesAreReadOnlyWhenRegularAndSmall) {
    const fs::path folder = home_ / ".local/share/applications";
    write(folder / "big.desktop",
          "[Desktop Entry]\nName=Big\nExec=big\n" + std::string(max_shortcut_bytes, '#'));
    ASSERT_EQ(mkfifo((folder / "pipe.desktop").c_str(), 0600), 0);
    write(folder / "latin1.desktop", "[Desktop Entry]\nName=Caf\xe9\nExec=x\n");
    ShortcutCache cache;
    const auto now = ShortcutCache::Clock::now();
    for (const char* name : {"big.desktop", "pipe.desktop", "latin1.desktop"}) {
        EXPECT_FALSE(cache.target(name, environment_, now)) << name;
    }
    EXPECT_FALSE(read_bounded_file("/dev/zero", 16));
    EXPECT_FALSE(read_bounded_file(root_.string(), 16));
    write(root_ / "small", "12345");
    EXPECT_EQ(read_bounded_file((root_ / "small").string(), 5), "12345");
    EXPECT_FALSE(read_bounded_file((root_ / "small").string(), 4));
}

TEST(ShortcutWarnings, AreSaidOncePerShortcutText) {
    EXPECT_TRUE(warn_unreadable_shortcut("a-warned-shortcut"));
    EXPECT_FALSE(warn_unreadable_shortcut("a-warned-shortcut"));
    EXPECT_TRUE(warn_unreadable_shortcut(" a-warned-shortcut "));
}

}  // namespace
}  // namespace tandra::audio
