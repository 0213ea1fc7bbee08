#pragma once
// The one pass of an ambient-match filter when it tints the whole picture alike: the measured
// tint and its amount, held under a brightness ceiling. Pure.

#include <array>
#include <cstdint>
#include <vector>

#include "model/records/values/property_bag.h"
#include "render/card/shaders/filter_program.h"
#include "render/passes/layer_filters/layer_filter_caches.h"

namespace tandra::render {

// The ceiling (sRGB-encoded, 0 to 1) in linear light.
float ambient_ceiling_linear(float ceiling);

// Mode 14: b = (tint, strength x weight) from the filter's state, or (1, 1, 1, 0) without one,
// so a filter met for the first time only holds the picture under its ceiling; c = (lin,
// lin x 0.3, 0, 0). "strength" and "ceiling" are read from the bag (default 1, each 0 to 1).
FilterParams ambient_params(const PropertyBag& props, const AmbientState* state, float alpha,
                            uint32_t width, uint32_t height);

// What the measuring side offers the by-position kind: the pictures around the layer, each with
// its linear tint, strength and the canvas box it covers; the map from this picture's uv to the
// canvas (x = m0 u + m2 v + m4, y = m1 u + m3 v + m5); the distance a neighbour's share fades over.
struct AmbientNeighbour {
    std::array<float, 3> colour{1, 1, 1};
    float strength = 0;
    std::array<float, 4> box{};  // x0, y0, x1, y1
};
struct AmbientNeighbours {
    std::vector<AmbientNeighbour> tints;
    std::array<double, 6> map{1, 0, 0, 1, 0, 0};
    double fall_off = 1;
};

// "spread" is "by_position".
bool ambient_by_position(const PropertyBag& props);

// IEEE half precision, rounded to nearest even; past its range infinity, not a number kept (the
// conversions' `half_float` flushes the smallest to zero and saturates instead).
uint16_t ieee_half_float(float v);

// The "ambient tints" table: 8 x 2 texels of four half floats, row 0 tint i's colour and
// strength, row 1 its box; only the first 8 neighbours, the rest of the table zero.
inline constexpr uint32_t ambient_table_columns = 8;
std::vector<uint8_t> ambient_tint_table(const AmbientNeighbours& neighbours);

// Mode 16: c = (lin, lin x 0.3, the number of tints up to 8, fall-off); m0, m1 the map.
FilterParams ambient_spread_params(const PropertyBag& props, const AmbientNeighbours& neighbours,
                                   float alpha, uint32_t width, uint32_t height);

}  // namespace tandra::render
