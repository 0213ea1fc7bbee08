#include "audio/application/launcher/shortcut_target.h"

#include <gtest/gtest.h>

#include "audio/application/launcher/program_names.h"

namespace tandra::audio {
namespace {

std::optional<ShortcutTarget> with_exec(const std::string& exec, const std::string& more = "") {
    return parse_shortcut("[Desktop Entry]\nName=N\nExec=" + exec + "\n" + more);
}

TEST(ShortcutTarget, ShortcutsNameTheirProgramThroughLaunchersAndWrappers) {
    using O = std::optional<std::string>;
    struct Case {
        std::string exec;
        std::string more;
        O window_class;
        O executable;
        O flatpak_id;
        bool game;
    };
    const Case cases[] = {
        {"firefox %u", "", {}, "firefox", {}, false},
        {"env MOZ_ENABLE_WAYLAND=1 /usr/bin/firefox", "", {}, "firefox", {}, false},
        {"/opt/tool=x/bin/app", "", {}, "app", {}, false},
        {"steam steam://rungameid/570", "", "steam_app_570", {}, {}, true},
        {"steam steam://run/", "", {}, {}, {}, true},
        {"env GAMEID=umu-730 umu-run game.exe", "", "steam_app_730", "game.exe", {}, true},
        {"env GAMEID=umu-123 x steam://rungameid/456", "", "steam_app_123", {}, {}, true},
        {"steam steam://rungameid/570", "StartupWMClass= Dota \n", "Dota", {}, {}, true},
        {"flatpak run --branch=stable org.example.App", "", {}, {}, "org.example.App", false},
        {"flatpak", "X-Flatpak=org.other.App\n", {}, {}, "org.other.App", false},
        {"flatpak run", "", {}, {}, {}, false},
        {"", "X-Flatpak=org.example.App\n", {}, {}, "org.example.App", false},
        {"faugus-run --game 123456789",
         "",
         "steam_app_faugus"
         "cbf43926",
         {},
         {},
         true},
        {"faugus-run --game", "", {}, {}, {}, true},
        {"faugus-run --game -x", "", {}, {}, {}, true},
        {"python3 -m faugus.launcher", "", {}, {}, {}, true},
        {"wine Setup.EXE", "", {}, "Setup.EXE", {}, true},
        {"run .exe", "", {}, "run", {}, false},
        {"run a=b.exe", "", {}, "run", {}, false},
        {"lutris:rungame/x", "", {}, {}, {}, true},
        {R"(sh -c "/usr/bin/tool --flag")", "", {}, "tool --flag", {}, false},
    };
    for (const Case& c : cases) {
        std::optional<ShortcutTarget> target = with_exec(c.exec, c.more);
        ASSERT_TRUE(target) << c.exec;
        EXPECT_EQ(target->window_class, c.window_class) << c.exec;
        EXPECT_EQ(target->executable, c.executable) << c.exec;
        EXPECT_EQ(target->flatpak_id, c.flatpak_id) << c.exec;
        EXPECT_EQ(target->game, c.game) << c.exec;
        EXPECT_EQ(target->name, "N");
    }
}

TEST(ShortcutTarget, AShortcutWithoutExecOrNameIsNothing) {
    EXPECT_FALSE(parse_shortcut("[Desktop Entry]\nType=Application\n"));
    EXPECT_FALSE(parse_shortcut("[Desktop Entry]\nName=  \nExec=\n"));
    EXPECT_EQ(parse_shortcut("[Desktop Entry]\nName= Only \n"),
              (ShortcutTarget{"Only", {}, {}, {}, false}));
}

TEST(ProgramNames, ShortcutTextsNameTheirProgram) {
    struct Case {
        const char* text;
        const char* program;
        bool desktop_id;
    };
    const Case cases[] = {
        {"/usr/share/applications/firefox.desktop", "firefox", true},
        {"  FIREFOX.DESKTOP  ", "FIREFOX", true},
        {"io.github.Faugus.faugus-launcher.Hades.desktop", "Hades", true},
        {"io.github.Faugus.faugus-launcher..desktop", "", true},
        {"   ", "", false},
        {".desktop", ".desktop", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortcut_program_name(c.text), c.program) << c.text;
        EXPECT_EQ(is_desktop_id(c.text), c.desktop_id) << c.text;
    }
}

TEST(ProgramNames, TwoTextsNameTheSameProgramByTheirApplicationKeys) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"C:\\Games\\Game.EXE", "game", true},
        {"/usr/bin/Firefox", "firefox.exe", true},
        {"Discord", "discord.EXE", true},
        {"Discord.exe.bak", "discord", false},
        {"", "", false},
        {"C:\\Games\\", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(same_program(c.a, c.b), c.same) << c.a << " / " << c.b;
    }
}

}  // namespace
}  // namespace tandra::audio
