#include "audio/application/launcher/shortcut_target.h"

#include <array>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "audio/application/launcher/desktop_entry.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace {

constexpr std::array<std::string_view, 19> game_launchers = {"wine",
                                                             "wine64",
                                                             "proton",
                                                             "umu-run",
                                                             "steam",
                                                             "com.valvesoftware.steam",
                                                             "lutris",
                                                             "net.lutris.lutris",
                                                             "heroic",
                                                             "com.heroicgameslauncher.hgl",
                                                             "legendary",
                                                             "gogdl",
                                                             "nile",
                                                             "itch",
                                                             "bottles",
                                                             "bottles-cli",
                                                             "com.usebottles.bottles",
                                                             "faugus-run",
                                                             "faugus-launcher"};

constexpr std::array<std::string_view, 41> launch_wrappers = {"env",
                                                              "sh",
                                                              "bash",
                                                              "dash",
                                                              "zsh",
                                                              "python",
                                                              "python3",
                                                              "nice",
                                                              "ionice",
                                                              "taskset",
                                                              "gamemoderun",
                                                              "mangohud",
                                                              "prime-run",
                                                              "pvkrun",
                                                              "obs-gamecapture",
                                                              "tandra-gamecapture",
                                                              "gamescope",
                                                              "flatpak",
                                                              "flatpak-spawn",
                                                              "xdg-open",
                                                              "gio",
                                                              "kioclient",
                                                              "kioclient5",
                                                              "kde-open",
                                                              "kde-open5",
                                                              "exo-open",
                                                              "umu-run",
                                                              "wine",
                                                              "wine64",
                                                              "proton",
                                                              "steam",
                                                              "faugus-launcher",
                                                              "faugus-run",
                                                              "lutris",
                                                              "heroic",
                                                              "bottles",
                                                              "bottles-cli",
                                                              "legendary",
                                                              "gogdl",
                                                              "nile",
                                                              "itch"};

constexpr std::array<std::string_view, 3> steam_prefixes = {"steam://rungameid/", "steam://run/",
                                                            "steam://launch/"};
constexpr std::array<std::string_view, 3> game_schemes = {"lutris:", "heroic://", "bottles:"};

std::string_view base_name(std::string_view text) {
    const size_t slash = text.find_last_of("/\\");
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

template <size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::string_view entry : names) {
        if (entry == name) {
            return true;
        }
    }
    return false;
}

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_id_character(char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_';
}

// The CRC-32 of zlib and PNG.
uint32_t crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::optional<std::string> non_blank(const DesktopEntryKeys& keys, const std::string& key) {
    auto found = keys.find(key);
    if (found == keys.end()) {
        return std::nullopt;
    }
    std::string_view trimmed = trim_white_space(found->second);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

std::optional<std::string> flatpak_run_id(const std::vector<std::string>& arguments, size_t from) {
    bool after_run = false;
    for (size_t i = from; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (after_run) {
            if (argument.starts_with('-')) {
                continue;
            }
            return argument;
        }
        after_run = argument == "run";
    }
    return std::nullopt;
}

}  // namespace

bool names_game_launcher(std::string_view program) {
    return listed(game_launchers, ascii_lower(base_name(program)));
}

std::optional<ShortcutTarget> parse_shortcut(std::string_view text) {
    const DesktopEntryKeys keys = desktop_entry_keys(text);
    auto value = [&](const char* key) {
        auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    };
    const std::string exec = value("Exec");
    const std::string name = value("Name");
    if (trim_white_space(exec).empty() && trim_white_space(name).empty()) {
        return std::nullopt;
    }
    ShortcutTarget target;
    const std::vector<std::string> arguments = launch_arguments(exec);
    std::vector<std::string> launcher_keys;
    for (const std::string& argument : arguments) {
        launcher_keys.push_back(ascii_lower(base_name(argument)));
    }

    bool faugus = false;
    for (const std::string& key : launcher_keys) {
        faugus |= key.starts_with("faugus") || key == "io.github.faugus.faugus-launcher";
    }
    if (!faugus) {
        for (const std::string& argument : arguments) {
            faugus |= argument.ends_with("faugus.launcher");
        }
    }
    target.game = faugus;
    if (!faugus) {
        for (const std::string& key : launcher_keys) {
            target.game |= listed(game_launchers, key);
        }
    }

    std::optional<std::string> game_id_class;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.starts_with("GAMEID=")) {
            target.game = true;
            std::string_view id = std::string_view(argument).substr(7);
            while (!id.empty() && (id.front() == '\'' || id.front() == '"')) {
                id.remove_prefix(1);
            }
            size_t end = 0;
            while (end < id.size() && is_id_character(id[end])) {
                ++end;
            }
            id = id.substr(0, end);
            if (id.starts_with("umu-") && id.size() > 4) {
                game_id_class = "steam_app_" + std::string(id.substr(4));
            }
        }
        for (std::string_view prefix : steam_prefixes) {
            const size_t at = argument.find(prefix);
            if (at == std::string::npos) {
                continue;
            }
            target.game = true;
            size_t end = at + prefix.size();
            while (end < argument.size() && is_ascii_digit(argument[end])) {
                ++end;
            }
            if (end > at + prefix.size() && !target.window_class) {
                target.window_class =
                    "steam_app_" + argument.substr(at + prefix.size(), end - at - prefix.size());
            }
        }
        for (std::string_view scheme : game_schemes) {
            target.game |= argument.starts_with(scheme);
        }
        if (!target.executable && argument.size() >= 4 &&
            ascii_lower(std::string_view(argument).substr(argument.size() - 4)) == ".exe" &&
            argument.find_first_of("=\"'") == std::string::npos) {
            std::string_view exe = trim_white_space(base_name(argument));
            if (exe.size() >= 5) {
                target.executable = std::string(exe);
                target.game = true;
            }
        }
        if (faugus && argument == "--game" && i + 1 < arguments.size() &&
            !arguments[i + 1].empty() && !arguments[i + 1].starts_with('-') &&
            !target.window_class) {
            target.window_class = fmt::format("steam_app_faugus{:08x}", crc32(arguments[i + 1]));
        }
    }
    if (game_id_class) {
        target.window_class = std::move(game_id_class);
    }

    if (!target.game) {
        for (size_t i = 0; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            if (argument.find('=') != std::string::npos && !argument.starts_with('/')) {
                continue;
            }
            const std::string_view base = base_name(argument);
            if (base == "flatpak") {
                target.flatpak_id = flatpak_run_id(arguments, i + 1);
                break;
            }
            if (argument.starts_with('-') || listed(launch_wrappers, base)) {
                continue;
            }
            target.executable = std::string(base);
            break;
        }
    }
    target.name = std::string(trim_white_space(name));
    if (std::optional<std::string> window_class = non_blank(keys, "StartupWMClass")) {
        target.window_class = std::move(window_class);
    }
    if (!target.flatpak_id && !target.executable && !target.game) {
        target.flatpak_id = non_blank(keys, "X-Flatpak");
    }
    return target;
}

}  // namespace tandra::audio
