#include "clock/supervisor/graphics_hooks.h"

#include "base/file_text.h"

#include <array>

namespace tandra {
namespace {

struct KnownHook {
    std::string_view file_start;  // the module's file name begins with this
    std::string_view description;
};

constexpr std::array<KnownHook, 4> known_hooks = {{
    {"libMangoHud", "MangoHud"},
    {"libvkbasalt", "vkBasalt"},
    {"gameoverlayrenderer", "the Steam overlay"},
    {"libgameoverlayrenderer", "the Steam overlay"},
}};

std::string_view file_name(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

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
        const std::string_view name = file_name(path);
        for (const KnownHook& known : known_hooks) {
            if (!name.starts_with(known.file_start)) {
                continue;
            }
            bool seen = false;
            for (const GraphicsHook& hook : hooks) {
                seen = seen || hook.module_path == path;
            }
            if (!seen) {
                hooks.push_back({std::string(known.description), std::string(path)});
            }
            break;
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
