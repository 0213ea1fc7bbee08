#include "clock/side_previews.h"

#include <cstdint>
#include <string>
#include <utility>

#include "clock/delivery/frame_delivery.h"
#include "clock/windows/surface_presence.h"

namespace tandra::clock {

namespace {

// On a reduced-rate tick the previews are drawn on every sixth frame only.
constexpr uint64_t reduced_rate_step = 6;

// The marker of a picture that is still moving: it matches no collection's, so the next tick
// draws the preview again.
constexpr uint64_t moving_marker = UINT64_MAX;

bool picture_exists(const TickSnapshot& snapshot, SidePreview which) {
    return which == SidePreview::Vertical ? snapshot.has_vertical_canvas
                                          : snapshot.has_studio_preview;
}

PreviewKey mailbox_key(SidePreview which) {
    return which == SidePreview::Vertical ? PreviewKey::Vertical : PreviewKey::Studio;
}

bool shown_in_window(ClockShared& shared, SidePreview which) {
    const SurfaceKey key{
        which == SidePreview::Vertical ? SurfaceKey::Kind::Vertical : SurfaceKey::Kind::Studio, 0};
    auto presences = shared.surface_presences.strict();
    const SurfacePresence* presence = find_presence(*presences, key);
    return presence && !presence->error;
}

void side_preview(ClockShared& shared, const TickSnapshot& snapshot, int64_t unix_ms,
                  uint64_t frame_no, SidePreview which) {
    const PreviewKey key = mailbox_key(which);
    const Want want = shared.wants.strict()->at(static_cast<size_t>(key));
    if (want.width == 0 || want.height == 0 || !picture_exists(snapshot, which) ||
        !shared.cpu_frames.load() || shown_in_window(shared, which)) {
        return;
    }
    if (shared.previews_reduced.load() && frame_no % reduced_rate_step != 0) {
        return;
    }
    const bool needed =
        preview_needs_frame(shared, key, want.width, want.height, snapshot.program_marker);
    if (!needed && !snapshot.animating) {
        return;
    }
    Result<DrawnFrame> drawn = fail("the GPU is still starting");
    {
        auto renderer = shared.renderer_slot.lenient();
        if (!*renderer) {
            return;
        }
        drawn = (*renderer)->draw_side_preview(snapshot, which, unix_ms, want.width, want.height);
    }
    if (which == SidePreview::Vertical) {
        // The vertical canvas feeds outputs too: its failures count towards making the renderer
        // again.
        note_frame_result(shared.supervisor, *shared.supervisor_clock, drawn,
                          [](const Error& error) { return error.message; });
        shared.stats.strict()->vertical_draws += 1;
    } else {
        shared.stats.strict()->preview_draws += 1;
    }
    if (!drawn) {
        *shared.error_text.strict() = drawn.error().message;
        return;
    }
    Result<std::vector<uint8_t>> pixels = packed_bgra(*drawn);
    if (!pixels || drawn->width != want.width || drawn->height != want.height) {
        *shared.error_text.strict() =
            pixels ? std::string("the preview came back the wrong size") : pixels.error().message;
        return;
    }
    put_mailbox_picture(
        shared, key,
        MailboxPicture{std::move(*pixels),
                       drawn->still_moving ? moving_marker : snapshot.program_marker, want.width,
                       want.height});
}

}  // namespace

void side_previews_phase(ClockShared& shared, const TickSnapshot& snapshot, int64_t unix_ms,
                         uint64_t frame_no) {
    side_preview(shared, snapshot, unix_ms, frame_no, SidePreview::Vertical);
    side_preview(shared, snapshot, unix_ms, frame_no, SidePreview::Studio);
}

}  // namespace tandra::clock
