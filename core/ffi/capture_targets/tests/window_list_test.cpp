#include "ffi/capture_targets/window_list.h"

#include <gtest/gtest.h>

#include "ffi/capture_targets/window_games.h"
#include "ffi/capture_targets/window_match.h"
#include "ffi/capture_targets/window_spec.h"
#include "json/write.h"

namespace tandra::capture {
namespace {

TEST(WindowGames, Recognised) {
    const std::vector<std::string> known = {"mygame"};
    struct Case {
        std::string path, exe;
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Steam\\steamapps\\common\\Hades\\Hades.exe", "Hades.exe",
         "installed from Steam"},
        {"/home/a/.local/share/Steam/steamapps/common/X/x", "x", "installed from Steam"},
        {"D:/GOG Games/Witcher/witcher3.exe", "witcher3.exe", "installed from GOG"},
        {"D:/GOG Galaxy/Games/Witcher/witcher3.exe", "", "installed from GOG"},
        {"/opt/Heroic/game/run", "run", "installed from Heroic"},
        {"", "MyGame.EXE", "a game you've captured before"},
        {"/usr/bin/mygame", "mygame", "a game you've captured before"},
        {"C:/x/steamapps/common/Steam.exe", "Steam.exe", std::nullopt},  // a launcher
        {"/usr/bin/gedit", "gedit", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recognise_game(c.path, c.exe, known), c.reason) << c.path;
    }
    EXPECT_EQ(executable_stem("C:\\Games\\Foo.Exe"), "foo");
    EXPECT_EQ(executable_stem("C:\\Games\\FOO.exe"), "foo");
    EXPECT_EQ(known_game_stems({json::Value("D:/a/Game.exe"), json::Value(3), json::Value("b")}),
              (std::vector<std::string>{"game", "b"}));
}

TEST(WindowMatch, ModesAndTies) {
    const std::vector<WindowRecord> windows = {
        {"Doc 2 - Editor", "editor", "editor", 1, "", std::nullopt},
        {"Doc 1 - Editor", "editor", "editor", 2, "", std::nullopt},
        {"Doc 1 - Editor", "viewer", "viewer", 3, "", std::nullopt},
    };
    auto order = [&](WindowSpec spec) -> uint64_t {
        const WindowRecord* best = best_window_match(spec, windows);
        return best ? best->order : 0;
    };
    EXPECT_EQ(order({"Doc 1 - Editor", "editor", "editor", 0}), 2u);  // exact
    EXPECT_EQ(order({"Doc 1 - Editor", "x", "x", 0}), 2u);            // same title: the earlier one
    EXPECT_EQ(order({"Doc 9 - Editor", "editor", "editor", 0}), 1u);
    EXPECT_EQ(order({"Doc 9", "other", "other", 0}), 0u);  // nothing in common
    EXPECT_EQ(order({"Doc 1 - Editor", "viewer", "other", 1}), 3u);
    EXPECT_EQ(order({"Doc 9 - Editor", "editor", "editor", 1}), 0u);
    EXPECT_EQ(order({"Anything", "viewer", "viewer", 2}), 3u);
    EXPECT_EQ(order({"Anything", "x", "nothing", 2}), 0u);
}

TEST(WindowList, MatchModeAndFrontGame) {
    EXPECT_EQ(window_match_mode(1, std::nullopt, std::nullopt, true), 1);
    EXPECT_EQ(window_match_mode(7, json::Value(2), std::nullopt, true), 0);
    EXPECT_EQ(window_match_mode(std::nullopt, std::nullopt, std::nullopt, true), 2);
    EXPECT_EQ(window_match_mode(std::nullopt, std::nullopt, std::nullopt, false), 0);
    EXPECT_EQ(window_match_mode(std::nullopt, std::nullopt, "game_capture", false), 2);
    EXPECT_EQ(window_match_mode(std::nullopt, std::nullopt, "window_capture", true), 0);
    EXPECT_EQ(window_match_mode(std::nullopt, json::Value(1.0), std::nullopt, true), 1);
    EXPECT_EQ(window_match_mode(std::nullopt, json::Value(1.5), std::nullopt, false), 0);

    EXPECT_TRUE(follows_front_game(true, std::string(), std::nullopt, std::nullopt));
    EXPECT_TRUE(follows_front_game(true, std::nullopt, std::nullopt, "any"));
    EXPECT_FALSE(follows_front_game(true, std::nullopt, "window", "any"));
    EXPECT_FALSE(follows_front_game(true, std::nullopt, std::nullopt, "window"));
    EXPECT_FALSE(follows_front_game(true, std::string("a:b:c"), std::nullopt, std::nullopt));
    EXPECT_FALSE(follows_front_game(false, std::nullopt, std::nullopt, std::nullopt));

    EXPECT_EQ(launched_capture_executable(std::string("Game:vkcapture:game")), "game");
    EXPECT_EQ(launched_capture_executable(std::string("Game:other:game")), std::nullopt);
}

std::vector<std::string> ids(const TargetList& list) {
    std::vector<std::string> out;
    for (const json::Value& entry : list.targets) {
        out.push_back(std::get<std::string>(entry.find("id")->data));
    }
    return out;
}

TEST(WindowList, GamesFirstCurrentAndMissing) {
    const std::vector<WindowRecord> windows = {
        {"Notes", "gedit", "gedit", 1, "/usr/bin/gedit", std::nullopt},
        {"Hades", "hades", "Hades.exe", 2, "C:/steamapps/common/Hades/Hades.exe", std::nullopt},
        {"Term", "xterm", "xterm", 3, "", std::string("told by the desktop")},
    };
    WindowListAsk ask;
    ask.saved_id = encode_window_spec("Notes", "gedit", "gedit");
    TargetList list = window_targets(windows, ask);
    EXPECT_EQ(ids(list), (std::vector<std::string>{"Hades:hades:Hades.exe", "Term:xterm:xterm",
                                                   "Notes:gedit:gedit"}));
    EXPECT_EQ(list.current, json::Value("Notes:gedit:gedit"));
    EXPECT_EQ(json::to_compact_text(list.targets[0]),
              R"({"class":"hades","current":false,"exe":"Hades.exe","game":"installed from Steam",)"
              R"("group":"games","id":"Hades:hades:Hades.exe","name":"Hades · Hades.exe",)"
              R"("title":"Hades"})");
    EXPECT_EQ(*list.targets[2].find("current"), json::Value(true));

    ask.saved_id = encode_window_spec("a:b#c", "k", "e");
    EXPECT_EQ(*ask.saved_id, "a#3Ab#22c:k:e");
    list = window_targets(windows, ask);
    ASSERT_EQ(list.targets.size(), 4u);
    EXPECT_EQ(json::to_compact_text(list.targets[3]),
              R"({"current":true,"group":"windows","id":"a#3Ab#22c:k:e","missing":true,)"
              R"j("name":"a:b#c (not open)"})j");
    EXPECT_EQ(list.current, json::Value("a#3Ab#22c:k:e"));
}

TEST(WindowList, GameCaptureFollowingTheFront) {
    const std::vector<WindowRecord> windows = {{"Notes", "gedit", "gedit", 1, "", std::nullopt}};
    WindowListAsk ask;
    ask.game_capture = true;
    ask.follows_front = true;
    ask.saved_id = "Notes:gedit:gedit";  // not looked for while the front game is followed
    TargetList list = window_targets(windows, ask);
    EXPECT_EQ(list.current, json::Value("@front"));
    EXPECT_EQ(ids(list), (std::vector<std::string>{"@front", "Notes:gedit:gedit"}));
    EXPECT_EQ(
        json::to_compact_text(list.targets[0]),
        R"({"current":true,"group":"front","id":"@front","name":"Whichever game is in front"})");
    EXPECT_EQ(*list.targets[1].find("current"), json::Value(false));

    // A launched Vulkan capture is never looked for among the windows: it ends as missing.
    ask.follows_front = false;
    ask.saved_id = "Notes:vkcapture:gedit";
    ask.match_mode = 2;
    list = window_targets(windows, ask);
    EXPECT_EQ(list.current, json::Value("Notes:vkcapture:gedit"));
    EXPECT_EQ(*list.targets.back().find("missing"), json::Value(true));
}

}  // namespace
}  // namespace tandra::capture
