#include "ffi/clock/gpu/model_feed.h"

#include "ffi/clock/animation/collection_activity.h"
#include "model/state/model_queries.h"

namespace tandra::clock {

TickSnapshot tick_snapshot_of(std::shared_ptr<const ModelState> state, int64_t unix_ms,
                              const AnimationSignals& signals) {
    TickSnapshot out;
    if (!state) {
        return out;
    }
    if (const Canvas* canvas = main_canvas(*state)) {
        out.canvas = MainCanvas{canvas->resolution.width, canvas->resolution.height,
                                canvas->fps.num, canvas->fps.den};
        out.has_on_air_scene = canvas_program_scene(*state, canvas->id).has_value();
    }
    // Every committed change makes a new revision, so it names what a picture shows.
    out.program_marker = state->rev;
    out.animating = is_animating(*state, unix_ms, signals);
    out.live_source_in_use = live_source_in_use(*state);
    out.has_vertical_canvas = active_vertical_canvas(*state) != nullptr;
    out.has_studio_preview = preview_is_scene(*state);
    out.model = std::move(state);
    return out;
}

TickSnapshot ModelClockFeed::snapshot_at(int64_t unix_ms) {
    return tick_snapshot_of(latest_(), unix_ms, signals_);
}

void ModelClockFeed::program_frame_drawn(const TickSnapshot& snapshot,
                                         std::span<const CapturePicture> pictures,
                                         const std::function<void(std::string_view)>& log) {
    const auto* state = static_cast<const ModelState*>(snapshot.model.get());
    if (sizes_ && state) {
        sizes_->after_frame(generation_, *state, pictures, log);
    }
}

}  // namespace tandra::clock
