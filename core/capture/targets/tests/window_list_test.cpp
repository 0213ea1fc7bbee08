#include "capture/targets/window_list.h"

#include <gtest/gtest.h>

#include "capture/targets/window_games.h"
#include "capture/targets/window_match.h"
#include "capture/targets/window_spec.h"
#include "json/write.h"

namespace tandra::capture {
namespace {

TEST(WindowGames, Recognised) {
    const std::vector<std::string> known = {"mygame", "firefox"};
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
        {"D:/SteamLibrary/steamapps/common/x/steamwebhelper.exe", "", std::nullopt},
        {"/usr/bin/mygame/", "", std::nullopt},                 // no program named
        {"/usr/lib/firefox/firefox", "firefox", std::nullopt},  // known, but a browser
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recognise_game(c.path, c.exe, known), c.reason) << c.path;
    }
    EXPECT_EQ(executable_stem("C:\\Games\\Foo.Exe"), "foo");
    EXPECT_EQ(executable_stem("C:\\Games\\FOO.exe"), "foo");
    EXPECT_EQ(executable_stem("C:\\Games\\"), "");
    EXPECT_EQ(executable_stem(".exe"), "");
    EXPECT_EQ(executable_stem("a.exe.exe"), "a.exe");
    EXPECT_EQ(executable_stem("/opt/\xc3\x89" "DITEUR"), "\xc3\xa9" "diteur");  // full lower case
    EXPECT_TRUE(is_known_non_game("C:\\Program Files\\Mozilla\\FireFox.EXE"));
    EXPECT_FALSE(is_known_non_game(""));
    EXPECT_FALSE(is_known_non_game("mygame"));
    EXPECT_TRUE(is_generic_host("/usr/bin/python"));
    EXPECT_TRUE(is_generic_host(""));
    EXPECT_FALSE(is_generic_host("hades.exe"));
    EXPECT_EQ(known_game_stems({json::Value("D:/a/Game.exe"), json::Value(3), json::Value("b")}),
              (std::vector<std::string>{"game", "b"}));
}

TEST(WindowMatch, ScoresByPriority) {
    struct Case {
        WindowSpec saved;
        WindowRecord window;
        uint32_t score;
    };
    const auto win = [](std::string title, std::string klass, std::string exe) {
        return WindowRecord{std::move(title), std::move(klass), std::move(exe), 1, "", {}};
    };
    const WindowSpec by_class{"Doc 1", "Editor", "editor", 0};
    WindowSpec game{"Level 1", "GameWnd", "mygame.exe", 0, true};
    const Case cases[] = {
        {by_class, win("Doc 1", "Editor", "editor"), 0},
        {by_class, win("doc 1", "EDITOR", "Editor"), 0},  // upper-case forms compared
        {by_class, win("Doc 2", "Editor", "editor"), 1},
        {by_class, win("Doc 1", "Editor", "other"), 4096},
        {by_class, win("Doc 2", "Editor", "other"), 4097},
        {by_class, win("Doc 1", "Viewer", "editor"), 8192},
        {by_class, win("Doc 2", "Viewer", "editor"), no_window_match},
        {{"Stra\xc3\x9f"
          "e",
          "K", "k", 0},
         win("STRASSE", "K", "k"),
         0},  // full upper case
        // A game by its executable alone, never through a host or a non-game program.
        {game, win("Menu", "Other", "mygame.exe"), 16384},
        {{"Level", "GameWnd", "java", 0, true}, win("Menu", "Other", "java"), no_window_match},
        {{"Level", "GameWnd", "  ", 0, true}, win("Menu", "Other", "  "), no_window_match},
        {game, win("Level 1", "GameWnd", "firefox"), no_window_match},
        {{"Level 1", "GameWnd", "mygame.exe", 0}, win("Level 1", "GameWnd", "firefox"), 4096},
        // Shared classes: only the same title.
        {{"Page", "Chrome_WidgetWin_1", "chrome.exe", 0}, win("Page", "X", "y"), 0},
        {{"Page", "Chrome_WidgetWin_1", "chrome.exe", 0},
         win("Other", "Chrome_WidgetWin_1", "chrome.exe"),
         no_window_match},
        {{"Page", "Chrome_WidgetWin_1", "chrome.exe", 2}, win("Other", "X", "chrome.exe"), 1},
        {{"Calc", "Windows.UI.Core.CoreWindow", "calc", 1}, win("Calc", "Q", "q"), 0},
        {{"Calc", "Windows.UI.Core.CoreWindow", "calc", 2}, win("Calc", "Q", "q"), no_window_match},
        {{"Calc", "windows.ui.core.corewindow", "calc", 1},
         win("Calc2", "Q", "q"),
         no_window_match},
        // By the title, by the executable.
        {{"Notes", "A", "a", 1}, win("NOTES", "B", "b"), 0},
        {{"Notes", "A", "a", 1}, win("Notes 2", "A", "a"), no_window_match},
        {{"Notes", "A", "a", 2}, win("Other", "B", "A"), 1},
        {{"Notes", "A", "a", 2}, win("Notes", "A", "b"), no_window_match},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window_match_score(c.saved, c.window), c.score)
            << c.saved.title << " / " << c.saved.class_name << " mode " << int(c.saved.match_mode)
            << " against " << c.window.title << " / " << c.window.class_name;
    }
}

TEST(WindowMatch, TheEarliestOfTheBestAndAPerfectFitEndsTheSearch) {
    const std::vector<WindowRecord> windows = {
        {"Doc 2", "editor", "editor", 1, "", std::nullopt},
        {"Doc 3", "editor", "editor", 2, "", std::nullopt},
        {"Doc 1", "editor", "editor", 3, "", std::nullopt},
        {"Doc 1", "editor", "editor", 4, "", std::nullopt},
    };
    auto order = [&](WindowSpec spec) -> uint64_t {
        const WindowRecord* best = best_window_match(spec, windows);
        return best ? best->order : 0;
    };
    EXPECT_EQ(order({"Doc 1", "editor", "editor", 0}), 3u);
    EXPECT_EQ(order({"Doc 9", "editor", "editor", 0}), 1u);
    EXPECT_EQ(order({"Doc 9", "editor", "editor", 1}), 0u);
    EXPECT_EQ(order({"Doc 9", "x", "nothing", 2}), 0u);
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
