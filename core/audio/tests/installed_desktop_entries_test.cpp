#include "audio/application/installed/installed_desktop_entries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "audio/application/application_listing_json.h"
#include "json/write.h"

namespace tandra::audio {
namespace {

namespace fs = std::filesystem;

TEST(InstalledDesktopEntries, OnlyShownApplicationsThatNameAProgram) {
    struct Case {
        std::string_view text;
        std::optional<std::string> name;
        std::string executable;
        std::optional<std::string> bundle;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Audacity\nExec=/usr/bin/audacity %F\n",
         "Audacity", "audacity", std::nullopt},  // by file name: it matches from any folder
        {"[Desktop Entry]\nType=Application\nName=Hidden one\nExec=/usr/bin/x\nNoDisplay=true\n",
         std::nullopt, "", std::nullopt},
        {"[Desktop Entry]\nType=Application\nName=Gone\nExec=/usr/bin/y\nHidden=true\n",
         std::nullopt, "", std::nullopt},
        {"[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n", std::nullopt, "",
         std::nullopt},
        {"[Desktop Entry]\nName=No type\nExec=/usr/bin/z\n", std::nullopt, "", std::nullopt},
        {"[Desktop Entry]\nType=Application\nName=Spotify\nExec=/usr/bin/flatpak run "
         "--branch=stable --command=spotify com.spotify.Client\n",
         "Spotify", "", "com.spotify.Client"},
    };
    for (const Case& c : cases) {
        const std::optional<InstalledCandidate> candidate = desktop_entry_candidate(c.text);
        ASSERT_EQ(candidate.has_value(), c.name.has_value()) << c.text;
        if (candidate) {
            EXPECT_EQ(candidate->name, *c.name);
            if (!c.bundle) {
                EXPECT_EQ(candidate->executable, c.executable);
            }
            EXPECT_EQ(candidate->bundle_id, c.bundle) << c.text;
        }
    }
}

TEST(InstalledDesktopEntries, AShortcutInAnEarlierFolderHidesTheLaterOneOfTheSameName) {
    const fs::path root =
        fs::temp_directory_path() / ("desktop-entries-" + std::to_string(getpid()));
    auto write = [](const fs::path& path, const std::string& name, const std::string& exec) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << name
                            << "\nExec=" << exec << "\n";
    };
    write(root / "local/editor.desktop", "My Editor", "/home/u/bin/editor");
    write(root / "system/editor.desktop", "Editor", "/usr/bin/editor");
    write(root / "system/kde/tool.desktop", "Tool", "/usr/bin/tool");
    write(root / "system/player.desktop", "Player", "/usr/bin/player");
    fs::create_directories(root / "system/fifo");
    const std::vector<InstalledCandidate> found =
        desktop_entry_candidates({root / "local", root / "missing", root / "system"});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, "My Editor");
    EXPECT_EQ(found[1].name, "Tool");  // "kde-tool.desktop"
    EXPECT_EQ(found[2].name, "Player");

    const InstalledIndex index = index_installed_candidates(found);
    EXPECT_EQ(json::to_compact_text(installed_index_answer(index)).substr(0, 14),
              "{\"installed\":[");
    fs::remove_all(root);
}

}  // namespace
}  // namespace tandra::audio

namespace tandra::audio {
namespace {

// The process-wide index, scanned once here, over a home folder of the test's own.
TEST(InstalledDesktopEntries, TheProcessIndexScansTheDesktopsFoldersAndSaysHowLongItTook) {
    const fs::path home =
        fs::temp_directory_path() / ("installed-home-" + std::to_string(getpid()));
    fs::create_directories(home / "share/applications");
    std::ofstream(home / "share/applications/editor.desktop")
        << "[Desktop Entry]\nType=Application\nName=Editor\nExec=/usr/bin/editor\n";
    std::ofstream(home / "share/applications/spotify.desktop")
        << "[Desktop Entry]\nType=Application\nName=Spotify\nExec=/usr/bin/spotify\n";
    const std::array<const char*, 4> names = {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                              "TANDRA_APP_AUDIO_TIMING"};
    std::array<std::optional<std::string>, 4> kept;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (const char* value = std::getenv(names[i])) {
            kept[i] = value;
        }
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
    setenv("XDG_DATA_DIRS", (home / "none").c_str(), 1);
    setenv("TANDRA_APP_AUDIO_TIMING", "", 1);  // set, even empty, asks for the line
    ::testing::internal::CaptureStderr();
    const InstalledIndex index = list_installed_applications(true);
    const std::string said = ::testing::internal::GetCapturedStderr();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (kept[i]) {
            setenv(names[i], kept[i]->c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
    fs::remove_all(home);
    // The system's own folders (the Flatpak exports) may add more; ours are there.
    auto named = [](const std::vector<ListedApplication>& list, std::string_view name) {
        return std::any_of(list.begin(), list.end(),
                           [&](const ListedApplication& e) { return e.identity.name == name; });
    };
    EXPECT_TRUE(named(index.installed, "Editor"));
    EXPECT_TRUE(named(index.suggested, "Spotify"));
    EXPECT_TRUE(said.starts_with("app-audio: indexed installed apps in ")) << said;
    EXPECT_NE(said.find(" ms (system lists "), std::string::npos) << said;
    EXPECT_NE(said.find(" ms, libraries and folders "), std::string::npos) << said;
    const std::size_t games =
        static_cast<std::size_t>(std::count_if(index.installed.begin(), index.installed.end(),
                                               [](const ListedApplication& e) { return e.game; }));
    EXPECT_TRUE(said.ends_with(" ms): " + std::to_string(index.suggested.size()) + " suggested, " +
                               std::to_string(index.installed.size()) + " installed, " +
                               std::to_string(games) + " games\n"))
        << said;
    const std::size_t installed = index.installed.size();
    // Asked again, the kept index answers without a scan or a line.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(list_installed_applications(false).installed.size(), installed);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace tandra::audio
