#include "audio/application/processes/process_kinds.h"

#include <algorithm>
#include <array>

#include "audio/application/application_match.h"
#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace {

constexpr std::array<std::string_view, 49> system_names = {"applicationframehost",
                                                           "audiodg",
                                                           "backgroundtaskhost",
                                                           "cmd",
                                                           "conhost",
                                                           "csrss",
                                                           "ctfmon",
                                                           "dllhost",
                                                           "dwm",
                                                           "explorer",
                                                           "fontdrvhost",
                                                           "gamebarpresencewriter",
                                                           "gameinputsvc",
                                                           "lockapp",
                                                           "lsass",
                                                           "msedgewebview2",
                                                           "openconsole",
                                                           "phoneexperiencehost",
                                                           "powershell",
                                                           "pwsh",
                                                           "runtimebroker",
                                                           "searchapp",
                                                           "searchhost",
                                                           "searchindexer",
                                                           "searchui",
                                                           "securityhealthservice",
                                                           "securityhealthsystray",
                                                           "services",
                                                           "shellexperiencehost",
                                                           "shellhost",
                                                           "sihost",
                                                           "smartscreen",
                                                           "smss",
                                                           "spoolsv",
                                                           "startmenuexperiencehost",
                                                           "svchost",
                                                           "systemsettings",
                                                           "taskhostw",
                                                           "taskmgr",
                                                           "textinputhost",
                                                           "useroobebroker",
                                                           "widgets",
                                                           "widgetservice",
                                                           "windowsterminal",
                                                           "wininit",
                                                           "winlogon",
                                                           "wmiprvse",
                                                           "wudfhost",
                                                           "crashpad_handler"};

constexpr std::array<std::string_view, 48> launcher_names = {"steam",
                                                             "steamwebhelper",
                                                             "steamservice",
                                                             "gameoverlayui",
                                                             "gameoverlayui64",
                                                             "epicgameslauncher",
                                                             "epicwebhelper",
                                                             "eadesktop",
                                                             "eabackgroundservice",
                                                             "origin",
                                                             "originwebhelperservice",
                                                             "battle.net",
                                                             "upc",
                                                             "ubisoftconnect",
                                                             "uplaywebcore",
                                                             "galaxyclient",
                                                             "galaxyclient helper",
                                                             "gogalaxy",
                                                             "xboxpcapp",
                                                             "xboxapp",
                                                             "gamingservices",
                                                             "gamingservicesnet",
                                                             "amazon games ui",
                                                             "amazongames",
                                                             "itch",
                                                             "playnite.desktopapp",
                                                             "playnite.fullscreenapp",
                                                             "launchbox",
                                                             "bigbox",
                                                             "heroic",
                                                             "riotclientservices",
                                                             "riotclientux",
                                                             "riotclient",
                                                             "overwolf",
                                                             "medal",
                                                             "discord",
                                                             "discordptb",
                                                             "discordcanary",
                                                             "chrome",
                                                             "msedge",
                                                             "firefox",
                                                             "brave",
                                                             "opera",
                                                             "vivaldi",
                                                             "obs64",
                                                             "obs32",
                                                             "streamlabs obs",
                                                             "twitchstudio"};

constexpr std::array<std::string_view, 34> generic_directories = {
    "program files", "program files (x86)",
    "programdata",   "users",
    "public",        "appdata",
    "local",         "roaming",
    "locallow",      "programs",
    "windowsapps",   "windows",
    "system32",      "syswow64",
    "games",         "game",
    "xboxgames",     "steamlibrary",
    "steamapps",     "common",
    "epic games",    "gog games",
    "gog galaxy",    "origin games",
    "ea games",      "electronic arts",
    "ubisoft",       "ubisoft game launcher",
    "riot games",    "rockstar games",
    "battle.net",    "steam",
    "bin",           "binaries"};

constexpr std::array<std::string_view, 8> generic_display_names = {"",
                                                                   "app",
                                                                   "nw.js",
                                                                   "chromium",
                                                                   "electron",
                                                                   "application",
                                                                   "openjdk platform binary",
                                                                   "java(tm) platform se binary"};

template <size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view text) {
    return std::find(names.begin(), names.end(), text) != names.end();
}

// The lower-cased stem of the path, or of the process name when the path gives none.
std::string lowered_stem(const ProcessEntry& entry) {
    std::string stem = to_lower(executable_stem(entry.path));
    return stem.empty() ? to_lower(executable_stem(entry.name)) : stem;
}

}  // namespace

bool is_studio_process(const ProcessEntry& entry) {
    const std::string stem = to_lower(executable_stem(entry.path));
    if (stem == "tandra" || stem.starts_with("tandra-") || stem == "tandra studio") {
        return true;
    }
    return entry.bundle_id && to_lower(*entry.bundle_id).find("tandrastudio") != std::string::npos;
}

bool is_system_process(const ProcessEntry& entry) {
    return listed(system_names, lowered_stem(entry));
}

bool is_launcher_process(const ProcessEntry& entry) {
    return listed(launcher_names, lowered_stem(entry));
}

bool is_generic_directory(std::string_view lowered_component) {
    return listed(generic_directories, lowered_component);
}

bool is_generic_display_name(std::string_view name) {
    return listed(generic_display_names, ascii_lowered(trim_white_space(name)));
}

std::string application_display_name(std::string_view description, std::string_view name,
                                     std::string_view path) {
    const std::string_view trimmed = trim_white_space(description);
    if (!is_generic_display_name(trimmed)) {
        return std::string(trimmed);
    }
    std::string_view process_name = trim_white_space(name);
    if (process_name.size() >= 5 &&
        ascii_lowered(process_name.substr(process_name.size() - 4)) == ".exe") {
        process_name.remove_suffix(4);
    }
    if (!process_name.empty() && !is_generic_display_name(process_name)) {
        return std::string(process_name);
    }
    const std::string_view stem = executable_stem(path);
    return std::string(stem.empty() ? process_name : stem);
}

}  // namespace tandra::audio
