#include "render/generated/input_overlay/live_overlays.h"

#include <utility>

namespace tandra::render {

OverlayLayoutResult<input::OverlayLayout> read_overlay_layout(const std::string& path) {
    auto text = read_overlay_layout_text(path);
    if (!text) {
        return std::unexpected(std::move(text.error()));
    }
    auto layout = input::parse_overlay_layout(*text);
    if (!layout) {
        return std::unexpected(std::move(layout.error()));
    }
    return std::make_shared<const input::OverlayLayout>(std::move(*layout));
}

LiveInputOverlays::Hub overlay_hub_operations(input::InputHub& hub) {
    LiveInputOverlays::Hub ops;
    ops.watch = [&hub](uint64_t key, uint8_t flag, input::InputInterest interest) {
        hub.set_interest({key, flag}, std::move(interest));
    };
    ops.retain = [&hub](const std::set<uint64_t>& keys) {
        hub.retain_subscribers(
            [&keys](const input::SubscriberId& id) { return keys.contains(id.first); });
    };
    ops.snapshot = [&hub] { return hub.snapshot(); };
    ops.changed = [&hub] { return hub.recently_active(); };
    ops.change_counter = [&hub] { return hub.generation(); };
    return ops;
}

bool input_changed_since_drawn(input::InputHub& hub, const std::atomic<uint64_t>& drawn) {
    return overlay_input_fresh(hub.generation(), drawn, [&hub] { return hub.recently_active(); });
}

std::unique_ptr<LiveInputOverlays> live_input_overlays(input::InputHub& hub) {
    return std::make_unique<LiveInputOverlays>(read_overlay_layout, overlay_hub_operations(hub),
                                               input::layout_input_interest);
}

}  // namespace tandra::render
