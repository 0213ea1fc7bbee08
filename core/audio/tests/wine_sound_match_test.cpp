// A Windows program under Wine found by its process name, by the product name Wine gives its
// sound, or as the only Proton game playing.

#include <gtest/gtest.h>

#include "audio/application/application_process_keys.h"
#include "audio/application/wine_sound_match.h"

namespace tandra::audio {
namespace {

ProcessEntry process(uint64_t key, std::string path, std::string name) {
    ProcessEntry e;
    e.key = key;
    e.pid = static_cast<uint32_t>(key);
    e.path = std::move(path);
    e.name = std::move(name);
    return e;
}

constexpr const char* loader = "/usr/bin/wine64-preloader";

TEST(WineSoundMatch, WhenTheStageApplies) {
    EXPECT_TRUE(wine_stage_applies({" Game.EXE ", std::nullopt, "Game"}));
    EXPECT_FALSE(wine_stage_applies({"game.exe", std::string("org.game"), "Game"}));
    EXPECT_FALSE(wine_stage_applies({"C:\\Games\\game.exe", std::nullopt, "Game"}));
    EXPECT_FALSE(wine_stage_applies({"game", std::nullopt, "Game"}));
}

TEST(WineSoundMatch, ByNameThenByProductName) {
    const std::vector<ProcessEntry> processes = {
        process(1, loader, "game.exe"),
        process(2, loader, "Star Hunt"),
        process(3, "/usr/bin/other", "game.exe"),  // not under Wine
        process(4, "/opt/tandra/tandra", "Star Hunt"),
    };
    const ApplicationIdentity game{"Game.exe", std::nullopt, "Game"};
    // The name hit wins, whatever the sounds say.
    EXPECT_EQ(wine_stage_keys(game, processes, {{"game.exe", "Star Hunt"}}),
              (WineMatch{{1}, std::nullopt}));

    const ApplicationIdentity hunt{"hunt.exe", std::nullopt, "Star Hunt"};
    EXPECT_EQ(wine_stage_keys(hunt, processes, {}), WineMatch{});  // no sound names it
    EXPECT_EQ(wine_stage_keys(hunt, processes, {{" HUNT.exe ", "  star hunt "}}),
              (WineMatch{{2},
                         "audio: hunt.exe is heard by its ProductName \"star hunt\" (Wine names "
                         "its sound that)"}));
}

TEST(WineSoundMatch, TheOnlyProtonGamePlaying) {
    const std::vector<ProcessEntry> one = {process(1, loader, "Hades"), process(2, loader, "Hades"),
                                           process(3, loader, "Steam Helper")};
    const std::vector<SoundNamePair> sounds = {{"hades.exe", ""}, {"helper.exe", "Steam Helper"}};
    // Its own sound carries no product name: the one game no other sound claims.
    const WineMatch alone =
        wine_stage_keys({"hg.exe", std::nullopt, "Hades"},
                        {process(1, loader, "Hades"), process(3, loader, "Steam Helper")},
                        {{"hg.exe", ""}, {"helper.exe", "Steam Helper"}});
    EXPECT_EQ(alone.keys, (std::vector<uint64_t>{1}));
    ASSERT_TRUE(alone.line);
    EXPECT_EQ(*alone.line,
              "audio: hg.exe is heard as \"Hades\", matched by being the only Proton game playing "
              "(its layer didn't say its ProductName)");
    // From the Steam matcher every sound counts: the game's own would claim it.
    EXPECT_EQ(match_only_proton_game("steam_app_42", one, sounds, std::nullopt, "r"), WineMatch{});
    const WineMatch both = match_only_proton_game("steam_app_42", one, {sounds[1]}, std::nullopt,
                                                  "its windows' process isn't one its sound names");
    EXPECT_EQ(both.keys, (std::vector<uint64_t>{1, 2}));
    ASSERT_TRUE(both.line);
    EXPECT_EQ(*both.line,
              "audio: steam_app_42 is heard as \"Hades\", matched by being the only Proton game "
              "playing (its windows' process isn't one its sound names)");

    // Two different games unclaimed, or a bare ".exe" name: nothing.
    EXPECT_EQ(match_only_proton_game("g", {process(1, loader, "Hades"), process(2, loader, "Doom")},
                                     {}, std::nullopt, "r"),
              WineMatch{});
    EXPECT_EQ(match_only_proton_game("g", {process(1, loader, "doom.exe")}, {}, std::nullopt, "r"),
              WineMatch{});
    EXPECT_EQ(match_only_proton_game("g", {}, {}, std::nullopt, "r"), WineMatch{});
}

TEST(WineSoundMatch, AChoiceFindsItsWineProgramByItsSoundsName) {
    const std::vector<ProcessEntry> processes = {process(2, loader, "Star Hunt"),
                                                 process(5, "/usr/bin/mpv", "mpv")};
    int asked = 0;
    const SoundNameSource sounds = [&] {
        ++asked;
        return std::vector<SoundNamePair>{{"hunt.exe", "Star Hunt"}};
    };
    ApplicationRule only;
    only.applications = {{"hunt.exe", std::nullopt, "Star Hunt"},
                         {"other.exe", std::nullopt, "Other"}};
    EXPECT_TRUE(rule_matching_keys(only, processes).empty());  // without the sounds' names
    EXPECT_EQ(rule_matching_keys(only, processes, sounds), (std::vector<uint64_t>{2}));
    EXPECT_EQ(asked, 1);  // once, however many programs look

    ApplicationRule except = only;
    except.mode = RuleMode::Except;
    EXPECT_EQ(rule_matching_keys(except, processes, sounds), (std::vector<uint64_t>{5}));

    // A program a process names is never looked for by sound.
    ApplicationRule named;
    named.applications = {{"game.exe", std::nullopt, "Game"}};
    std::vector<ProcessEntry> with_game = processes;
    with_game.push_back(process(6, loader, "game.exe"));
    asked = 0;
    EXPECT_EQ(rule_matching_keys(named, with_game, sounds), (std::vector<uint64_t>{6}));
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace tandra::audio
