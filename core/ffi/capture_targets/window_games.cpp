#include "ffi/capture_targets/window_games.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tandra::capture {
namespace {

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Programs whose windows are never games, although some live in a game store's folders.
constexpr std::array<std::string_view, 16> not_games = {"steam",
                                                        "steamwebhelper",
                                                        "epicgameslauncher",
                                                        "galaxyclient",
                                                        "eadesktop",
                                                        "upc",
                                                        "battle.net",
                                                        "riotclientservices",
                                                        "heroic",
                                                        "lutris",
                                                        "explorer",
                                                        "discord",
                                                        "firefox",
                                                        "chrome",
                                                        "msedge",
                                                        "tandra-studio"};

constexpr std::array<std::pair<std::string_view, std::string_view>, 11> store_folders = {{
    {"/steamapps/common/", "installed from Steam"},
    {"/epic games/", "installed from Epic Games"},
    {"/xboxgames/", "installed from Xbox"},
    {"/gog galaxy/games/", "installed from GOG"},
    {"/gog games/", "installed from GOG"},
    {"/ea games/", "installed from EA"},
    {"/ubisoft game launcher/games/", "installed from Ubisoft"},
    {"/riot games/", "installed from Riot"},
    {"/battle.net/", "installed from Battle.net"},
    {"/heroic/", "installed from Heroic"},
    {"/lutris/", "installed from Lutris"},
}};

}  // namespace

std::string executable_stem(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    std::string stem = ascii_lower(cut == std::string_view::npos ? path : path.substr(cut + 1));
    if (stem.ends_with(".exe")) {
        stem.resize(stem.size() - 4);
    }
    return stem;
}

std::vector<std::string> known_game_stems(const json::Array& games) {
    std::vector<std::string> stems;
    for (const json::Value& game : games) {
        if (const auto* text = std::get_if<std::string>(&game.data)) {
            stems.push_back(executable_stem(*text));
        }
    }
    return stems;
}

std::optional<std::string> recognise_game(std::string_view path, std::string_view exe,
                                          std::span<const std::string> known_stems) {
    const std::string stem = executable_stem(path.empty() ? exe : path);
    if (std::ranges::find(not_games, stem) != not_games.end()) {
        return std::nullopt;
    }
    if (std::ranges::find(known_stems, stem) != known_stems.end()) {
        return "a game you've captured before";
    }
    std::string folder = ascii_lower(path);
    std::ranges::replace(folder, '\\', '/');
    for (const auto& [part, reason] : store_folders) {
        if (folder.find(part) != std::string::npos) {
            return std::string(reason);
        }
    }
    return std::nullopt;
}

}  // namespace tandra::capture
