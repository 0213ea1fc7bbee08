#pragma once
// A neon sign's letter map: from a coverage mask of the artwork, the solid strokes without specks,
// the dots of i and j joined to their stems (text only), the letters in reading order (lines top
// to bottom, letters left to right, at most 255), the soft edge pixels each letter claims, the
// typical tube thickness, and per pixel an RGBA picture: R the letter, G how far across its tube
// (0 in the middle, 255 at the edge), B 255 on a letter, A 255.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tandra::render {

struct NeonLetterMap {
    std::vector<uint8_t> rgba;
    std::vector<uint32_t> letter_pixels;
    std::vector<std::array<uint32_t, 4>> letter_boxes;  // left, top, right, bottom (exclusive)
    size_t letter_count = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float stroke_width = 1.0f;
};

// `mask` holds width x height values (fewer count as 0).
NeonLetterMap build_neon_letter_map(std::span<const float> mask, uint32_t width, uint32_t height,
                                    float solid_level, float edge_level, bool join_parts,
                                    bool one_piece);

// A text picture: alpha as the mask, solid from half, dots joined.
NeonLetterMap neon_letters_from_text(std::span<const uint8_t> rgba, uint32_t width,
                                     uint32_t height);
// A picture: opaque, fully lit pixels are solid; lit above half is the soft edge.
NeonLetterMap neon_letters_from_picture(std::span<const uint8_t> rgba, uint32_t width,
                                        uint32_t height, float brightness, bool one_piece);

// For each cell whose byte is 1, the distance to the nearest cell that is not (outside the grid
// counts as not); 0 elsewhere.
std::vector<float> distance_field(std::span<const uint8_t> cells, uint32_t width, uint32_t height);

// The exact squared distance transform of one line (lower envelope of parabolas).
std::vector<double> squared_distance_line(std::span<const double> f);

// The largest value within `radius` of each of `count` cells `stride` apart from `first`.
void sliding_max_line(size_t radius, std::span<const float> source, size_t count, size_t stride,
                      size_t first, std::span<float> target);

}  // namespace tandra::render
