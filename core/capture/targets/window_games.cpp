#include "capture/targets/window_games.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/unicode.h"

namespace tandra::capture {
namespace {

// Programs whose windows are never games, although some live in a game store's folders:
// browsers, players, chat programs, launchers and their helpers, tools, other streaming programs,
// this studio, and the desktops' shells and window servers.
constexpr std::string_view not_games[] = {
    "explorer",
    "steam",
    "battle.net",
    "galaxyclient",
    "skype",
    "uplay",
    "origin",
    "devenv",
    "taskmgr",
    "chrome",
    "discord",
    "firefox",
    "systemsettings",
    "applicationframehost",
    "cmd",
    "shellexperiencehost",
    "winstore.app",
    "searchui",
    "lockapp",
    "windowsinternal.composableshell.experiences.textinput.inputapp",
    "msedge",
    "brave",
    "opera",
    "opera_gx",
    "vivaldi",
    "arc",
    "safari",
    "chromium",
    "librewolf",
    "waterfox",
    "zen",
    "thorium",
    "vlc",
    "mpc-hc",
    "mpc-hc64",
    "mpc-be",
    "mpc-be64",
    "potplayer",
    "potplayermini",
    "potplayermini64",
    "wmplayer",
    "video.ui",
    "microsoft.media.player",
    "mpv",
    "iina",
    "quicktime player",
    "spotify",
    "music",
    "tv",
    "plex",
    "kodi",
    "netflix",
    "slack",
    "teams",
    "ms-teams",
    "zoom",
    "telegram",
    "whatsapp",
    "signal",
    "element",
    "guilded",
    "steamwebhelper",
    "epicgameslauncher",
    "epicwebhelper",
    "epiconlineservicesuserhelper",
    "eadesktop",
    "ealauncher",
    "ubisoftconnect",
    "upc",
    "riotclientux",
    "riotclientservices",
    "leagueclient",
    "leagueclientux",
    "leagueclientuxrender",
    "battle.net launcher",
    "xboxpcapp",
    "gamebar",
    "playnite.desktopapp",
    "playnite.fullscreenapp",
    "heroic",
    "lutris",
    "obs",
    "obs64",
    "obs32",
    "streamlabs obs",
    "streamlabs",
    "xsplit.core",
    "tandra-studio",
    "tandra studio",
    "meld studio",
    "twitch studio",
    "dwm",
    "finder",
    "dock",
    "loginwindow",
    "windowserver",
    "gnome-shell",
    "plasmashell",
    "kwin_x11",
    "kwin_wayland",
    "xfdesktop",
    "nautilus"};

// Programs whose name says nothing about what runs inside them.
constexpr std::string_view generic_hosts[] = {"java",
                                              "javaw",
                                              "python",
                                              "pythonw",
                                              "py",
                                              "electron",
                                              "nw",
                                              "node",
                                              "love",
                                              "dosbox",
                                              "dosbox-x",
                                              "scummvm",
                                              "retroarch",
                                              "mono",
                                              "wine",
                                              "wine64",
                                              "wine64-preloader",
                                              "wine-preloader",
                                              "rundll32",
                                              "dllhost",
                                              "conhost",
                                              "cmd",
                                              "powershell",
                                              "pwsh",
                                              "game",
                                              "rpg_rt",
                                              "nw.js",
                                              "renpy",
                                              "godot",
                                              "unitycrashhandler64",
                                              "crashreportclient",
                                              "applicationframehost"};

bool listed(std::span<const std::string_view> list, std::string_view stem) {
    return std::ranges::find(list, stem) != list.end();
}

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

bool is_known_non_game(std::string_view program) {
    const std::string stem = executable_stem(program);
    return !stem.empty() && listed(not_games, stem);
}

bool is_generic_host(std::string_view program) {
    const std::string stem = executable_stem(program);
    return stem.empty() || listed(generic_hosts, stem);
}

std::string executable_stem(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    std::string stem = to_lower(cut == std::string_view::npos ? path : path.substr(cut + 1));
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
    if (stem.empty() || listed(not_games, stem)) {
        return std::nullopt;
    }
    if (std::ranges::find(known_stems, stem) != known_stems.end()) {
        return "a game you've captured before";
    }
    std::string folder = to_lower(path);
    std::ranges::replace(folder, '\\', '/');
    for (const auto& [part, reason] : store_folders) {
        if (folder.find(part) != std::string::npos) {
            return std::string(reason);
        }
    }
    return std::nullopt;
}

}  // namespace tandra::capture
