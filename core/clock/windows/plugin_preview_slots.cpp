#include "clock/windows/plugin_preview_slots.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tandra::clock {

namespace {

PluginPreviewSlot* find_slot(PluginPreviewSlots& slots, uint64_t preview) {
    const auto found = std::ranges::find(slots, preview, &PluginPreviewSlot::preview);
    return found == slots.end() ? nullptr : &*found;
}

}  // namespace

PluginPreviewAnswer ask_plugin_preview(PluginPreviewSlots& slots, uint64_t preview, uint32_t width,
                                       uint32_t height, uint8_t* out,
                                       std::chrono::steady_clock::time_point now) {
    PluginPreviewSlot* slot = find_slot(slots, preview);
    if (slot == nullptr) {
        if (slots.size() >= max_plugin_preview_slots) {
            return PluginPreviewAnswer::refused;
        }
        slot = &slots.emplace_back(PluginPreviewSlot{preview, width, height, {}, {}, now});
    }
    if (slot->width != width || slot->height != height) {
        slot->width = width;
        slot->height = height;
        slot->frame.reset();
        slot->frame_time.reset();
    }
    slot->last_asked = now;
    if (!slot->frame) {
        return PluginPreviewAnswer::waiting;
    }
    std::memcpy(out, slot->frame->data(), uint64_t{width} * height * 4);
    return PluginPreviewAnswer::copied;
}

bool take_plugin_preview_frame(PluginPreviewSlots& slots, uint64_t preview, uint32_t width,
                               uint32_t height, std::shared_ptr<const std::vector<uint8_t>> frame,
                               std::chrono::steady_clock::time_point now) {
    PluginPreviewSlot* slot = find_slot(slots, preview);
    if (slot == nullptr || slot->width != width || slot->height != height || !frame ||
        frame->size() != uint64_t{width} * height * 4) {
        return false;
    }
    slot->frame = std::move(frame);
    slot->frame_time = now;
    return true;
}

void retire_plugin_previews(PluginPreviewSlots& slots, std::chrono::steady_clock::time_point now,
                            std::chrono::steady_clock::duration idle) {
    std::erase_if(slots,
                  [&](const PluginPreviewSlot& slot) { return now - slot.last_asked >= idle; });
}

}  // namespace tandra::clock
