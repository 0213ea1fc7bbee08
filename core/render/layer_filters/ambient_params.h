#pragma once
// The one pass of an ambient-match filter when it tints the whole picture alike: the measured
// tint and its amount, held under a brightness ceiling. Pure.

#include <cstdint>

#include "model/records/property_bag.h"
#include "render/layer_filters/layer_filter_caches.h"
#include "render/shaders/filter_program.h"

namespace tandra::render {

// The ceiling (sRGB-encoded, 0 to 1) in linear light.
float ambient_ceiling_linear(float ceiling);

// Mode 14: b = (tint, strength x weight) from the filter's state, or (1, 1, 1, 0) without one,
// so a filter met for the first time only holds the picture under its ceiling; c = (lin,
// lin x 0.3, 0, 0). "strength" and "ceiling" are read from the bag (default 1, each 0 to 1).
FilterParams ambient_params(const PropertyBag& props, const AmbientState* state, float alpha,
                            uint32_t width, uint32_t height);

}  // namespace tandra::render
