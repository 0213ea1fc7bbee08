// How a chosen application is named in messages, and the bare-executable-name test.

#include <gtest/gtest.h>

#include "audio/application/application_label.h"

namespace tandra::audio {
namespace {

TEST(BareExecutableName, FiveCharactersEndingExeWithoutSeparators) {
    const std::pair<std::string_view, bool> cases[] = {
        {"a.exe", true},      {".exe", false}, {"  game.EXE ", true}, {"dir/a.exe", false},
        {"C:\\a.exe", false}, {"é.exe", true}, {"game", false},       {"game.exe.txt", false},
    };
    for (const auto& [text, bare] : cases) {
        EXPECT_EQ(is_bare_executable_name(text), bare) << text;
    }
}

TEST(ApplicationLabel, ShortcutsGamesAndStoredNames) {
    const ShortcutLookup lookup = [](const std::string& shortcut) -> std::optional<ShortcutTarget> {
        if (shortcut == "org.mozilla.firefox.desktop") {
            return ShortcutTarget{"Firefox", std::nullopt, "firefox", std::nullopt, false};
        }
        if (shortcut == "nameless.desktop") {
            return ShortcutTarget{"", std::nullopt, "tool", std::nullopt, false};
        }
        return std::nullopt;
    };
    const std::vector<NamedEntry> sources = {
        {"", "steam_app_42", "", 10},  // shown as nothing: passed over
        {"Hades II", "", "STEAM_APP_42", 11},
        {"Other", "steam_app_7x", "", 12},
    };
    struct Case {
        ApplicationIdentity identity;
        std::string label;
    };
    const Case cases[] = {
        {{"org.mozilla.firefox.desktop", std::nullopt, "Web"}, "Firefox"},
        {{"nameless.desktop", std::nullopt, "My Tool"}, "My Tool"},
        {{"nameless.desktop", std::nullopt, "other.desktop"}, "nameless"},
        {{"io.github.Faugus.faugus-launcher.Hades.desktop", std::nullopt, " "}, "Hades"},
        {{" steam_app_42 ", std::nullopt, "Steam_App_42"}, "Hades II"},
        {{"steam_app_42", std::nullopt, ""}, "Hades II"},
        {{"steam_app_99", std::nullopt, "steam_app_99"}, "the game whose windows are steam_app_99"},
        {{"steam_app_42", std::nullopt, "My Game"}, "My Game"},
        {{"/usr/bin/vlc", std::nullopt, "VLC media player"}, "VLC media player"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(application_label(c.identity, sources, lookup), c.label) << c.identity.executable;
    }
}

TEST(ApplicationLabel, MessagesNameARulesApplicationsByTheirLabels) {
    ApplicationRule rule;
    rule.applications = {{"steam_app_99", std::nullopt, "steam_app_99"},
                         {"/usr/bin/vlc", std::nullopt, "VLC"},
                         {"/usr/bin/blank", std::nullopt, "  "}};
    EXPECT_EQ(describe_labelled_rule(rule), "the game whose windows are steam_app_99, VLC");
    // The mixer's own texts keep the stored names: it never reads shortcuts.
    EXPECT_EQ(describe_application_rule(rule), "steam_app_99, VLC");
    rule.mode = RuleMode::Except;
    EXPECT_EQ(describe_labelled_rule(rule),
              "any app but the game whose windows are steam_app_99, VLC");
}

}  // namespace
}  // namespace tandra::audio
