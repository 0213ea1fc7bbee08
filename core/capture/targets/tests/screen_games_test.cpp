#include "capture/targets/screen_games.h"

#include <gtest/gtest.h>

#include <vector>

#include "json/write.h"

namespace tandra::capture {
namespace {

WindowRecord window(std::string title, std::string exe, std::string path) {
    WindowRecord record;
    record.title = std::move(title);
    record.exe = std::move(exe);
    record.path = std::move(path);
    return record;
}

// Only the windows taken for a game are listed, none of them hooked: this desktop's game capture
// reads their pictures from the X server; the filter looks at the executable and the title.
TEST(ScreenGames, TheGameWindowsAloneNoneHookedAndTheFilterReadsExecutableAndTitle) {
    const std::vector<WindowRecord> windows = {
        window("Report - Writer", "writer", "/usr/bin/writer"),
        window("Hades", "Hades", "/home/a/.local/share/Steam/steamapps/common/Hades/Hades"),
        window("Level 2", "witcher3.exe", "D:/GOG Games/Witcher/witcher3.exe"),
        window("Steam", "steam", "/home/a/.local/share/Steam/steamapps/common/steam")};
    const std::string hades =
        R"({"exe":"Hades","game":"installed from Steam","hooked":false,"title":"Hades"})";
    const std::string witcher =
        R"({"exe":"witcher3.exe","game":"installed from GOG","hooked":false,"title":"Level 2"})";
    struct Case {
        std::string_view filter;
        std::string listed;
    };
    const Case cases[] = {
        {"", "[" + hades + "," + witcher + "]"},
        {"hADes", "[" + hades + "]"},
        {"level", "[" + witcher + "]"},
        {"writer", "[]"},  // not a game
        {"steam", "[]"},   // a launcher, never a game
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json::to_compact_text(json::Value(screen_game_entries(windows, c.filter))), c.listed)
            << c.filter;
    }
    EXPECT_EQ(json::to_compact_text(json::Value(screen_game_entries({}, ""))), "[]");
}

}  // namespace
}  // namespace tandra::capture
