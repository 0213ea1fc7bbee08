#include "ffi/renderer/renderer_stats.h"

#include <cmath>

namespace tandra {

namespace {

json::Value duration(double ms) { return std::isfinite(ms) ? json::Value(ms) : json::Value(); }

// The render supervisor's recovery state.
json::Value recovery_state(const RenderHealth& health) {
    struct Visit {
        json::Value operator()(const render_health::Healthy&) const {
            return json::Object{{"state", "ok"}};
        }
        json::Value operator()(const render_health::Recovering& r) const {
            return json::Object{{"attempt", uint64_t{r.attempt}},
                                {"of", uint64_t{r.of}},
                                {"reason", r.reason},
                                {"state", "recovering"}};
        }
        json::Value operator()(const render_health::Recovered& r) const {
            return json::Object{{"at", r.at_ms}, {"reason", r.reason}, {"state", "recovered"}};
        }
        json::Value operator()(const render_health::Ended& r) const {
            return json::Object{{"at", r.at_ms}, {"reason", r.reason}, {"state", "ended"}};
        }
    };
    return std::visit(Visit{}, health);
}

}  // namespace

json::Value renderer_stats(clock::ClockShared& shared) {
    const clock::ClockStats s = *shared.stats.strict();
    const RenderHealth health = shared.supervisor.render_health.get();
    return json::Object{
        {"caught_up", s.caught_up},
        {"captures", json::Object{{"items", json::Array{}}, {"notice", nullptr}}},
        {"encode_ms", duration(s.encode_ms)},
        {"frame_max_ms", duration(s.frame_max_ms)},
        {"frame_ms", duration(s.frame_ms)},
        {"gpu", json::Object{}},
        {"gpu_ms", duration(s.gpu_ms)},
        {"idle", s.idle},
        {"lagged", s.lagged},
        {"output_frames", s.output_frames},
        {"output_lagged", s.output_lagged},
        {"readback_collected", s.readback_collected},
        {"readback_wait_max_ms", duration(s.readback_wait_max_ms)},
        {"readback_wait_ms", duration(s.readback_wait_ms)},
        {"readback_waits", s.readback_waits},
        {"record_renders", s.record_renders},
        {"render", recovery_state(health)},
        {"rendered", s.rendered},
        {"sleeps", s.sleeps},
        {"step_max_ms", duration(s.step_max_ms)},
        {"step_ms", duration(s.step_ms)},
        {"steps", s.steps},
        {"steps_over", s.steps_over},
        {"ticks", s.ticks},
        {"timed", s.timed},
        {"vcam_renders", s.vcam_renders},
        {"wait_max_ms", duration(s.wait_max_ms)},
        {"wait_ms", duration(s.wait_ms)},
        {"woke_late_max_ms", duration(s.woke_late_max_ms)},
        {"woke_late_ms", duration(s.woke_late_ms)},
    };
}

}  // namespace tandra
