#include <gtest/gtest.h>

#include "audio/application/application_process_keys.h"

namespace tandra::audio {
namespace {

TEST(ShortcutIdentity, AChosenShortcutStandsForTheProgramItLaunches) {
    const ShortcutLookup lookup = [](const std::string& shortcut) -> std::optional<ShortcutTarget> {
        if (shortcut == "mygame.desktop") {
            return ShortcutTarget{"My Game", std::nullopt, "MyGame.EXE", std::nullopt, true};
        }
        if (shortcut == "editor.desktop") {
            return ShortcutTarget{"Editor", std::nullopt, "editor-bin", std::nullopt, false};
        }
        return std::nullopt;
    };
    struct Case {
        ApplicationIdentity chosen;
        ApplicationIdentity stands_for;
    };
    const Case cases[] = {
        {{"mygame.desktop", std::nullopt, "x"}, {"MyGame", std::nullopt, "My Game"}},
        {{" editor.desktop ", std::nullopt, "x"}, {"editor-bin", std::nullopt, "Editor"}},
        {{"/usr/share/applications/gone-tool.desktop", std::nullopt, "x"},
         {"gone-tool", std::nullopt, "gone-tool"}},
        {{"mygame.desktop", std::string("com.example.Game"), "x"},
         {"mygame.desktop", std::string("com.example.Game"), "x"}},
        {{"firefox", std::nullopt, "Firefox"}, {"firefox", std::nullopt, "Firefox"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolve_shortcut_identity(c.chosen, lookup), c.stands_for) << c.chosen.executable;
    }
}

TEST(ShortcutIdentity, AShortcutThatCannotBeReadMatchesTheProgramItsNameSays) {
    ProcessEntry tool;
    tool.path = "/usr/bin/gone-tool";
    tool.name = "gone-tool";
    tool.pid = 77;
    tool.key = process_identity_key(9, 77);
    ProcessEntry other = tool;
    other.path = "/usr/bin/other";
    other.name = "other";
    other.pid = 78;
    other.key = process_identity_key(9, 78);
    const ApplicationRule rule{{{"/nowhere/gone-tool.desktop", std::nullopt, "Gone Tool"}},
                               RuleMode::Only};
    EXPECT_EQ(rule_matching_keys(rule, {tool, other}), std::vector<uint64_t>{tool.key});
}

}  // namespace
}  // namespace tandra::audio
