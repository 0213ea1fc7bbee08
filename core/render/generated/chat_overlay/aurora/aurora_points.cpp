#include "render/generated/chat_overlay/aurora/aurora_points.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "render/passes/filter_keys/siphash13.h"

namespace tandra::chat_overlay {

namespace {

constexpr float two_pi = 2 * std::numbers::pi_v<float>;

void put(AuroraParams& block, size_t offset, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) {
        block[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

float wrapped(float v) {
    float r = std::fmod(v, two_pi);
    return r < 0 ? r + two_pi : r;
}

uint32_t side_count(float v, uint32_t n) {
    return std::clamp(static_cast<uint32_t>(std::round(v)), 2u, n);
}

}  // namespace

std::vector<AuroraPoint> layout_aurora_points(AuroraEdges edges, uint32_t points, float aspect) {
    const float w = std::max(aspect, 0.001f);
    const uint32_t n = std::clamp(points, 4u, 16u);
    const float k = std::max(aspect, 1.0f);
    std::array<uint32_t, 4> counts{};
    switch (edges) {
        case AuroraEdges::top:
            counts[0] = n;
            break;
        case AuroraEdges::right:
            counts[1] = n;
            break;
        case AuroraEdges::bottom:
            counts[2] = n;
            break;
        case AuroraEdges::left:
            counts[3] = n;
            break;
        case AuroraEdges::all:
            counts[0] = counts[2] = side_count(w * static_cast<float>(n) / k, n);
            counts[1] = counts[3] = side_count(static_cast<float>(n) / k, n);
            break;
    }
    const bool all = edges == AuroraEdges::all;
    const float perimeter = 2 * (w + 1);
    std::vector<AuroraPoint> out;
    uint32_t number = 0;
    for (uint8_t side = 0; side < 4; ++side) {
        const uint32_t c = counts[side];
        for (uint32_t j = 0; j < c; ++j, ++number) {
            float t = (static_cast<float>(j) + 0.5f) / static_cast<float>(c);
            AuroraPoint p;
            p.side = side;
            p.along = t;
            float run = 0;
            switch (side) {
                case 0:
                    p.x = w * t, p.y = 0, p.nx = 0, p.ny = 1;
                    p.half_width = 0.5f * w / c, p.u = t, p.v = 0.0625f;
                    run = w * t / perimeter;
                    break;
                case 1:
                    p.x = w, p.y = t, p.nx = -1, p.ny = 0;
                    p.half_width = 0.5f / c, p.u = 0.9375f, p.v = t;
                    run = (w + t) / perimeter;
                    break;
                case 2:
                    p.x = w * t, p.y = 1, p.nx = 0, p.ny = -1;
                    p.half_width = 0.5f * w / c, p.u = t, p.v = 0.9375f;
                    run = ((1 - t) * w + w + 1) / perimeter;
                    break;
                default:
                    p.x = 0, p.y = t, p.nx = 1, p.ny = 0;
                    p.half_width = 0.5f / c, p.u = 0.0625f, p.v = t;
                    run = (1 - t + 2 * w + 1) / perimeter;
                    break;
            }
            p.run = all ? run : t;
            p.phase = std::fmod(static_cast<float>(number) * 2.399963f, two_pi);
            p.lane = number % 3;
            out.push_back(p);
        }
    }
    return out;
}

AuroraParams build_aurora_params(const AuroraSettings& s, std::span<const AuroraPoint> points,
                                 std::span<const std::array<float, 4>> colours, double clock,
                                 uint32_t width, uint32_t height) {
    AuroraParams block{};
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1u));
    const size_t used = std::min(points.size(), aurora_max_points);
    put(block, 0, static_cast<float>(used));
    put(block, 4, aspect);
    put(block, 8, s.softness);
    put(block, 16, s.reach * std::min(aspect, 1.0f));
    put(block, 20, s.intensity);
    float spread = std::ceil((s.softness * 0.8f + 0.5f) * 0.5f * 1.87f * 3.5f + 0.8f);
    put(block, 24, std::clamp(spread, 3.0f, 6.0f));
    double c = std::fmod(clock, 600.0);
    if (c < 0) {
        c += 600;
    }
    const float A = static_cast<float>(c / 600.0 * 2 * std::numbers::pi);
    std::array<std::pair<uint32_t, uint32_t>, 4> sides{};
    std::array<bool, 4> seen{};
    for (size_t i = 0; i < used; ++i) {
        const AuroraPoint& p = points[i];
        if (!seen[p.side]) {
            seen[p.side] = true;
            sides[p.side].first = static_cast<uint32_t>(i);
        }
        ++sides[p.side].second;
        std::array<float, 4> colour =
            i < colours.size() ? colours[i] : std::array<float, 4>{1, 1, 1, 0};
        for (int k = 0; k < 4; ++k) {
            put(block, 96 + 16 * i + 4 * k, colour[k]);
        }
        const float I = static_cast<float>(p.lane);
        const float H = p.phase;
        float sway = p.half_width * 0.8f * std::sin((7 * I + 33) * A + H);
        float strength =
            (std::sin((5 * I + 26) * A + 2.1f * H) * 0.18f + 1) * s.reach * std::min(aspect, 1.0f);
        put(block, 1120 + 16 * i, p.x);
        put(block, 1120 + 16 * i + 4, p.y);
        put(block, 1120 + 16 * i + 8, p.half_width);
        put(block, 1120 + 16 * i + 12, sway);
        put(block, 2144 + 16 * i, strength);
        put(block, 2144 + 16 * i + 4, wrapped((11 * I + 76) * A + 1.3f * H));
        put(block, 2144 + 16 * i + 8, wrapped((3 * I + 48) * A + 3 * H));
    }
    for (size_t side = 0; side < 4; ++side) {
        put(block, 32 + 16 * side, static_cast<float>(sides[side].first));
        put(block, 32 + 16 * side + 4, static_cast<float>(sides[side].second));
    }
    return block;
}

uint64_t hash_aurora_params(const AuroraParams& params) {
    std::array<uint8_t, 8 + aurora_params_size> bytes{};
    uint64_t length = aurora_params_size;
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(length >> (8 * i));
    }
    std::copy(params.begin(), params.end(), bytes.begin() + 8);
    return render::siphash13(bytes);
}

}  // namespace tandra::chat_overlay
