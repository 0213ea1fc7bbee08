#include "clock/windows/plugin_preview_refresh.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "clock/windows/plugin_preview_slots.h"
#include "clock/program_source.h"

namespace tandra::clock {
namespace {

struct DuePreview {
    uint64_t preview = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

std::vector<DuePreview> due_plugin_previews(ClockShared& shared,
                                            std::chrono::steady_clock::time_point now) {
    std::vector<DuePreview> due;
    auto slots = shared.plugin_previews.strict();
    for (const PluginPreviewSlot& slot : *slots) {
        if (!slot.frame_time || now - *slot.frame_time >= plugin_preview_fetch_gap) {
            due.push_back({slot.preview, slot.width, slot.height});
        }
    }
    return due;
}

// The previews the slots still want, for the renderer to drop what it keeps for the others.
std::set<uint64_t> wanted_plugin_previews(ClockShared& shared) {
    std::set<uint64_t> wanted;
    for (const PluginPreviewSlot& slot : *shared.plugin_previews.strict()) {
        wanted.insert(slot.preview);
    }
    return wanted;
}

}  // namespace

void refresh_plugin_previews(ClockShared& shared, std::chrono::steady_clock::time_point now) {
    // The renderer is told only when the wanted set changes, so a tick without previews does not
    // wait for the renderer while a screenshot holds it. One clock thread serves one renderer
    // slot; a renderer made again keeps nothing for previews, so it needs no telling.
    thread_local std::optional<std::set<uint64_t>> told;
    const std::set<uint64_t> wanted = wanted_plugin_previews(shared);
    if (told != wanted) {
        auto renderer = shared.renderer_slot.lenient();
        if (!*renderer) {
            return;
        }
        (*renderer)->retain_plugin_previews(wanted);
        told = wanted;
    }
    const std::vector<DuePreview> due = due_plugin_previews(shared, now);
    for (const DuePreview& slot : due) {
        std::shared_ptr<const std::vector<uint8_t>> picture;
        {
            auto renderer = shared.renderer_slot.lenient();
            if (!*renderer) {
                return;
            }
            picture = (*renderer)->fetch_plugin_frame(slot.preview);
        }
        if (!picture) {
            continue;
        }
        // Kept only while the slot still wants this size; otherwise it stays due.
        (void)take_plugin_preview_frame(*shared.plugin_previews.strict(), slot.preview, slot.width,
                                        slot.height, std::move(picture), now);
    }
}

}  // namespace tandra::clock
