#pragma once
// What a shader effect's program reads: the time on its clock and its uniform block. Pure.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "render/passes/layer_filters/filter_handling.h"
#include "render/passes/layer_filters/layer_filter_caches.h"

namespace tandra::render {

// Seconds on the effect's clock this frame. A clock is made on first use and restarts when the
// effect was not drawn for more than 2 frames; a renderer clock that went back gives 0, never a
// negative time.
float effect_clock_seconds(std::map<Uuid, EffectClock>& clocks, const Uuid& filter,
                           int64_t now_ms, uint64_t frame);

// a = (size, one pixel) with each side at least 1; b = (time, 0, alpha rule, 0); c = the content
// box; then one slot per declared parameter, at least one (zeros): never under 64 bytes.
std::vector<uint8_t> effect_uniform_bytes(uint32_t width, uint32_t height, float time,
                                          float alpha, const InnerRect& inner,
                                          std::span<const std::array<float, 4>> slots);

}  // namespace tandra::render
