#include "audio/engine/input_plan.h"

#include <algorithm>
#include <cmath>

namespace tandra::audio {

namespace {

float finite_or(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

InputPlan sanitized_plan(InputPlan plan) {
    plan.gain = std::clamp(finite_or(plan.gain, 0.0f), 0.0f, max_input_gain);
    plan.pan = std::clamp(finite_or(plan.pan, 0.5f), 0.0f, 1.0f);
    for (float& send : plan.bus_sends) {
        send = std::clamp(finite_or(send, 0.0f), 0.0f, 1.0f);
    }
    plan.on_air_level = std::clamp(finite_or(plan.on_air_level, 1.0f), 0.0f, 1.0f);
    plan.sync_delay_ms = std::min<uint32_t>(plan.sync_delay_ms, 2000);
    plan.tracks &= 0x3f;
    return plan;
}

}  // namespace tandra::audio
