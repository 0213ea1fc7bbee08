#include "clock/supervisor/graphics_hooks.h"

#include "base/file_text.h"

#include <array>

namespace tandra {
namespace {

struct KnownHook {
    std::string_view file;  // the module's file name, ASCII letters lowered
    std::string_view description;
};

// The overlays and game captures that load themselves into programs drawing with the card: their
// Linux libraries, then their Windows files (a path with '\' separators reads the same way).
constexpr std::array<KnownHook, 12> known_hooks = {{
    {"libmangohud.so", "MangoHud"},
    {"libmangohud_dlsym.so", "MangoHud"},
    {"libmangohud_opengl.so", "MangoHud"},
    {"libvkbasalt.so", "vkBasalt"},
    {"gameoverlayrenderer.so", "the Steam overlay"},
    {"rtsshooks64.dll", "RivaTuner Statistics Server's overlay (MSI Afterburner)"},
    {"discordhook64.dll", "Discord's overlay"},
    {"game_detour_64.dll", "TikTok LIVE Studio's game capture"},
    {"game_detour_32.dll", "TikTok LIVE Studio's game capture"},
    {"graphics-hook64.dll",
     "OBS Studio's game capture (also used by Streamlabs and TikTok LIVE Studio)"},
    {"graphics-hook32.dll",
     "OBS Studio's game capture (also used by Streamlabs and TikTok LIVE Studio)"},
    {"gameoverlayrenderer64.dll", "Steam's overlay"},
}};

}  // namespace

std::optional<std::string_view> graphics_hook_name(std::string_view path) {
    const size_t separator = path.find_last_of("/\\");
    std::string name(separator == std::string_view::npos ? path : path.substr(separator + 1));
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (const KnownHook& known : known_hooks) {
        if (name == known.file) {
            return known.description;
        }
    }
    return std::nullopt;
}

std::vector<GraphicsHook> graphics_hooks_in_maps(std::string_view maps) {
    std::vector<GraphicsHook> hooks;
    while (!maps.empty()) {
        const size_t end = maps.find('\n');
        std::string_view line = maps.substr(0, end);
        maps = end == std::string_view::npos ? std::string_view() : maps.substr(end + 1);
        // address perms offset dev inode path: the path is everything from the first '/'.
        const size_t at = line.find('/');
        if (at == std::string_view::npos) {
            continue;
        }
        const std::string_view path = line.substr(at);
        const std::optional<std::string_view> description = graphics_hook_name(path);
        if (!description) {
            continue;
        }
        bool seen = false;
        for (const GraphicsHook& hook : hooks) {
            seen = seen || hook.module_path == path;
        }
        if (!seen) {
            hooks.push_back({std::string(*description), std::string(path)});
        }
    }
    return hooks;
}

std::vector<GraphicsHook> loaded_graphics_hooks() {
    const std::optional<std::string> maps = read_file_text("/proc/self/maps");
    if (!maps) {
        return {};
    }
    return graphics_hooks_in_maps(*maps);
}

std::string graphics_hooks_text(const std::vector<GraphicsHook>& hooks) {
    std::string out;
    for (const GraphicsHook& hook : hooks) {
        if (!out.empty()) {
            out += "; ";
        }
        out += hook.description + " (" + hook.module_path + ")";
    }
    return out;
}

}  // namespace tandra
