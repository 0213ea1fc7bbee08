#pragma once
// Gradients turned into numbers the card uses: the 4096-entry colour table of a gradient fill,
// and the row of colours of a scrolling gradient in the chat looks. Sampling the gradient at a
// position is the caller's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tandra::render {

inline constexpr size_t fill_table_size = 4096;

// The gradient's packed colour at a position 0 ... 1.
using PackedGradient = std::function<uint32_t(float)>;
// Its float colour (red, green, blue, alpha) at a position 0 ... 1.
using FloatGradient = std::function<std::array<float, 4>(float)>;

// Entry i is the gradient at i / 4095: entry 0 the start colour, entry 4095 the end colour.
std::vector<uint32_t> fill_table(const PackedGradient& at);

// The entry a fill looks position t up at: t x 4095 rounded, limited to 0 ... 4095 (a NaN
// position takes the first entry).
size_t fill_table_index(float t);

// The columns of a scrolling gradient's row. The area's left edge is `left`, one period is
// `width` x `scale` pixels, and the pattern is moved by `scale` x `phase`. Column x samples the
// gradient where x + 0.5 falls within its period. A period of zero (or not finite) has no
// positions: every column takes the gradient's start.
struct ScrollingGradient {
    float left = 0;
    float width = 0;
    float scale = 1;
    float phase = 0;
};

// One colour per column from `first` up to `end` (excluded); none when end is not above first.
std::vector<std::array<float, 4>> scrolling_gradient_row(const FloatGradient& at, int32_t first,
                                                         int32_t end,
                                                         const ScrollingGradient& gradient);

}  // namespace tandra::render
