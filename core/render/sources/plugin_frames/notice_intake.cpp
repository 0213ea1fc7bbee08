#include "render/sources/plugin_frames/notice_intake.h"

#include <algorithm>
#include <vector>

namespace tandra::render::plugin_frames {
namespace {

bool pending_for(const PluginLink& link, uint8_t slot) {
    return std::ranges::any_of(link.pending,
                               [slot](const FrameNotice& n) { return n.slot == slot; });
}

}  // namespace

void take_notices(PluginLink& link, std::span<const FrameNotice> incoming) {
    for (const FrameNotice& notice : incoming) {
        if (notice.generation == link.generation && notice.slot < plugin_slot_count &&
            link.pending.size() < plugin_slot_count && !pending_for(link, notice.slot)) {
            link.pending.push_back(notice);
        }
    }
}

std::optional<FrameNotice> choose_ready_notice(PluginLink& link) {
    std::optional<FrameNotice> shown;
    std::vector<FrameNotice> walk = std::move(link.pending);
    link.pending.clear();
    for (FrameNotice& notice : walk) {
        if (notice.generation != link.generation) {
            continue;
        }
        if (link.outstanding && link.outstanding->id == notice.request_id) {
            link.outstanding.reset();
        }
        if (!notice.text) {
            // Over shared memory every picture notice is ready: there is no fence to wait for.
            shown = std::move(notice);
        }
    }
    return shown;
}

std::optional<uint8_t> free_request_slot(const PluginLink& link) {
    for (uint8_t step = 0; step < plugin_slot_count; ++step) {
        const auto slot = static_cast<uint8_t>((link.next_slot + step) % plugin_slot_count);
        const CopyDone& copy = link.in_flight[slot];
        const bool copying = copy && !copy->load(std::memory_order_acquire);
        if (!pending_for(link, slot) && !copying) {
            return slot;
        }
    }
    return std::nullopt;
}

}  // namespace tandra::render::plugin_frames
