#pragma once
// The aurora's glow points along its edges, and the 3168-byte parameter block its shader reads
// (little-endian 32-bit floats).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "render/generated/chat_overlay/aurora/aurora_settings.h"

namespace tandra::chat_overlay {

// Sides clockwise: 0 top, 1 right, 2 bottom, 3 left.
struct AuroraPoint {
    float along = 0;
    float run = 0;
    float x = 0, y = 0;  // x from 0 to the aspect ratio, y from 0 (top) to 1
    float nx = 0, ny = 0;
    float half_width = 0;
    float u = 0, v = 0;
    float phase = 0;
    uint32_t lane = 0;
    uint8_t side = 0;
};

inline constexpr size_t aurora_params_size = 3168;
inline constexpr size_t aurora_max_points = 64;
using AuroraParams = std::array<uint8_t, aurora_params_size>;

std::vector<AuroraPoint> layout_aurora_points(AuroraEdges edges, uint32_t points, float aspect);

// `colours`: the colour each point shows (r, g, b, a), by point index.
AuroraParams build_aurora_params(const AuroraSettings& settings,
                                 std::span<const AuroraPoint> points,
                                 std::span<const std::array<float, 4>> colours, double clock,
                                 uint32_t width, uint32_t height);

// SipHash-1-3, key 0, over the length as 8 little-endian bytes and then the block.
uint64_t hash_aurora_params(const AuroraParams& params);

}  // namespace tandra::chat_overlay
