#pragma once
// The frames of plug-in preview windows that the front end shows in the inspector, one slot per
// preview number the plug-in manager gave out. The front end's asks make the slots and set their
// wanted size; the clock hands each slot frames of that size and retires the slots nobody asks
// for any more. A slot never holds a frame of another size than the one last asked for.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tandra::clock {

inline constexpr size_t max_plugin_preview_slots = 32;
inline constexpr uint32_t max_plugin_preview_side = 2048;
// The front end asks on every repaint while a preview is visible; a slot not asked for this long
// is for a preview no longer shown.
inline constexpr std::chrono::seconds plugin_preview_idle{5};

struct PluginPreviewSlot {
    uint64_t preview = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // width x height x 4 bytes, red, green, blue, alpha.
    std::shared_ptr<const std::vector<uint8_t>> frame;
    std::optional<std::chrono::steady_clock::time_point> frame_time;
    std::chrono::steady_clock::time_point last_asked{};
};

using PluginPreviewSlots = std::vector<PluginPreviewSlot>;

enum class PluginPreviewAnswer : int32_t { copied = 0, waiting = 1, refused = -1 };

// The front end's ask at width x height: makes the slot (refused when 32 others exist), takes the
// new size (dropping a frame of the old one) and, when a frame is held, copies its bytes into
// `out`, which holds width x height x 4 bytes.
PluginPreviewAnswer ask_plugin_preview(PluginPreviewSlots& slots, uint64_t preview, uint32_t width,
                                       uint32_t height, uint8_t* out,
                                       std::chrono::steady_clock::time_point now);

// The clock's side: a frame for the preview, kept only when its slot exists and wants exactly
// that size and the frame holds width x height x 4 bytes. True when kept.
bool take_plugin_preview_frame(PluginPreviewSlots& slots, uint64_t preview, uint32_t width,
                               uint32_t height, std::shared_ptr<const std::vector<uint8_t>> frame,
                               std::chrono::steady_clock::time_point now);

// Drops the slots last asked for `idle` or longer before `now`.
void retire_plugin_previews(PluginPreviewSlots& slots, std::chrono::steady_clock::time_point now,
                            std::chrono::steady_clock::duration idle);

}  // namespace tandra::clock
