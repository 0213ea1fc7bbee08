#pragma once
// Which windows belong to games: the executable's stem, the games a capture has taken before and
// the folders the game stores install into.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra::capture {

// The last component of `path` (split on "/" and "\"), lower-cased, without a trailing ".exe".
std::string executable_stem(std::string_view path);

// By the stem of an executable's name or path: a browser, player, chat program, launcher, tool
// or desktop shell, whose windows are never games (an empty stem is not one).
bool is_known_non_game(std::string_view program);
// A program that runs others (an interpreter, a runtime, an emulator), so its name says nothing
// of what runs in it; an empty stem counts as one.
bool is_generic_host(std::string_view program);

// The stems of the texts of a capture's "known_games" list, in order; other values are skipped.
std::vector<std::string> known_game_stems(const json::Array& games);

// Why the window's program is taken for a game ("installed from Steam", "a game you've captured
// before"), or none. The stem is the path's (the exe's when the path is empty); launchers,
// browsers and the desktop's own programs are never games.
std::optional<std::string> recognise_game(std::string_view path, std::string_view exe,
                                          std::span<const std::string> known_stems);

}  // namespace tandra::capture
