#include "render/generated/neon_inputs/neon_inputs.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tandra::render {
namespace {

uint32_t half_up(uint32_t side) {
    return std::max<uint32_t>(side / 2 + side % 2, 1);
}

uint32_t with_margin(uint32_t side, uint32_t margin) {
    const uint64_t full = uint64_t{side} + 2 * uint64_t{margin};
    return static_cast<uint32_t>(std::min<uint64_t>(full, UINT32_MAX));
}

struct Blur {
    float sigma, taps, step;
};

Blur blur_of(float sigma) {
    const float reach = std::ceil(3 * sigma);
    const float taps = std::clamp(reach, 1.0f, 24.0f);
    return {sigma, taps, reach / taps};
}

void put_float(std::vector<uint8_t>& out, size_t at, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(bits >> (8 * i));  // little-endian, as the card reads
    }
}

float srgb_to_linear(float x) {
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}

// Nearest, halves away from zero; negative gives 0, past 64 bits all bits set.
uint64_t saturating_round(double value) {
    const double r = std::round(value);
    if (!(r > 0)) {
        return 0;
    }
    return r >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(r);
}

uint64_t fnv(std::span<const uint64_t> values, size_t count) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint64_t q : values) {
        h = (h ^ q) * 0x100000001b3ull;
    }
    return h ^ count;
}

}  // namespace

NeonGlowSizes neon_glow_sizes(uint32_t width, uint32_t height, uint32_t margin) {
    NeonGlowSizes s;
    s.full_width = with_margin(width, margin);
    s.full_height = with_margin(height, margin);
    s.half_width = half_up(s.full_width);
    s.half_height = half_up(s.full_height);
    s.quarter_width = half_up(s.half_width);
    s.quarter_height = half_up(s.half_height);
    s.margin = margin;
    return s;
}

std::array<NeonPassBlock, neon_pass_count> neon_pass_params(const NeonSignLook& look,
                                                            const NeonGlowSizes& sizes,
                                                            float stroke_width,
                                                            const NeonBox& box) {
    const float g = static_cast<float>(look.glow_size);
    const float glow = static_cast<float>(look.glow);
    const float core = static_cast<float>(look.core);
    const float unlit = static_cast<float>(look.unlit);
    const float s = std::max(stroke_width, 1.0f);  // a NaN width counts as 1 too
    float sigma_halo = std::max(0.6f, g / 6 * 0.5f);
    float sigma_spill = std::max(0.6f, g / 2.6f * 0.25f);
    sigma_halo = std::isnan(sigma_halo) ? 0.6f : sigma_halo;
    sigma_spill = std::isnan(sigma_spill) ? 0.6f : sigma_spill;
    const Blur halo = blur_of(sigma_halo), spill = blur_of(sigma_spill);
    const float t_halo = std::max(1.0f, 2.2f * sigma_halo * 2 / s);
    const float t_spill = std::max(1.0f, 1.6f * sigma_spill * 4 / s);
    const float halo_weight = t_halo > 10 ? 10.0f : t_halo;
    const float spill_weight = t_spill > 24 ? 13.2f : 0.55f * t_spill;
    const float box_on = box.tag != 0 ? 1.0f : 0.0f;
    const std::array<float, 4> box_colour =
        box.tag == 1 ? box.colour : std::array<float, 4>{0, 0, 0, 0};

    const float W = static_cast<float>(sizes.full_width), H = static_cast<float>(sizes.full_height);
    const float hw = static_cast<float>(sizes.half_width),
                hh = static_cast<float>(sizes.half_height);
    const float qw = static_cast<float>(sizes.quarter_width);
    const float qh = static_cast<float>(sizes.quarter_height);
    const float m = static_cast<float>(sizes.margin);
    std::array<NeonPassBlock, neon_pass_count> blocks{};
    blocks[0][0] = {W, H, m, 0};
    blocks[0][1] = {hw, hh, 0, 0};
    blocks[1][0] = {halo.sigma, halo.taps, halo.step, 0};
    blocks[1][1] = {hw, hh, 0, 0};
    blocks[2][0] = {halo.sigma, halo.taps, halo.step, 1};
    blocks[2][1] = {hw, hh, 0, 0};
    blocks[3][0] = {spill.sigma, spill.taps, spill.step, 0};
    blocks[3][1] = {qw, qh, 0, 0};
    blocks[4][0] = {spill.sigma, spill.taps, spill.step, 1};
    blocks[4][1] = {qw, qh, 0, 0};
    blocks[5][0] = {W, H, m, box_on};
    blocks[5][1] = {W, H, 0, 0};
    blocks[5][2] = {core, unlit, glow, halo_weight};
    blocks[5][3] = {spill_weight, 0, 0, 0};
    blocks[5][4] = box_colour;
    return blocks;
}

std::vector<uint8_t> neon_pass_bytes(const std::array<NeonPassBlock, neon_pass_count>& blocks) {
    std::vector<uint8_t> out(neon_pass_count * 80, 0);
    size_t at = 0;
    for (const NeonPassBlock& block : blocks) {
        for (const auto& vector : block) {
            for (float value : vector) {
                put_float(out, at, value);
                at += 4;
            }
        }
    }
    return out;
}

std::vector<uint8_t> neon_levels_table(std::span<const float> levels) {
    std::vector<uint8_t> out(1024, 0);
    for (size_t i = 0; i < std::min<size_t>(levels.size(), 256); ++i) {
        put_float(out, i * 4, std::clamp(levels[i], 0.0f, 1.0f));
    }
    return out;
}

std::vector<uint8_t> neon_tints_table(std::span<const std::array<float, 4>> tints) {
    std::vector<uint8_t> out(4096, 0);
    for (size_t i = 0; i < std::min<size_t>(tints.size(), 256); ++i) {
        for (int c = 0; c < 3; ++c) {
            put_float(out, i * 16 + c * 4, srgb_to_linear(std::clamp(tints[i][c], 0.0f, 1.0f)));
        }
        put_float(out, i * 16 + 12, std::clamp(tints[i][3], 0.0f, 1.0f));
    }
    return out;
}

uint64_t neon_levels_fingerprint(std::span<const float> levels) {
    std::vector<uint64_t> q;
    q.reserve(levels.size());
    for (float level : levels) {
        q.push_back(saturating_round(double{std::clamp(level, 0.0f, 1.0f)} * 1024));
    }
    return fnv(q, levels.size());
}

uint64_t neon_tints_fingerprint(std::span<const std::array<float, 4>> tints) {
    std::vector<uint64_t> q;
    q.reserve(tints.size() * 4);
    for (const auto& tint : tints) {
        for (float channel : tint) {
            q.push_back(channel > 1 ? 256 : saturating_round(std::max(double{channel}, 0.0) * 256));
        }
    }
    return fnv(q, tints.size());
}

}  // namespace tandra::render
