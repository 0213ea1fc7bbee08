#pragma once
// What a desktop shortcut launches: the program's name, the window class its windows carry, its
// executable, its Flatpak id and whether it starts a game, seen through the launchers,
// compatibility layers and wrappers that stand between a shortcut and the running program.

#include <optional>
#include <string>
#include <string_view>

namespace tandra::audio {

struct ShortcutTarget {
    std::string name;
    std::optional<std::string> window_class;
    std::optional<std::string> executable;
    std::optional<std::string> flatpak_id;
    bool game = false;
    friend bool operator==(const ShortcutTarget&, const ShortcutTarget&) = default;
};

// Whether the text (a command word, or a process's executable or name) names a game launcher or
// compatibility layer: its base name, ASCII letters lower-cased, is "steam", "lutris", "wine",
// "proton", "umu-run", "heroic", "bottles" or another of the launchers that mark a shortcut as
// starting a game.
bool names_game_launcher(std::string_view program);

// None when the shortcut has neither a usable Exec nor a usable Name. Never fails.
std::optional<ShortcutTarget> parse_shortcut(std::string_view text);

}  // namespace tandra::audio
