#include "render/sources/plugin_frames/render_request.h"

#include <algorithm>
#include <cmath>

#include "base/saturating_to_int.h"

namespace tandra::render::plugin_frames {

namespace {

double usable_rate(double rate) {
    return std::isnan(rate) ? 1.0 : std::max(rate, 1.0);
}

}  // namespace

uint64_t frame_period_ns(double rate) {
    return saturating_to_int<uint64_t>(1e9 / usable_rate(rate), 1'000'000'000u);
}

RenderRequest make_render_request(uint64_t id, uint8_t slot, uint64_t now_ns,
                                  std::optional<uint64_t> last_request_ns, double rate) {
    RenderRequest request;
    request.id = id;
    request.slot = slot;
    request.now_ns = now_ns;
    const uint64_t period = frame_period_ns(rate);
    request.deadline_ns = now_ns > UINT64_MAX - period ? UINT64_MAX : now_ns + period;
    double dt = last_request_ns
                    ? static_cast<double>(now_ns - std::min(*last_request_ns, now_ns)) / 1e9
                    : 1.0 / rate;
    if (!(dt <= 0.25)) {  // also a NaN or infinite 1 / rate
        dt = 0.25;
    }
    request.dt = std::max(dt, 0.0);
    request.rate = rate;
    return request;
}

}  // namespace tandra::render::plugin_frames
