#pragma once
// Other programs' graphics hooks loaded into the studio's process: they see every picture its
// windows show, and a failure inside one looks like a failure of the studio's card.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra {

struct GraphicsHook {
    std::string description;  // "MangoHud", "vkBasalt", "the Steam overlay"
    std::string module_path;
};

// What the hook library at `path` is: its file name (after the last '/' or '\'), ASCII letters
// lowered, must be one of the known hook files exactly; nothing otherwise.
std::optional<std::string_view> graphics_hook_name(std::string_view path);

// The hooks named in a /proc/<pid>/maps text, each once, in the order first mapped.
std::vector<GraphicsHook> graphics_hooks_in_maps(std::string_view maps);

// The hooks of this process, from /proc/self/maps; none when it cannot be read.
std::vector<GraphicsHook> loaded_graphics_hooks();

// "description (path); description (path)".
std::string graphics_hooks_text(const std::vector<GraphicsHook>& hooks);

}  // namespace tandra
