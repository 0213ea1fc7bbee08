#pragma once
// The processor's side of the neon sign pass (light at half size, a halo blurred across and down,
// a spill blurred across and down at quarter size, and the compose at full size): the glow
// pictures' sizes, the six 80-byte pass blocks the steps read, the per-letter light levels and
// tints as the tables the shader reads, and fingerprints of both for change detection.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tandra::render {

struct NeonGlowSizes {
    uint32_t full_width = 1, full_height = 1;
    uint32_t half_width = 1, half_height = 1;
    uint32_t quarter_width = 1, quarter_height = 1;
    uint32_t margin = 0;
    friend bool operator==(const NeonGlowSizes&, const NeonGlowSizes&) = default;
};

// The artwork with `margin` of glow room on every side, halved and quartered (rounded up, at
// least 1). Sides that would pass 32 bits stop at its largest value.
NeonGlowSizes neon_glow_sizes(uint32_t width, uint32_t height, uint32_t margin);

// The look's numbers the pass reads.
struct NeonSignLook {
    double glow = 0.8;
    double glow_size = 28;
    double core = 0.7;
    double unlit = 0.12;
};

// The shader's `Pass` record: a, b, c, d and the background colour.
using NeonPassBlock = std::array<std::array<float, 4>, 5>;
inline constexpr size_t neon_pass_count = 6;

struct NeonBox {
    uint32_t tag = 0;  // 0: no box
    std::array<float, 4> colour{};
};

// Light, halo across, halo down, spill across, spill down, compose. `stroke_width` below 1
// counts as 1.
std::array<NeonPassBlock, neon_pass_count> neon_pass_params(const NeonSignLook& look,
                                                            const NeonGlowSizes& sizes,
                                                            float stroke_width, const NeonBox& box);

// As bytes for the card: 6 x 80.
std::vector<uint8_t> neon_pass_bytes(const std::array<NeonPassBlock, neon_pass_count>& blocks);

// 256 floats (1024 bytes): entry k - 1 is letter k's level within 0 ... 1.
std::vector<uint8_t> neon_levels_table(std::span<const float> levels);
// 256 x 4 floats (4096 bytes): letter k's tint as linear colour and its amount within 0 ... 1.
std::vector<uint8_t> neon_tints_table(std::span<const std::array<float, 4>> tints);

// FNV-1a over whole 64-bit values, the entry count folded in at the end.
uint64_t neon_levels_fingerprint(std::span<const float> levels);
uint64_t neon_tints_fingerprint(std::span<const std::array<float, 4>> tints);

}  // namespace tandra::render
