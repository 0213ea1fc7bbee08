#include "render/sources/plugin_frames/status_text.h"

#include <fmt/format.h>

namespace tandra::render::plugin_frames {

std::string_view plugin_display_name(std::string_view plugin_id) {
    const size_t dot = plugin_id.rfind('.');
    return dot == std::string_view::npos ? plugin_id : plugin_id.substr(dot + 1);
}

std::string plugin_status_text(std::string_view plugin_id, const InstanceStatus& status) {
    const std::string_view name = plugin_display_name(plugin_id);
    if (const auto* stopped = std::get_if<InstanceStopped>(&status.state)) {
        return fmt::format("{} stopped ({}); starting it again in {:.1f} s", name, stopped->reason,
                           static_cast<double>(stopped->restart_delay_ms) / 1000.0);
    }
    if (const auto* off = std::get_if<InstanceOff>(&status.state)) {
        return fmt::format("{} is off for this session: {}", name, off->reason);
    }
    if (const auto* missing = std::get_if<InstanceNotInstalled>(&status.state)) {
        return fmt::format("This layer's plugin isn't installed ({}): {}", plugin_id,
                           missing->reason);
    }
    // Starting, or running before it told its size.
    if (status.message) {
        return fmt::format("{}: {}", name, *status.message);
    }
    return fmt::format("Starting {}\u2026", name);
}

}  // namespace tandra::render::plugin_frames
