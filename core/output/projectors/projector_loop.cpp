#include "output/projectors/projector_loop.h"

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "clock/windows/projector_pump_slot.h"
#include "render/frame/frame_signal/frame_signal.h"

namespace tandra {
namespace {

// How late the pump may be for a new source picture.
constexpr std::chrono::milliseconds source_picture_wait{4};

// One pass over the source projectors on the clock thread, with the collection as it is now;
// false when none ran (no collection linked yet, the renderer busy or gone, the clock stopping).
bool draw_source_projectors(clock::ClockShared& shared) {
    const std::shared_ptr<clock::ClockFeed> feed = clock::frame_feed_snapshot(shared);
    if (!feed) {
        return false;
    }
    const int64_t unix_ms = system_clock().unix_ms();
    // The job runs on the clock thread, whose state it belongs to, or not at all.
    clock::ClockShared* clock_state = &shared;
    return clock::run_projector_pass(shared, [clock_state, snapshot = feed->snapshot_at(unix_ms),
                                              unix_ms](clock::ProgramRenderer& renderer) {
        // A failed drawing is the clock's last render error; its projector keeps its picture.
        if (std::optional<std::string> failed =
                renderer.draw_source_projectors(snapshot, unix_ms)) {
            *clock_state->error_text.strict() = std::move(*failed);
        }
    });
}

}  // namespace

bool start_projectors(const std::shared_ptr<clock::ClockShared>& shared,
                      const std::shared_ptr<ProjectorRegistry>& registry) {
    // The loop holds its own references while it runs and lets them go as it ends.
    return clock::start_projector_pump(
        *shared, [shared, registry] { run_projectors(*shared, *registry); });
}

void run_projectors(clock::ClockShared& shared, ProjectorRegistry& registry) {
    render::FrameSignal& signal = render::frame_signal();
    uint64_t seen = signal.current_generation();
    // What the last pass that ran found: a pass is handed over again only for a new source
    // picture (the signal moved) or a projector that changed, so a still source costs nothing.
    std::optional<uint64_t> passed_at;
    std::vector<SourceProjectorRequest> passed;
    for (;;) {
        const std::vector<SourceProjectorRequest> requests = registry.source_requests();
        if (requests.empty() || shared.stop.stop_requested()) {
            // Asked again under the pump's lock: a resize that gave work in the meantime finds
            // the pump still running, or started after it ended.
            if (clock::projector_pump_ends(shared, [&] { return registry.has_source_work(); })) {
                return;
            }
            continue;
        }
        if (passed_at != seen || requests != passed) {
            const uint64_t at = seen;
            if (draw_source_projectors(shared)) {
                passed_at = at;
                passed = registry.source_requests();
            }
        }
        seen = signal.wait_generation_change(seen, source_picture_wait);
    }
}

}  // namespace tandra
