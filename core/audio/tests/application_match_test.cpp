#include "audio/application/application_match.h"

#include <gtest/gtest.h>

#include "audio/application/name_key.h"

namespace tandra::audio {
namespace {

TEST(ApplicationMatch, WineLoadersAreKnownByTheirLastComponent) {
    struct Case {
        const char* path;
        bool loader;
    };
    for (const Case& c :
         {Case{"/usr/bin/wine64-preloader", true}, Case{"C:\\bin\\WineServer", true},
          Case{"wine", true}, Case{"/opt/wine.exe", false},
          Case{"/usr/bin/wine64-preloader/", false}, Case{"", false}}) {
        EXPECT_EQ(is_wine_loader(c.path), c.loader) << c.path;
    }
}

TEST(ApplicationMatch, SteamIdsNeedThePrefixAndPlainCharacters) {
    struct Case {
        const char* text;
        bool steam;
    };
    for (const Case& c :
         {Case{"STEAM_APP_440", true}, Case{"  steam_app_a-b_1 ", true}, Case{"steam_app_", false},
          Case{"steam_app_4 40", false}, Case{"steam_app_é", false}, Case{"xsteam_app_1", false}}) {
        EXPECT_EQ(is_steam_app_id(c.text), c.steam) << c.text;
    }
}

TEST(ApplicationMatch, StemsDropExeOnlyFromLongerNames) {
    EXPECT_EQ(path_file_name("C:\\Games/x\\game.exe"), "game.exe");
    EXPECT_EQ(path_file_name("plain"), "plain");
    EXPECT_EQ(executable_stem("/opt/GAME.EXE"), "GAME");
    EXPECT_EQ(executable_stem("/opt/.exe"), ".exe");
    EXPECT_EQ(executable_stem("a.exe"), "a");
}

TEST(ApplicationMatch, NameKeysKeepLettersAndDigitsLowered) {
    struct Case {
        const char* text;
        const char* key;
    };
    for (const Case& c : {Case{"Media Player", "mediaplayer"}, Case{"media-player", "mediaplayer"},
                          Case{"MEDIA_PLAYER", "mediaplayer"}, Case{"Ünïcode 2", "ünïcode2"},
                          Case{"\u0130x", "i\u0307x"}, Case{"\u00bd\u2160", "\u00bd\u2170"},
                          Case{"ΟΔΟΣ", "οδοσ"}, Case{" -.! ", ""}, Case{"\xff", ""}}) {
        EXPECT_EQ(name_key(c.text), c.key) << c.text;
    }
}

ProcessEntry process(std::string path, std::string name = "proc") {
    ProcessEntry entry;
    entry.path = std::move(path);
    entry.name = std::move(name);
    entry.key = 1;
    return entry;
}

TEST(ApplicationMatch, IdentitiesMatchProcesses) {
    struct Case {
        ApplicationIdentity identity;
        ProcessEntry process;
        bool match;
    };
    const Case cases[] = {
        {{"GAME.EXE", {}, "Game"}, process("/opt/game/game.exe"), true},
        {{"game", {}, "Game"}, process("/opt/game/game"), true},
        {{"game", {}, "Game"}, process("/opt/game/Game"), false},
        {{"game", {}, "Game"}, process("C:\\Games\\GAME"), true},
        {{"game", {}, "   "}, process("/opt/game/game"), false},
        {{"", {}, "Game"}, process("/opt/game/game"), false},
        // A full path goes to the general comparison: byte for byte on a Unix path.
        {{"/opt/game/game", {}, "Game"}, process("/opt/game/game"), true},
        {{"/opt/game/Game", {}, "Game"}, process("/opt/game/game"), false},
        {{"C:\\Games\\Game.exe", {}, "Game"}, process("c:/games/game.exe"), true},
        {{"C:\\Spiele\\ÄRGER.exe", {}, "Ärger"}, process("c:/spiele/ärger.exe"), true},
        {{"C:\\Spiele\\Ärger.exe", {}, "Ärger"}, process("c:/spiele/arger.exe"), false},
        // Under Wine the names decide.
        {{"/usr/bin/wine64", {}, "Half Life"}, process("/usr/bin/wine", "half-life"), true},
        {{"hl.exe", {}, "Half Life"}, process("/usr/bin/wine64-preloader", "HL.exe"), true},
        {{"hl", {}, "Half Life"}, process("/usr/bin/wine64-preloader", "hl"), false},
        {{"/usr/bin/wine", {}, "!!"}, process("/usr/bin/wine", "!!"), false},
        // A bundle id must be matched by the process's own.
        {{"", std::string("org.app"), "App"},
         [] {
             ProcessEntry e = process("/x/app");
             e.bundle_id = "org.app";
             return e;
         }(),
         true},
        {{"/x/app", std::string("org.app"), "App"}, process("/x/app"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(identity_matches_process(c.identity, c.process), c.match)
            << c.identity.executable << " / " << c.process.path;
    }
}

TEST(ApplicationMatch, AnEmptyExecutableNeverMatches) {
    EXPECT_FALSE(identities_match({"", "A", std::nullopt}, {"", "A", std::nullopt}));
}

TEST(ApplicationMatch, NamesByKeyAndLowerCasedPathParts) {
    EXPECT_FALSE(names_match("", ""));
    EXPECT_FALSE(names_match("!!", "??"));
    EXPECT_FALSE(names_match("Discord", "discord.exe"));
    EXPECT_TRUE(names_match("OBS-64", "obs 64"));
    EXPECT_EQ(lowercase_path_components(R"(C:\\Games//ÄRGER\)"),
              (std::vector<std::string>{"c:", "games", "ärger"}));
}

}  // namespace
}  // namespace tandra::audio
