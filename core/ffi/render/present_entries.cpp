// The window-presentation entry points: a window attached to a present target and detached, the
// preview's view and its overlay and underlay pictures, a presenter woken, and what it answers of
// itself. The work is in clock/renderer; here the answers become C values, and nothing unwinds.

#include <cstdint>
#include <string>

#include "ffi/entry_guard.h"
#include "clock/renderer/present_answers.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

namespace {

tandra::clock::PresentViewRecord view_record(const TandraPresentView& view) {
    tandra::clock::PresentViewRecord record;
    record.window_width = view.window_width;
    record.window_height = view.window_height;
    record.widget_x = view.widget_x;
    record.widget_y = view.widget_y;
    // Kept as a byte; anything above 3 reads as 0 once clamped.
    record.mode = view.mode > 3 ? 0 : static_cast<uint8_t>(view.mode);
    record.area_width = view.area_width;
    record.area_height = view.area_height;
    record.canvas_x = view.canvas_x;
    record.canvas_y = view.canvas_y;
    for (int i = 0; i < 4; ++i) {
        record.canvas_rect[i] = view.canvas_rect[i];
        record.back_mapping[i] = view.back_mapping[i];
    }
    return record;
}

}  // namespace

extern "C" {

TANDRA_API void core_present_attach(TandraRenderer* renderer, int32_t target, uint32_t kind,
                                    uint64_t first, uint64_t second, int32_t width,
                                    int32_t height) {
    tandra::guarded_entry("core_present_attach", [&] {
        tandra::present_attach(renderer, target, kind, first, second, width, height);
    });
}

TANDRA_API void core_present_view(TandraRenderer* renderer, int32_t target,
                                  const TandraPresentView* view) {
    tandra::guarded_entry("core_present_view", [&] {
        if (view != nullptr) {
            tandra::present_view(renderer, target, view_record(*view));
        }
    });
}

TANDRA_API void core_present_overlay(TandraRenderer* renderer, int32_t target,
                                     const uint8_t* pixels, uint32_t width, uint32_t height,
                                     uint64_t stride) {
    tandra::guarded_entry("core_present_overlay", [&] {
        tandra::present_picture(renderer, target, tandra::clock::PresentPictureSlot::overlay,
                                pixels, width, height, stride);
    });
}

TANDRA_API void core_present_underlay(TandraRenderer* renderer, int32_t target,
                                      const uint8_t* pixels, uint32_t width, uint32_t height,
                                      uint64_t stride) {
    tandra::guarded_entry("core_present_underlay", [&] {
        tandra::present_picture(renderer, target, tandra::clock::PresentPictureSlot::underlay,
                                pixels, width, height, stride);
    });
}

TANDRA_API void core_present_kick(TandraRenderer* renderer, int32_t target) {
    tandra::guarded_entry("core_present_kick", [&] { tandra::present_kick(renderer, target); });
}

TANDRA_API int32_t core_present_state(TandraRenderer* renderer, int32_t target) {
    return tandra::guarded_entry("core_present_state",
                                 [&] { return tandra::present_state(renderer, target); });
}

TANDRA_API uint64_t core_present_count(TandraRenderer* renderer, int32_t target) {
    return tandra::guarded_entry("core_present_count",
                                 [&] { return tandra::present_count(renderer, target); });
}

TANDRA_API char* core_present_note(TandraRenderer* renderer, int32_t target) {
    return tandra::guarded_entry("core_present_note", [&] {
        return tandra::reply_to_c_string(tandra::present_note(renderer, target));
    });
}

TANDRA_API char* core_present_stats_text(TandraRenderer* renderer, int32_t target) {
    return tandra::guarded_entry("core_present_stats_text", [&] {
        return tandra::reply_to_c_string(tandra::present_stats_text(renderer, target));
    });
}

}  // extern "C"
