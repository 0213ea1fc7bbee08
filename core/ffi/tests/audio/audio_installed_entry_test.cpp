// The installed-program index through the C interface, over a home folder of the test's own
// with desktop shortcuts and a Steam library.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/c_interface_support.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using ffi_testing::take;

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string shortcut(const std::string& name, const std::string& exec,
                     const std::string& more = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + more;
}

// The environment the index reads, set for the test and put back after it.
class IndexEnvironment {
  public:
    explicit IndexEnvironment(const fs::path& home) {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (const char* value = std::getenv(names_[i])) {
                kept_[i] = value;
            }
        }
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_DATA_DIRS", (home / "none").c_str(), 1);
        unsetenv("TANDRA_APP_AUDIO_TIMING");
    }
    ~IndexEnvironment() {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (kept_[i]) {
                setenv(names_[i], kept_[i]->c_str(), 1);
            } else {
                unsetenv(names_[i]);
            }
        }
    }

  private:
    std::array<const char*, 4> names_ = {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                         "TANDRA_APP_AUDIO_TIMING"};
    std::array<std::optional<std::string>, 4> kept_;
};

// The entries of `list` named `name`, each as its compact text.
std::vector<std::string> named(const json::Value& answer, std::string_view list,
                               std::string_view name) {
    std::vector<std::string> found;
    const json::Value* entries = answer.find(list);
    if (entries == nullptr || entries->if_array() == nullptr) {
        return found;
    }
    for (const json::Value& entry : *entries->if_array()) {
        const json::Value* identity = entry.find("identity");
        const json::Value* shown = identity ? identity->find("name") : nullptr;
        if (shown && shown->if_string() && *shown->if_string() == name) {
            found.push_back(json::to_compact_text(entry));
        }
    }
    return found;
}

// The index is the process's own: this is the only test of this program that builds it, so the
// first call below scans the home folder made here.
TEST(AudioInstalledEntry, ListsTheShortcutsAndSteamGamesOfTheHomeAndKeepsTheIndex) {
    const fs::path home = fs::temp_directory_path() / ("c-installed-" + std::to_string(getpid()));
    const fs::path shortcuts = home / ".local/share/applications";
    write(shortcuts / "editor.desktop", shortcut("Editor", "/usr/bin/editor %F"));
    write(shortcuts / "spotify.desktop", shortcut("Spotify", "/usr/bin/spotify %U"));
    write(shortcuts / "helper.desktop", shortcut("Helper", "/usr/bin/helper", "NoDisplay=true\n"));
    write(shortcuts / "second-editor.desktop", shortcut("Editor", "/opt/editor/editor"));
    const fs::path steam = home / ".local/share/Steam";
    write(steam / "steamapps/appmanifest_10.acf",
          "\"AppState\"\n{\n\t\"appid\"\t\"10\"\n\t\"name\"\t\"Native Quest\"\n\t\"installdir\"\t"
          "\"NativeQuest\"\n}\n");
    const fs::path game = steam / "steamapps/common/NativeQuest/nativequest";
    write(game, "x");
    fs::permissions(game, fs::perms::owner_exec, fs::perm_options::add);

    std::string first;
    std::string later;
    std::string refreshed;
    {
        IndexEnvironment environment(home);
        first = take(core_audio_applications(0));
        // A program installed now is not seen while the index is under a minute old, asked with
        // or without a refresh.
        write(shortcuts / "newcomer.desktop", shortcut("Newcomer", "/usr/bin/newcomer"));
        later = take(core_audio_applications(0));
        refreshed = take(core_audio_applications(1));
    }
    fs::remove_all(home);

    ASSERT_TRUE(first.starts_with("{\"installed\":[")) << first;
    std::expected<json::Value, json::ReadError> answer = json::parse_json_value(first);
    ASSERT_TRUE(answer.has_value()) << first;
    ASSERT_NE(answer->find("suggested"), nullptr);

    // Two shortcuts of one program name and file name are one entry, named by its bare file name
    // so that it matches the program in either folder.
    EXPECT_EQ(named(*answer, "installed", "Editor"),
              std::vector<std::string>{
                  R"({"executable_name":"editor","game":false,"has_audio":false,"icon":"editor",)"
                  R"("identity":{"bundle_id":null,"executable":"editor","name":"Editor"},)"
                  R"("producing_audio":false,"running":false,"windowed":false})"});
    EXPECT_EQ(
        named(*answer, "installed", "Native Quest"),
        std::vector<std::string>{
            R"({"executable_name":"nativequest","game":true,"has_audio":false,"icon":")" +
            game.string() + R"(","identity":{"bundle_id":null,"executable":")" + game.string() +
            R"(","name":"Native Quest"},"producing_audio":false,"running":false,)"
            R"("windowed":false})"});
    // A well-known sound program is suggested first, not listed with the rest.
    EXPECT_EQ(named(*answer, "suggested", "Spotify").size(), 1u);
    EXPECT_TRUE(named(*answer, "installed", "Spotify").empty());
    EXPECT_TRUE(named(*answer, "installed", "Helper").empty());

    // Sorted by name.
    EXPECT_LT(first.find("\"name\":\"Editor\""), first.find("\"name\":\"Native Quest\""));

    EXPECT_EQ(later, first);
    EXPECT_EQ(refreshed, first);
}

}  // namespace
}  // namespace tandra
