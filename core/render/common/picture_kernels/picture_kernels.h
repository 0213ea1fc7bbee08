#pragma once
// Small exact steps over RGBA pictures (8 bits a channel, alpha fourth, straight colour) shared by
// the passes that look at pixels before they draw: lit and covered masks, the alpha plane, the
// seed of a distance field, run and gap readings for the LED layer's dot pitch, marked chunks
// and the second peak of a 32 x 32 colour histogram.
//
// The covered mask (alpha not 0) and the alpha plane are render/common/conversions' `opaque_mask`
// and `alpha_plane`.
//
// A picture is read as whole pixels of `stride` bytes (at least 4), at most `limit` of them; a
// trailing partial pixel is never read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tandra::render {

inline constexpr uint32_t no_bounded_run = 0xFFFFFFFFu;
inline constexpr double distance_far = 1e12;

// 1 where alpha >= 128 (a lit pixel of the LED layer), else 0.
std::vector<uint8_t> alpha_on_mask(std::span<const uint8_t> pixels, size_t stride, size_t limit);
// 0 where alpha >= 128, 10^12 elsewhere: opaque pixels are a squared distance field's sources.
std::vector<double> distance_seed(std::span<const uint8_t> pixels, size_t stride, size_t limit);

// min(cap, table[r x row_length + column]) for r in [first_row, end_row); rows past the table
// end the reading.
std::vector<uint32_t> capped_column(std::span<const uint32_t> table, size_t row_length,
                                    size_t column, size_t first_row, size_t end_row, uint32_t cap);

// From `start` in pixel order: min(horizontal, vertical) gap at every unlit pixel where it is
// not `no_bounded_run`. The three tables are one value per pixel; the shortest bounds the walk.
std::vector<uint32_t> gap_widths(std::span<const uint8_t> lit, std::span<const uint32_t> horizontal,
                                 std::span<const uint32_t> vertical, size_t start);

// For every whole chunk of `chunk` bytes: 1 when one of its bytes is 1. A chunk of 0 gives none.
std::vector<uint8_t> any_marked_chunk(std::span<const uint8_t> bytes, size_t chunk);

using ColourHistogram = std::array<uint32_t, 1024>;  // bin i: row i / 32, column i % 32

// The largest of `start` and the bins in [first_bin, end_bin) that lie outside the 5 x 5 block
// around the peak's bin (row or column more than 2 away).
uint32_t second_peak_outside(const ColourHistogram& histogram, size_t peak_bin, uint32_t start,
                             size_t first_bin, size_t end_bin);

}  // namespace tandra::render
