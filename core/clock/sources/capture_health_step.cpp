#include "clock/sources/capture_health_step.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "render/sources/screen_capture/capture_health/capture_health_update.h"

namespace tandra::clock {
namespace {

// Read once for the life of the process, the first time an update asks.
const StarveDebug* process_starve_debug(ClockShared& shared) {
    static const std::optional<StarveDebug> debug = [&shared]() -> std::optional<StarveDebug> {
        const char* value = std::getenv(std::string(starve_debug_variable).c_str());
        if (value == nullptr) {
            return std::nullopt;
        }
        std::optional<StarveDebug> parsed = parse_starve_debug(value);
        if (parsed) {
            log_line(shared, starve_debug_line(*parsed));
        }
        return parsed;
    }();
    return debug ? &*debug : nullptr;
}

double canvas_rate(const TickSnapshot& snapshot) {
    if (!snapshot.canvas) {
        return 60;
    }
    const uint32_t den = snapshot.canvas->fps_denominator;
    return double(snapshot.canvas->fps_numerator) / double(den == 0 ? 1 : den);
}

}  // namespace

CaptureInstant capture_instant(GridInstant at) {
    return CaptureInstant(std::chrono::nanoseconds(static_cast<int64_t>(total_ns(at))));
}

void update_frame_capture_health(ClockShared& shared, const TickClock& clock,
                                 const TickSnapshot& snapshot, const ProgramRenderer& renderer) {
    const CaptureInstant now = capture_instant(clock.now());
    if (!capture_health_due(*shared.capture_health.lenient(), now)) {
        return;  // the renderer is not asked for what the update would drop
    }
    std::string adapter;
    if (const auto& card = *shared.adapter.strict()) {
        adapter = card->name;
    }
    CaptureHealthCall call;
    call.now = now;
    call.canvas_fps = canvas_rate(snapshot);
    call.captures = renderer.capture_samples(snapshot);
    if (shared.read_gpu) {
        call.read_gpu = [&shared, &adapter] { return shared.read_gpu(adapter); };
    }
    call.debug = process_starve_debug(shared);
    call.log = [&shared](std::string_view line) { log_line(shared, line); };
    capture_health_update(*shared.capture_health.lenient(), std::move(call));
}

}  // namespace tandra::clock
