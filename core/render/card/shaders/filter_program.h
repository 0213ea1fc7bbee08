#pragma once
// The one full-screen program behind source filters and multi-pass layer effects, many modes
// chosen per pass by `FilterParams::a.x`. Module "filters": the person-matte helper, this
// program, then the neon tube helpers; entry points "vs" and "fs". Groups: 0 the input ("tex"),
// 1 the `FilterParams` record, 2 and 3 a second and third picture ("tex"). Every mode returns a
// straight colour; the output is premultiplied with colour and alpha clamped to 0 to 1.
//
// The frame, the helpers, the colour modes (0 chroma key, 1 colour correction,
// 2 effect looks, 11 colour grade, 13 develop and light-up, 14 and 16 ambient match), and of the
// multi-pass modes 3 (half-size blur step), 4 (one-direction blur), 5 (padded copy), 6 (picture
// over its shadow), 7 (image mask), 8 (directional, spin or zoom blur), 9 (region blur mix),
// 10 (background removal), 12 (erosion), 15 (grid cell mean), 17 (blur box), 18 and 19 (outline
// distances across and down), 20 (outline), 21 (uncovered), 31 (scroll), 40 (neon shape), 41
// (neon lit) and the inner halo (any other number).

#include <array>
#include <cstddef>
#include <string>

namespace tandra::render {

// WGSL's uniform layout: eight vec4<f32>, 128 bytes. Common to all modes: a.x the mode, a.y how
// the input stores alpha (below 0.5 straight, to 1.5 premultiplied, above none), a.zw one input
// texel in texture coordinates. The other fields mean what each mode says.
struct FilterParams {
    std::array<float, 4> a{};
    std::array<float, 4> b{};
    std::array<float, 4> c{};
    std::array<float, 4> d{};
    std::array<float, 4> m0{};
    std::array<float, 4> m1{};
    std::array<float, 4> m2{};
    std::array<float, 4> m3{};
};
static_assert(sizeof(FilterParams) == 128);
static_assert(offsetof(FilterParams, d) == 48);
static_assert(offsetof(FilterParams, m0) == 64);
static_assert(offsetof(FilterParams, m3) == 112);

// The longest loops a pass may ask for. Counts from settings past these are cut to them, in the
// program and by the passes that fill the block, so no setting makes one pass run for seconds.
inline constexpr int filter_taps_cap = 128;     // modes 4 and 8: taps each way
inline constexpr int filter_erosion_cap = 256;  // mode 12: steps each way
inline constexpr int filter_grid_cap = 16;      // mode 15: samples across and down (at least 1)
inline constexpr int filter_reach_cap = 254;    // modes 18 and 19: pixels searched each way

// The mode a.x picks: whole numbers with half-way thresholds, anything below 0.5 chroma key, 31
// scroll, 40 and 41 the neon passes, and every other value (22 and up, not a number) inner halo.
int filter_mode_number(float a_x);

// The person-matte helper, the filter program and the neon tube helpers, in that order.
std::string filter_wgsl();

}  // namespace tandra::render
