// A Steam game chosen by its window class, heard through the processes that own its windows, or
// as the only Proton game playing when its windows name no process.

#include <gtest/gtest.h>

#include "audio/application/application_process_keys.h"
#include "audio/application/steam_game_match.h"

namespace tandra::audio {
namespace {

constexpr const char* loader = "/usr/bin/wine64-preloader";

ProcessEntry process(uint32_t pid, uint32_t parent, std::string path, std::string name) {
    ProcessEntry e;
    e.key = (uint64_t{7} << 32) | pid;
    e.pid = pid;
    e.parent_pid = parent;
    e.path = std::move(path);
    e.name = std::move(name);
    return e;
}

uint64_t key_of(uint32_t pid) {
    return (uint64_t{7} << 32) | pid;
}

// A Proton game: the launcher (100) starts the game's loader (200), which starts a helper
// (300); another Proton game (400) and a native player (500) play too.
const std::vector<ProcessEntry> processes = {
    process(100, 1, loader, "steam.exe"),   process(200, 100, loader, "Star Hunt"),
    process(300, 200, loader, "Star Hunt"), process(400, 1, loader, "Other Game"),
    process(500, 1, "/usr/bin/mpv", "mpv"),
};

TEST(SteamGameMatch, AGameIsHeardThroughTheProcessThatOwnsItsWindowsAndItsChildren) {
    struct Case {
        const char* what;
        std::vector<WindowRecord> windows;
        std::vector<SoundNamePair> sounds;
        std::vector<uint64_t> keys;
        std::optional<std::string> line;
    };
    const std::string owned = "audio: steam_app_10 is heard by its windows' process (Star Hunt)";
    const Case cases[] = {
        {"the class on its second text",
         {{"Star Hunt", 200, "steam_app_10", "steam_app_10"}},
         {},
         {key_of(200), key_of(300)},
         owned},
        {"the class on its third text, in capitals and padded",
         {{"Star Hunt", 200, "", "  STEAM_APP_10 "}},
         {},
         {key_of(200), key_of(300)},
         owned},
        {"a window of another game's class names nothing",
         {{"Other", 400, "steam_app_20", "steam_app_20"}},
         {{"other.exe", "Other Game"}},
         {},
         std::nullopt},
        {"a window whose process is not a program under Wine",
         {{"Player", 500, "steam_app_10", "steam_app_10"}},
         {},
         {},
         std::nullopt},
        // Without its windows' process: the only Proton game no other sound claims.
        {"a window without a process",
         {{"Star Hunt Window", 0, "steam_app_10", "steam_app_10"}},
         {{"steam.exe", "steam.exe"}, {"other.exe", "Other Game"}},
         {key_of(200), key_of(300)},
         "audio: Star Hunt Window is heard as \"Star Hunt\", matched by being the only Proton game "
         "playing (its windows' process isn't one its sound names)"},
        {"no window at all, the class as the game's text",
         {},
         {{"steam.exe", "steam.exe"}, {"other.exe", "Other Game"}},
         {key_of(200), key_of(300)},
         "audio: steam_app_10 is heard as \"Star Hunt\", matched by being the only Proton game "
         "playing (its windows' process isn't one its sound names)"},
        {"two unclaimed Proton games: neither", {}, {{"steam.exe", "steam.exe"}}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const WineMatch match = steam_game_keys(" steam_app_10", c.windows, processes, c.sounds);
        EXPECT_EQ(match.keys, c.keys) << c.what;
        EXPECT_EQ(match.line, c.line) << c.what;
    }
}

TEST(SteamGameMatch, AChoiceOfASteamClassFindsTheGameThroughTheWindows) {
    int listed = 0;
    const WindowListProvider windows = [&] {
        ++listed;
        return std::vector<WindowRecord>{{"Star Hunt", 200, "steam_app_10", "steam_app_10"}};
    };
    ApplicationRule only;
    only.applications = {{"steam_app_10", std::nullopt, "Star Hunt"},
                         {"steam_app_30", std::nullopt, "Missing"}};
    EXPECT_TRUE(rule_matching_keys(only, processes).empty());  // without the windows
    EXPECT_EQ(rule_matching_keys(only, processes, {}, windows),
              (std::vector<uint64_t>{key_of(200), key_of(300)}));
    EXPECT_EQ(listed, 1);  // once, however many games look

    ApplicationRule except = only;
    except.mode = RuleMode::Except;
    EXPECT_EQ(rule_matching_keys(except, processes, {}, windows),
              (std::vector<uint64_t>{key_of(100), key_of(400), key_of(500)}));

    // A bundle id makes it a packaged program, never a Steam game found by its windows.
    ApplicationRule packaged;
    packaged.applications = {{"steam_app_10", std::string("org.hunt"), "Star Hunt"}};
    listed = 0;
    EXPECT_TRUE(rule_matching_keys(packaged, processes, {}, windows).empty());
    EXPECT_EQ(listed, 0);
}

}  // namespace
}  // namespace tandra::audio
