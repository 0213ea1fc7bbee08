#include "render/passes/shader_effects/effect_uniforms.h"

#include <algorithm>
#include <cstring>

namespace tandra::render {

float effect_clock_seconds(std::map<Uuid, EffectClock>& clocks, const Uuid& filter,
                           int64_t now_ms, uint64_t frame) {
    auto [at, made] = clocks.try_emplace(filter, EffectClock{now_ms, frame});
    EffectClock& clock = at->second;
    if (!made && frame > clock.last_used && frame - clock.last_used > 2) {
        clock.start_ms = now_ms;
    }
    clock.last_used = frame;
    // In 64 bits: a start far in the past cannot overflow the difference.
    const double elapsed =
        static_cast<double>(now_ms) - static_cast<double>(clock.start_ms);
    return static_cast<float>(std::max(elapsed, 0.0) / 1000.0);
}

std::vector<uint8_t> effect_uniform_bytes(uint32_t width, uint32_t height, float time,
                                          float alpha, const InnerRect& inner,
                                          std::span<const std::array<float, 4>> slots) {
    const float w = static_cast<float>(std::max(width, 1u));
    const float h = static_cast<float>(std::max(height, 1u));
    std::vector<std::array<float, 4>> rows = {
        {w, h, 1 / w, 1 / h}, {time, 0, alpha, 0}, {inner.x0, inner.y0, inner.x1, inner.y1}};
    rows.insert(rows.end(), slots.begin(), slots.end());
    if (slots.empty()) {
        rows.push_back({0, 0, 0, 0});
    }
    std::vector<uint8_t> bytes(rows.size() * sizeof(rows[0]));
    std::memcpy(bytes.data(), rows.data(), bytes.size());
    return bytes;
}

}  // namespace tandra::render
